#pragma once
// The layer over the mobile-ads service: the game's three banner views, the one kind of ad
// request every load uses, and the one interstitial with its reload after a close or a failed
// load (up to a limit over the adapter's whole life). Owned by the ad manager; not a scene object.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/MobileAds.h"

namespace rl {

class AdMob {
 public:
  // Failed interstitial loads that are still followed by a reload; the next one stops it.
  static constexpr int32_t kReloadedFailures = 20;

  AdMob();
  ~AdMob();
  AdMob(const AdMob&) = delete;
  AdMob& operator=(const AdMob&) = delete;

  // The service the adapter creates its views and interstitials with (until set: one that never
  // loads anything).
  void UseService(MobileAds& service) { service_ = &service; }

  std::shared_ptr<BannerView> bannerView;           // the main banner; replaced by every RequestBanner
  std::shared_ptr<BannerView> bannerView02;         // the second banner
  std::shared_ptr<BannerView> bannerViewRectangle;  // the medium-rectangle banner
  std::shared_ptr<InterstitialAd> interstitial;     // the current interstitial
  bool interstitialShowed = false;                  // shown, and not yet requested again
  bool interstitialStopped = false;                 // the failure limit was passed; never cleared
  int32_t interstitialFailedCounter = 0;            // failed loads over the adapter's life
  std::string interstitialID;                       // ad unit id every reload uses again

  void RequestBanner(const std::string& adID, AdSize adSize, AdPosition adPosition);
  void RequestBanner02(const std::string& adID, AdSize adSize, AdPosition adPosition);
  void RequestBannerRectangle(const std::string& adID, AdSize adSize, AdPosition adPosition);
  void RequestInterstitial(const std::string& adID);
  // True when a loaded interstitial was put on screen.
  bool ShowInterstitial();
  void ReinitializeIterstitial();
  AdRequest createAdRequest() const;

  // The main banner's events.
  void HandleAdLoaded(EventSender sender, const EventArgs& args);
  void HandleAdFailedToLoad(EventSender sender, const AdFailedToLoadEventArgs& args);
  void HandleAdOpened(EventSender sender, const EventArgs& args);
  void HandleAdClosing(EventSender sender, const EventArgs& args);
  void HandleAdClosed(EventSender sender, const EventArgs& args);
  void HandleAdLeftApplication(EventSender sender, const EventArgs& args);
  // The interstitial's events.
  void HandleInterstitialLoaded(EventSender sender, const EventArgs& args);
  void HandleInterstitialFailedToLoad(EventSender sender, const AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened(EventSender sender, const EventArgs& args);
  void HandleInterstitialClosing(EventSender sender, const EventArgs& args);
  void HandleInterstitialClosed(EventSender sender, const EventArgs& args);
  void HandleInterstitialLeftApplication(EventSender sender, const EventArgs& args);

 private:
  // A new view in place of `slot`'s; the replaced one stays with the service, and this adapter never
  // shows, hides or destroys it again.
  void ReplaceBanner(std::shared_ptr<BannerView>& slot, const std::string& adID, AdSize adSize, AdPosition adPosition);
  // Binds one of this adapter's handlers so that it does nothing once the adapter is gone.
  template <class Args>
  typename Event<Args>::Handler Bind(void (AdMob::*handler)(EventSender, const Args&));

  MobileAds* service_;
  std::shared_ptr<AdMob*> self_;  // handlers hold it weakly
};

}  // namespace rl
