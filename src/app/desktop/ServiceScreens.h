#pragma once
// The simulated phone services on screen: banner views at their positions and sizes ("Test ad"),
// a shown interstitial or video as a full-screen test ad naming its network with a close button
// that ends it (the stand-in then raises its closed events), drawn over the game's own screens.

#include <optional>

#include "app/desktop/Draw2D.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/UiView.h"
#include "platform/services/SimulatedAds.h"

namespace rl {

// Banner sizes are in density-independent pixels; a phone held sideways is about 730 of them
// across, the reference canvas 1280 pixels: one of them is this many canvas pixels.
inline constexpr float kCanvasPixelsPerDp = 1.6f;

// Where a banner of that size and position sits on the reference canvas.
UiRect BannerRect(const AdSize& size, AdPosition position);
// The close button of the full-screen test ad, on the reference canvas.
UiRect FullScreenCloseRect();
// The network's name as a player reads it: "AdMob", "Video Ads", "Audience Network".
const char* NetworkName(const std::string& service);

class ServiceScreens {
 public:
  void Attach(SimulatedAds* ads) { ads_ = ads; }
  // A full-screen ad covers everything: the game's buttons take no pointer meanwhile.
  bool modal() const { return ads_ && ads_->fullScreenAd().has_value(); }
  // The pointer's frame (canvas coordinates): a release on the close button closes the ad.
  void Pointer(glm::vec2 at, bool down, bool up);
  void Draw(Draw2D& draw, TextCache& text, const CanvasView& view);

 private:
  SimulatedAds* ads_ = nullptr;
  bool closeHeld_ = false;
  bool closeHover_ = false;
};

}  // namespace rl
