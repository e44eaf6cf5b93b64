#pragma once
// The simulated ad services of a run: the mobile-ads service, the engine maker's video-ad
// service and the audience network, driven by the device profile's ad sections (AdSections.h).
// Every call into them is a service record ("mobileads", "videoads", "audience"); every answer
// and event comes later through the service loop, on the main thread, after the unit's latency
// in unscaled time. A shown full-screen ad stays up for the profile's view time and then closes
// by itself, unless the frontend closes it (the desktop's close button).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AudienceNetwork.h"
#include "platform/services/MobileAds.h"
#include "platform/services/ServiceContext.h"
#include "platform/services/VideoAds.h"

namespace rl {

class SimulatedAds {
 public:
  // With `closeByThemselves` off, shown full-screen ads stay up until CloseFullScreenAd.
  explicit SimulatedAds(ServiceContext& context, bool closeByThemselves = true);
  ~SimulatedAds();
  SimulatedAds(const SimulatedAds&) = delete;
  SimulatedAds& operator=(const SimulatedAds&) = delete;

  MobileAds& mobileAds();
  VideoAds& videoAds();
  AudienceNetwork& audienceNetwork();

  // --- For a frontend that draws the ads -----------------------------------------------------
  struct ShownBanner {
    std::string adUnitId;
    AdSize size;
    AdPosition position;
    bool loaded = false;  // an ad has filled the view (else the view is there but shows nothing)
  };
  // Banner views on screen, oldest first.
  std::vector<ShownBanner> ShownBanners() const;

  struct FullScreenAd {
    std::string service;  // "mobileads", "videoads" or "audience"
    std::string kind;     // "interstitial", "rewarded video", "video"
    std::string id;       // ad unit id or placement
  };
  // The full-screen ad on top, if one is up.
  std::optional<FullScreenAd> fullScreenAd() const;
  // Closes the ad on top now, with the events of its closing by itself.
  void CloseFullScreenAd();
  // The player clicks a shown banner (by its place in ShownBanners) or the full-screen ad on top;
  // the service reports it to the game in the next frame (a banner opens its page and leaves the
  // game, and closes after the view time; an interstitial leaves the game; a video ignores it).
  void ClickBanner(size_t index);
  void ClickFullScreenAd();
  // Off: ads shown from now on stay up until CloseFullScreenAd (a frontend with a close button).
  void SetCloseByThemselves(bool close);
  bool closeByThemselves() const;

  struct State;

 private:
  struct Services;
  std::shared_ptr<State> state_;
  std::unique_ptr<Services> services_;
};

}  // namespace rl
