/*
 * Requests banners and interstitials from the mobile-ads service and logs the events of the main
 * banner and the interstitial. Each request stores a new view or ad, binds its handlers where it
 * has any, and only then starts the load. The interstitial runs in a loop: a close or a failed
 * load leads back through ReinitializeIterstitial to a fresh request under the stored id, until
 * failures pass the limit. ShowInterstitial depends on the flags this loop sets and clears.
 */
#include "ads/admob/AdMob.h"

#include "platform/engine/Log.h"
#include "platform/engine/Saturating.h"
#include "platform/services/NoAdServices.h"

namespace rl {

// Starting on the no-ads service keeps service_ non-null, so a request made before UseService
// needs no check.
AdMob::AdMob() : service_(&NoMobileAds()), self_(std::make_shared<AdMob*>(this)) {}

// The views and the interstitial stay with the service; they only stop reaching this adapter.
AdMob::~AdMob() = default;

// The handler captures a weak pointer to self_, the shared box around this adapter's address.
// Destroying the adapter releases the box, so lock() then yields null and a late event from a
// surviving view is dropped. The lock keeps the box alive, not the adapter.
template <class Args>
typename Event<Args>::Handler AdMob::Bind(void (AdMob::*handler)(EventSender, const Args&)) {
  return [self = std::weak_ptr<AdMob*>(self_), handler](EventSender sender, const Args& args) {
    if (auto alive = self.lock()) ((**alive).*handler)(sender, args);
  };
}

AdRequest AdMob::createAdRequest() const { return AdRequest::Builder().AddExtra("color_bg", "9B30FF").Build(); }

void AdMob::ReplaceBanner(std::shared_ptr<BannerView>& slot, const std::string& adID, AdSize adSize,
                          AdPosition adPosition) {
  slot = service_->CreateBannerView(adID, adSize, adPosition);
}

void AdMob::RequestBanner(const std::string& adID, AdSize adSize, AdPosition adPosition) {
  ReplaceBanner(bannerView, adID, adSize, adPosition);
  BannerView& view = *bannerView;
  // Handlers go on before LoadAd so that an event raised during the load already finds them.
  view.OnAdLoaded += Bind(&AdMob::HandleAdLoaded);
  view.OnAdFailedToLoad += Bind(&AdMob::HandleAdFailedToLoad);
  view.OnAdOpening += Bind(&AdMob::HandleAdOpened);
  // Both the closing and the closed handler hang on OnAdClosed, so one close logs two lines.
  view.OnAdClosed += Bind(&AdMob::HandleAdClosing);
  view.OnAdClosed += Bind(&AdMob::HandleAdClosed);
  view.OnAdLeavingApplication += Bind(&AdMob::HandleAdLeftApplication);
  view.LoadAd(createAdRequest());
}

// No handlers are bound here, so this banner's load results and clicks leave no log lines from
// this adapter.
void AdMob::RequestBanner02(const std::string& adID, AdSize adSize, AdPosition adPosition) {
  ReplaceBanner(bannerView02, adID, adSize, adPosition);
  bannerView02->LoadAd(createAdRequest());
}

void AdMob::RequestBannerRectangle(const std::string& adID, AdSize adSize, AdPosition adPosition) {
  ReplaceBanner(bannerViewRectangle, adID, adSize, adPosition);
  bannerViewRectangle->LoadAd(createAdRequest());
}

void AdMob::RequestInterstitial(const std::string& adID) {
  // On a reload adID refers to interstitialID itself; assigning a string to itself leaves it
  // unchanged.
  interstitialID = adID;
  interstitial = service_->CreateInterstitial(interstitialID);
  InterstitialAd& ad = *interstitial;
  ad.OnAdLoaded += Bind(&AdMob::HandleInterstitialLoaded);
  ad.OnAdFailedToLoad += Bind(&AdMob::HandleInterstitialFailedToLoad);
  ad.OnAdOpening += Bind(&AdMob::HandleInterstitialOpened);
  ad.OnAdClosed += Bind(&AdMob::HandleInterstitialClosing);
  ad.OnAdClosed += Bind(&AdMob::HandleInterstitialClosed);
  ad.OnAdLeavingApplication += Bind(&AdMob::HandleInterstitialLeftApplication);
  ad.LoadAd(createAdRequest());
  interstitialShowed = false;
}

void AdMob::ReinitializeIterstitial() {
  if (interstitial) interstitial->Destroy();
  RequestInterstitial(interstitialID);
  interstitialShowed = false;
}

bool AdMob::ShowInterstitial() {
  // A shown interstitial blocks further shows until a new request clears interstitialShowed;
  // interstitialStopped blocks them for good, with the same log line.
  if (interstitialShowed || interstitialStopped) {
    Log::Info("Interstitial already showed");
    return false;
  }
  // Before any request there is nothing that could be loaded.
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    interstitialShowed = true;
    return true;
  }
  Log::Info("Interstitial is not ready yet.");
  return false;
}

void AdMob::HandleAdLoaded(EventSender, const EventArgs&) { Log::Info("HandleAdLoaded event received."); }

void AdMob::HandleAdFailedToLoad(EventSender, const AdFailedToLoadEventArgs& args) {
  Log::Info("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void AdMob::HandleAdOpened(EventSender, const EventArgs&) { Log::Info("HandleAdOpened event received"); }
void AdMob::HandleAdClosing(EventSender, const EventArgs&) { Log::Info("HandleAdClosing event received"); }
void AdMob::HandleAdClosed(EventSender, const EventArgs&) { Log::Info("HandleAdClosed event received"); }
void AdMob::HandleAdLeftApplication(EventSender, const EventArgs&) {
  Log::Info("HandleAdLeftApplication event received");
}

void AdMob::HandleInterstitialLoaded(EventSender, const EventArgs&) {
  Log::Info("HandleInterstitialLoaded event received.");
}

void AdMob::HandleInterstitialFailedToLoad(EventSender, const AdFailedToLoadEventArgs& args) {
  Log::Info("HandleInterstitialFailedToLoad event received with message: " + args.Message);
  Log::Info(args.ToString());
  // The test uses the count before this failure: failures 1 to 20 see 0 to 19 and reload, while
  // the 21st sees 20 and stops. The saturating add keeps the counter from overflowing.
  const int32_t failuresBefore = interstitialFailedCounter;
  interstitialFailedCounter = SaturatingAdd(failuresBefore, int32_t{1});
  if (failuresBefore >= kReloadedFailures) {
    interstitialStopped = true;
    return;
  }
  ReinitializeIterstitial();
}

void AdMob::HandleInterstitialOpened(EventSender, const EventArgs&) {
  Log::Info("HandleInterstitialOpened event received");
}

void AdMob::HandleInterstitialClosing(EventSender, const EventArgs&) {
  Log::Info("HandleInterstitialClosing event received");
}

// Reloading on close is what makes the next ShowInterstitial possible, and it doesn't touch the
// failure count.
void AdMob::HandleInterstitialClosed(EventSender, const EventArgs&) {
  Log::Info("HandleInterstitialClosed event received");
  ReinitializeIterstitial();
}

void AdMob::HandleInterstitialLeftApplication(EventSender, const EventArgs&) {
  Log::Info("HandleInterstitialLeftApplication event received");
}

}  // namespace rl
