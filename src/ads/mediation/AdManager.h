#pragma once
// The one place through which the game shows ads: a behaviour on a scene object that survives
// scene loads. It holds the ad configuration (release date, ad sequences, banner positions, ad
// unit and placement ids), prepares the ad services at start-up, answers the release-date gate,
// runs the numbered sequences with their fail-over, drives the three banner slots and shows the
// single networks' ads. Callers reach it through Instance(); they test "NOADS", it never does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/admob/AdMob.h"
#include "ads/mediation/AdNetwork.h"
#include "platform/data/Registry.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/services/AudienceNetwork.h"
#include "platform/services/MobileAds.h"
#include "platform/services/VideoAds.h"

namespace rl {

class World;

class AdManager final : public Behaviour {
 public:
  // Before start-up computes it, the release date is the earliest date there is: the gate is open.
  static constexpr LocalDateTime kEarliestDate{1, 1, 1, 0, 0, 0};
  static constexpr const char* kRewardedVideoZone = "rewardedVideo";
  static constexpr size_t kRequestedSequences = 4;   // the game asks for sequences 0 to 3
  static constexpr float kFbFirstLoadDelay = 2.0f;   // seconds of game time after start-up
  static constexpr float kFbReloadAfterShow = 5.0f;  // seconds of game time after a show

  int32_t Day = 0, Month = 0, Year = 0;              // release date
  LocalDateTime releaseDate = kEarliestDate;         // midnight starting the release date
  int32_t currentSeqNum = 0;                         // sequence most recently requested within range
  std::vector<AdSequence> adSequences;               // index = sequence number
  BannerSize admobBannerSize = BannerSize::Banner;   // not read
  AdPosition admobBannerPosition = AdPosition::Top;  // first banner
  bool isShowingBanner = false;
  BannerSize admobBannerSize02 = BannerSize::Banner;   // not read
  AdPosition admobBannerPosition02 = AdPosition::Top;  // second banner
  bool isShowingBanner02 = false;
  AdPosition admobBannerRectanglePosition = AdPosition::BottomLeft;
  bool isShowingRectangle = false;
  RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the service's shared object, from start-up
  bool initialized = false;                        // the working ids have been copied
  std::string aSAdmobAppID;                        // not read
  std::string aSAdmobBannerID;
  std::string aSAdmobBannerID02;
  std::string aSAdmobRectangleBannerID;  // used directly
  std::string aSAdmobInterstitialID;
  std::string aSAdmobRewardedID;                         // used directly
  std::string aSUnityAdsID;                              // game id of the video-ad service
  std::string FbInterstitialID;                          // audience-network placement, used directly
  std::string FbRewardedID;                              // not read
  std::shared_ptr<AudienceInterstitial> interstitialAd;  // the current audience-network interstitial
  bool isLoaded = false;                                 // it has loaded and not been shown since
  bool didClose = false;                                 // it has reported closing
  bool isRewardedUsed = false;                           // not read
  std::string admobBannerID;                             // working copies made by initialize
  std::string admobBannerID02;
  std::string admobInterstitialID;
  std::string unityAdsID;
  bool initAdmobInterstitial = false;              // the AdMob interstitial has been requested
  static Ref<AdManager>& _instance(World& world);  // the registered manager, in its world's platform set
  AdMob adMob;                                     // the mobile-ads adapter, owned for life

  // The registered manager of `world`, found and registered first when there is none; runs its
  // initialize. Null when no loaded scene has an active one.
  static AdManager* Instance(World& world);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- Sequences and the gate ----------------------------------------------------------------
  bool ShowAdsForTimeCheck();
  void ShowSequence(int32_t sequenceId);
  bool showAdNetwork(AdNetwork currNetwork);
  void ShowDefaultFailover(AdNetwork current);

  // --- Banners -------------------------------------------------------------------------------
  void ShowBanner();
  void HideBanner();
  void ShowBanner02();
  void HideBanner02();
  void ShowAdmobBannerRectangle();
  void HideAdmobBannerRectangle();
  void initializeAdmobBanner();
  void initializeAdmobBanner02();
  void initializeAdmobBannerRectangle();

  // --- Rewarded videos -----------------------------------------------------------------------
  void RequestRewardBasedVideo();
  void LoadFbRewardedVideo();
  void HandleRewardBasedVideoRewarded(EventSender sender, const Reward& args);
  void HandleRewardBasedVideoClosed(EventSender sender, const EventArgs& args);
  void RewardedAdReward();

  static void Register(TypeRegistry& registry);
  // Whether Day, Month and Year form a calendar date the device clock can show (years 1 to 9999).
  static bool IsCalendarDate(int32_t day, int32_t month, int32_t year);

 private:
  void initialize();
  void ShowFailover(AdNetwork current, AdNetwork failOver);
  // A usable sequence (exists, has a rotation list) by number, or null.
  AdSequence* Sequence(int32_t sequenceId);

  // Providers.
  bool ShowAdmobInterstitial();
  void initializeAdmobInterstitial();
  bool ShowUnityAds();
  bool ShowUnityRewardedVideo(const std::string& zone);
  void initializeUnityAds();
  void AdCallbackhandler(ShowResult result);
  bool ShowFbInterstitial();
  void LoadFbInterstitial();
  bool ShowAdmobRewardedVideo();

  void ComputeReleaseDate();
  // The services of this manager's world; ones the platform does not provide never show anything.
  void BindServices();

  // The audience-network interstitial on screen (shown, neither closed nor its screen destroyed):
  // a load that replaces it leaves it up, and it is disposed by its own close.
  std::shared_ptr<AudienceInterstitial> fbOnScreen_;
  // Removed at creation as a duplicate: takes no further part.
  bool duplicate_ = false;
  MobileAds* mobileAds_;
  VideoAds* videoAds_;
  AudienceNetwork* audienceNetwork_;
};

}  // namespace rl
