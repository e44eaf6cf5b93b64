// The show operations the manager's dispatch reaches, one per network that shows something, with
// the preparation steps and callbacks of the services behind them.

#include "ads/mediation/AdManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

// --- AdMob interstitial, through the adapter --------------------------------------------------

void AdManager::initializeAdmobInterstitial() {
  if (initAdmobInterstitial) return;
  adMob.RequestInterstitial(admobInterstitialID);
  initAdmobInterstitial = true;
}

bool AdManager::ShowAdmobInterstitial() {
  initializeAdmobInterstitial();
  return adMob.ShowInterstitial();
}

// --- The engine maker's video-ad service ------------------------------------------------------

void AdManager::initializeUnityAds() {
  if (videoAds_->isSupported() && !videoAds_->isInitialized()) videoAds_->Initialize(unityAdsID, false);
}

bool AdManager::ShowUnityAds() {
  initializeUnityAds();
  if (!videoAds_->isSupported() || !videoAds_->IsReady()) return false;
  videoAds_->Show();
  return true;
}

bool AdManager::ShowUnityRewardedVideo(const std::string& zone) {
  Ref<AdManager> self(this);
  ShowOptions options;
  options.resultCallback = [self](ShowResult result) {
    if (AdManager* m = self.get()) m->AdCallbackhandler(result);
  };
  const bool ready = zone.empty() ? videoAds_->IsReady() : videoAds_->IsReady(zone);
  if (!ready) return false;
  if (zone.empty()) videoAds_->Show(options);
  else videoAds_->Show(zone, options);
  return true;
}

void AdManager::AdCallbackhandler(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: Log::Info("I swear this has never happened to me before"); break;
    case ShowResult::Skipped: Log::Info("Ad skipped. Son, I am dissapointed in you"); break;
    case ShowResult::Finished: Log::Info("Ad Finished. Rewarding player..."); break;
    default: break;
  }
}

// --- The audience network's interstitial ------------------------------------------------------

void AdManager::LoadFbInterstitial() {
  // The replaced object is disposed, so that it can neither leak nor show again, unless it is on
  // screen: that one stays up until its own close. What had loaded went with it, so the new
  // object counts as loading until it reports its own load (else a request would "show" an
  // object that has nothing to show and skip the fail-over).
  if (interstitialAd && interstitialAd != fbOnScreen_) interstitialAd->Dispose();
  isLoaded = false;
  interstitialAd = audienceNetwork_->CreateInterstitial(FbInterstitialID);
  std::weak_ptr<AudienceInterstitial> own = interstitialAd;
  AudienceInterstitial& ad = *interstitialAd;
  ad.Register(gameObject());
  Ref<AdManager> self(this);
  ad.onLoaded = [self] {
    if (AdManager* m = self.get()) {
      Log::Info("Interstitial ad loaded.");
      m->isLoaded = true;
      m->didClose = false;
    }
  };
  ad.onFailed = [](const std::string& error) { Log::Info("Interstitial ad failed to load with error: " + error); };
  ad.onImpression = [] { Log::Info("Interstitial ad logged impression."); };
  ad.onClick = [] { Log::Info("Interstitial ad clicked."); };
  // The object that closed is the one disposed: when a reload has replaced it while it was up,
  // disposing the field's object would throw away its successor, loaded or loading.
  ad.onClosed = [self, own] {
    if (AdManager* m = self.get()) {
      Log::Info("Interstitial ad did close.");
      m->didClose = true;
      const std::shared_ptr<AudienceInterstitial> closed = own.lock();
      if (closed) closed->Dispose();
      if (closed && m->fbOnScreen_ == closed) m->fbOnScreen_.reset();
    }
  };
  ad.onScreenDestroyed = [self, own] {
    AdManager* m = self.get();
    if (!m) return;
    if (const std::shared_ptr<AudienceInterstitial> gone = own.lock(); gone && m->fbOnScreen_ == gone)
      m->fbOnScreen_.reset();
    if (m->didClose) return;
    Log::Info("Interstitial activity destroyed without being closed first.");
    Log::Info("Game should resume.");
  };
  ad.LoadAd();
}

bool AdManager::ShowFbInterstitial() {
  if (!isLoaded) {
    LoadFbInterstitial();
    return false;
  }
  if (interstitialAd) {
    // A full-screen ad still up from before gives way to this one.
    if (fbOnScreen_ && fbOnScreen_ != interstitialAd) fbOnScreen_->Dispose();
    fbOnScreen_ = interstitialAd;
    interstitialAd->Show();
  }
  isLoaded = false;
  world().StartTimer(this, kFbReloadAfterShow, [this] { LoadFbInterstitial(); });
  return true;
}

// --- AdMob rewarded video ---------------------------------------------------------------------

void AdManager::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) rewardBasedVideo = &mobileAds_->RewardBasedVideo();
  rewardBasedVideo->LoadAd(AdRequest::Builder().Build(), aSAdmobRewardedID);
}

bool AdManager::ShowAdmobRewardedVideo() {
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
    return true;
  }
  RequestRewardBasedVideo();
  return false;
}

void AdManager::HandleRewardBasedVideoRewarded(EventSender, const Reward&) {}

void AdManager::HandleRewardBasedVideoClosed(EventSender, const EventArgs&) { RequestRewardBasedVideo(); }

void AdManager::RewardedAdReward() {}

void AdManager::LoadFbRewardedVideo() {}

}  // namespace rl
