/*
 * Keeps one manager registered per world and carries it through start-up, the release-date gate,
 * the sequence rotation and the banner slots. A request by number enters ShowSequence, which takes
 * the network at the current position, moves the position on and hands the network to
 * showAdNetwork; a false result from there brings in the fail-over once. Awake has to come before
 * Start and before any show, because it sets the service pointers the rest dereferences. Each
 * banner slot is a flag and a view, kept in step by shared helper templates.
 */
#include "ads/mediation/AdManager.h"

#include <chrono>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"

namespace rl {

Ref<AdManager>& AdManager::_instance(World& world) { return Platform::Of(world).Registration<AdManager>(); }

// May run before the manager's own Awake. The search then registers the manager, and Awake later
// finds itself registered and neither removes itself nor registers again.
AdManager* AdManager::Instance(World& world) {
  AdManager* manager = _instance(world).get();
  if (!manager) {
    manager = world.FindObjectOfType<AdManager>();
    _instance(world) = manager;
    if (manager) world.DontDestroyOnLoad(&manager->gameObject());
  }
  if (manager) manager->initialize();
  return manager;
}

void AdManager::initialize() {
  Log::Info("initialize called...");
  // The ids are copied once, so a later change to an aS... field does not reach its working copy.
  // The flag is also a registered field: when data sets it to true, the working ids keep their
  // configured values.
  if (initialized) return;
  initialized = true;
  admobBannerID = aSAdmobBannerID;
  admobBannerID02 = aSAdmobBannerID02;
  admobInterstitialID = aSAdmobInterstitialID;
  unityAdsID = aSUnityAdsID;
}

void AdManager::BindServices() {
  Platform& platform = Platform::Of(world());
  mobileAds_ = &platform.mobileAds();
  videoAds_ = &platform.videoAds();
  audienceNetwork_ = &platform.audienceNetwork();
  adMob.UseService(*mobileAds_);
}

void AdManager::Awake() {
  // Comes ahead of the duplicate test because the three pointers have no initial value; even a
  // manager about to be removed gets them set.
  BindServices();
  AdManager* registered = _instance(world()).get();
  if (!registered) {
    _instance(world()) = this;
    initialize();
    world().DontDestroyOnLoad(&gameObject());
  } else if (registered != this) {
    // Start tests this flag. Without it, a duplicate whose Start still ran would register itself
    // over the first manager.
    duplicate_ = true;
    world().Destroy(&gameObject());
  }
}

void AdManager::Start() {
  if (duplicate_) return;
  _instance(world()) = this;
  initialize();
  world().DontDestroyOnLoad(&gameObject());
  world().StartTimer(this, kFbFirstLoadDelay, [this] { LoadFbInterstitial(); });
  world().StartTimer(this, kFbFirstLoadDelay, [this] { LoadFbRewardedVideo(); });
  mobileAds_->Initialize([] {});
  rewardBasedVideo = &mobileAds_->RewardBasedVideo();
  RequestRewardBasedVideo();
  // The shared object outlives any manager: its handlers reach this one only while it lives.
  Ref<AdManager> self(this);
  rewardBasedVideo->OnAdRewarded += [self](EventSender sender, const Reward& args) {
    if (AdManager* m = self.get()) m->HandleRewardBasedVideoRewarded(sender, args);
  };
  // Closing a video requests the next one, so a new load begins after each showing.
  rewardBasedVideo->OnAdClosed += [self](EventSender sender, const EventArgs& args) {
    if (AdManager* m = self.get()) m->HandleRewardBasedVideoClosed(sender, args);
  };
  ComputeReleaseDate();
}

bool AdManager::IsCalendarDate(int32_t day, int32_t month, int32_t year) {
  namespace chr = std::chrono;
  // The ranges come first: they keep negative numbers out of the unsigned casts and numbers too
  // large for the chrono types out of their constructors. ok() then settles the length of the
  // month: 29 February passes for 2024 and fails for 2023.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  return chr::year_month_day{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                             chr::day{static_cast<unsigned>(day)}}
      .ok();
}

void AdManager::ComputeReleaseDate() {
  if (!IsCalendarDate(Day, Month, Year)) {
    Log::Error(
        fmt::format("AdManager on \"{}\": Day {}, Month {}, Year {} is not a calendar date; the release date "
                    "stays {} and banners and icons are not held back",
                    gameObject().path(), Day, Month, Year, releaseDate.ToString()));
    return;
  }
  // Day 5, Month 3, Year 2024 gives 2024-03-05 00:00:00. The gate compares with <=, so it opens at
  // that very midnight.
  releaseDate = LocalDateTime{Year, Month, Day, 0, 0, 0};
}

void AdManager::OnDestroy() {
  if (interstitialAd) interstitialAd->Dispose();
  // The two pointers differ when a reload replaced the object while it was on screen, and then
  // both need disposing. When they are the same object, the test prevents a second Dispose.
  if (fbOnScreen_ && fbOnScreen_ != interstitialAd) fbOnScreen_->Dispose();
}

// --- Sequences and the gate ------------------------------------------------------------------

bool AdManager::ShowAdsForTimeCheck() { return releaseDate <= world().clock().Now(); }

// The result points into adSequences, so it holds only while that vector is not resized or
// replaced.
AdSequence* AdManager::Sequence(int32_t sequenceId) {
  if (sequenceId < 0 || static_cast<size_t>(sequenceId) >= adSequences.size()) return nullptr;
  AdSequence& s = adSequences[static_cast<size_t>(sequenceId)];
  return s.adSequence.empty() ? nullptr : &s;
}

// Traced with the list {ADMOBINTERSTITIAL, UNITYADS} and skipFirst set: the first request shows
// nothing and leaves count at 0, the second asks for ADMOBINTERSTITIAL and sets count to 1, the
// third asks for UNITYADS and wraps count to 0.
void AdManager::ShowSequence(int32_t sequenceId) {
  AdSequence* s = Sequence(sequenceId);
  if (!s) return;
  currentSeqNum = sequenceId;
  const auto entries = static_cast<int32_t>(s->adSequence.size());
  // A position set from outside that points past the list starts the rotation again.
  if (s->count < 0 || s->count >= entries) s->count = 0;
  const AdNetwork network = s->adSequence[static_cast<size_t>(s->count)];
  // IsFirst() clears its flag, and the short circuit leaves it unread while skipFirst is false.
  // Returning here, before the advance, keeps the first network's turn.
  if (s->skipFirst && s->IsFirst()) return;
  // Moves on before the show is tried, so a network that fails still uses up its turn. The
  // position logged next is that of the following request.
  s->count = (s->count + 1) % entries;
  Log::Info(std::to_string(s->count));
  Log::Info(AdNetworkName(network));
  if (!showAdNetwork(network)) ShowFailover(network, s->failOver);
}

// A fail-over equal to the failed network is not asked again. Its own result is dropped, so one
// request tries two networks at most.
void AdManager::ShowFailover(AdNetwork current, AdNetwork failOver) {
  if (failOver != current) showAdNetwork(failOver);
}

void AdManager::ShowDefaultFailover(AdNetwork current) {
  // currentSeqNum is set even by a request that skipFirst then passed over.
  if (AdSequence* s = Sequence(currentSeqNum)) ShowFailover(current, s->failOver);
}

// False means that nothing was shown and the caller may try a fail-over. Several providers also
// begin a load before returning false, so a later request can succeed.
bool AdManager::showAdNetwork(AdNetwork currNetwork) {
  switch (currNetwork) {
    case AdNetwork::ADMOBINTERSTITIAL: return ShowAdmobInterstitial();
    case AdNetwork::UNITYADS: return ShowUnityAds();
    case AdNetwork::FACEBOOKINTERSTITIAL: return ShowFbInterstitial();
    case AdNetwork::ADMOBREWARDEDVIDEO: return ShowAdmobRewardedVideo();
    case AdNetwork::UNITYADSREWARDEDVIDEO: return ShowUnityRewardedVideo(kRewardedVideoZone);
    default: return true;  // shows nothing, and counts as shown
  }
}

// --- Banners ---------------------------------------------------------------------------------

namespace {
// A request gives the slot a new view; the adapter leaves the old one with the service. A request
// while the slot is showing (its start-up run again) moves the showing onto the new view, the old
// one leaving the screen, so that the flag and the screen agree and the next hide takes the
// banner off.
template <class Request>
void RequestSlot(bool showing, const std::shared_ptr<BannerView>& view, Request request) {
  // `view` refers to the adapter's own pointer, which the request replaces. This copy keeps the
  // old view reachable so that it can be hidden.
  const std::shared_ptr<BannerView> onScreen = showing ? view : nullptr;
  request();
  if (!onScreen || view == onScreen) return;
  onScreen->Hide();
  if (view) view->Show();
}
}  // namespace

void AdManager::initializeAdmobBanner() {
  RequestSlot(isShowingBanner, adMob.bannerView,
              [this] { adMob.RequestBanner(admobBannerID, AdSize::Banner, admobBannerPosition); });
}

void AdManager::initializeAdmobBanner02() {
  RequestSlot(isShowingBanner02, adMob.bannerView02,
              [this] { adMob.RequestBanner02(admobBannerID02, AdSize::Banner, admobBannerPosition02); });
}

void AdManager::initializeAdmobBannerRectangle() {
  RequestSlot(isShowingRectangle, adMob.bannerViewRectangle, [this] {
    adMob.RequestBannerRectangle(aSAdmobRectangleBannerID, AdSize::MediumRectangle, admobBannerRectanglePosition);
  });
}

namespace {
// A slot: a show requests a fresh view and shows it, unless the slot is showing already.
void ShowSlot(bool& showing, const std::shared_ptr<BannerView>& view, AdManager& m, void (AdManager::*request)()) {
  // The flag is still false during the request, so RequestSlot has no showing to move; it is set
  // only after the new view is shown.
  if (showing) return;
  (m.*request)();
  if (view) view->Show();
  showing = true;
}

void HideSlot(bool& showing, const std::shared_ptr<BannerView>& view) {
  // Without a view the flag stays as it was. A hidden view is kept, but the next show requests a
  // new one.
  if (!view) return;
  view->Hide();
  showing = false;
}
}  // namespace

void AdManager::ShowBanner() { ShowSlot(isShowingBanner, adMob.bannerView, *this, &AdManager::initializeAdmobBanner); }
void AdManager::HideBanner() { HideSlot(isShowingBanner, adMob.bannerView); }

void AdManager::ShowBanner02() {
  ShowSlot(isShowingBanner02, adMob.bannerView02, *this, &AdManager::initializeAdmobBanner02);
}
void AdManager::HideBanner02() { HideSlot(isShowingBanner02, adMob.bannerView02); }

void AdManager::ShowAdmobBannerRectangle() {
  ShowSlot(isShowingRectangle, adMob.bannerViewRectangle, *this, &AdManager::initializeAdmobBannerRectangle);
}
void AdManager::HideAdmobBannerRectangle() { HideSlot(isShowingRectangle, adMob.bannerViewRectangle); }

}  // namespace rl
