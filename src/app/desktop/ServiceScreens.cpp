#include "app/desktop/ServiceScreens.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

namespace rl {

UiRect BannerRect(const AdSize& size, AdPosition position) {
  const float w = size.fullWidth ? kCanvasWidth : std::min(kCanvasWidth, static_cast<float>(size.width) * kCanvasPixelsPerDp);
  const float h = std::min(kCanvasHeight, static_cast<float>(size.fullWidth ? 50 : size.height) * kCanvasPixelsPerDp);
  const float left = 0.0f, centreX = (kCanvasWidth - w) * 0.5f, right = kCanvasWidth - w;
  const float top = 0.0f, middleY = (kCanvasHeight - h) * 0.5f, bottom = kCanvasHeight - h;
  switch (position) {
    case AdPosition::Top: return {centreX, top, w, h};
    case AdPosition::Bottom: return {centreX, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: return {centreX, middleY, w, h};
  }
  return {centreX, bottom, w, h};  // a number outside the list: where banners usually go
}

UiRect FullScreenCloseRect() { return {kCanvasWidth - 64.0f - 150.0f, 40.0f, 150.0f, 56.0f}; }

const char* NetworkName(const std::string& service) {
  if (service == "mobileads") return "AdMob";
  if (service == "videoads") return "Video Ads";
  if (service == "audience") return "Audience Network";
  return "an ad network";
}

void ServiceScreens::Pointer(glm::vec2 at, bool down, bool up) {
  if (!modal()) {
    closeHeld_ = closeHover_ = false;
    return;
  }
  closeHover_ = FullScreenCloseRect().Contains(at.x, at.y);
  if (down) closeHeld_ = closeHover_;
  if (up) {
    if (closeHeld_ && closeHover_) ads_->CloseFullScreenAd();
    closeHeld_ = false;
  }
}

void ServiceScreens::Draw(Draw2D& draw, TextCache& text, const CanvasView& v) {
  if (!ads_) return;
  const float s = v.scale;
  for (const SimulatedAds::ShownBanner& b : ads_->ShownBanners()) {
    const Box box = v.ToWindow(BannerRect(b.size, b.position));
    if (!b.loaded) {
      // A view with nothing in it yet: its frame only.
      draw.Rect(box, {1, 1, 1, 0.25f}, {4 * s, 1.0f, 0.0f, std::max(1.0f, 1.5f * s)});
      continue;
    }
    draw.Rect(box, {0.97f, 0.97f, 0.95f, 0.97f}, {4 * s, 1.0f, 0.08f});
    draw.Rect(box, {0.25f, 0.55f, 0.95f, 1.0f}, {4 * s, 1.0f, 0.0f, std::max(1.0f, 2.0f * s)});
    const float badge = std::min(box.h * 0.36f, 22 * s);
    draw.Rect({box.x + 4 * s, box.y + 4 * s, badge * 1.5f, badge}, {0.95f, 0.72f, 0.15f, 1.0f}, {3 * s});
    DrawLabel(draw, text, "Ad", {box.x + 4 * s, box.y + 4 * s, badge * 1.5f, badge}, badge * 0.7f, TextAlign::Centre,
              {0.1f, 0.1f, 0.1f, 1.0f}, true);
    DrawLabel(draw, text, "Test ad", box, std::min(box.h * 0.42f, 40 * s), TextAlign::Centre, {0.12f, 0.14f, 0.2f, 1.0f}, true);
  }
  const std::optional<SimulatedAds::FullScreenAd> ad = ads_->fullScreenAd();
  if (!ad) return;
  const Box screen{0, 0, static_cast<float>(draw.width()), static_cast<float>(draw.height())};
  draw.Rect(screen, {0.05f, 0.06f, 0.1f, 0.97f}, {0, 1, 0.4f});
  const Box card = v.ToWindow({240, 150, 800, 420});
  draw.Rect({card.x, card.y + 8 * s, card.w, card.h}, {0, 0, 0, 0.4f}, {24 * s, 20 * s});
  draw.Rect(card, {0.96f, 0.97f, 0.99f, 1.0f}, {24 * s, 1.0f, 0.1f});
  draw.Rect({card.x, card.y, card.w, 10 * s}, {0.25f, 0.55f, 0.95f, 1.0f}, {5 * s});
  const Rgba ink{0.1f, 0.12f, 0.18f, 1.0f}, soft{0.35f, 0.38f, 0.45f, 1.0f};
  DrawLabel(draw, text, "Test ad", {card.x, card.y + 40 * s, card.w, 90 * s}, 72 * s, TextAlign::Centre, ink, true);
  std::string kind = ad->kind;
  if (!kind.empty()) kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
  DrawLabel(draw, text, fmt::format("{} from {}", kind, NetworkName(ad->service)), {card.x, card.y + 150 * s, card.w, 50 * s},
            34 * s, TextAlign::Centre, soft, false);
  DrawLabel(draw, text, ad->id, {card.x + 40 * s, card.y + 220 * s, card.w - 80 * s, 40 * s}, 22 * s, TextAlign::Centre, soft, false);
  DrawLabel(draw, text, "This is where a real ad would play.", {card.x, card.y + 300 * s, card.w, 50 * s}, 26 * s,
            TextAlign::Centre, soft, false);
  const Box close = v.ToWindow(FullScreenCloseRect());
  draw.Rect(close, closeHover_ ? Rgba{1, 1, 1, 0.28f} : Rgba{1, 1, 1, 0.16f}, {close.h * 0.5f});
  draw.Rect(close, {1, 1, 1, 0.6f}, {close.h * 0.5f, 1.0f, 0.0f, std::max(1.0f, 2.0f * s)});
  DrawLabel(draw, text, "\u2715  Close", close, 26 * s, TextAlign::Centre, palette::kText, true);
}

}  // namespace rl
