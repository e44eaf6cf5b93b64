#pragma once
// What the screens may ask of the ad manager and the play-games manager. The screens make these
// calls at fixed moments; the managers' modules implement it, and the frontend puts the
// implementation in the platform set (Platform.h). Without one every call does nothing and the
// release-date gate reads closed. An implementation skips the calls of a manager that is not
// there.

#include <cstdint>

namespace rl {

class ScreenCalls {
 public:
  virtual ~ScreenCalls() = default;

  // Ad manager.
  virtual void HideBanner() {}
  virtual void ShowBanner() {}
  virtual void HideBanner02() {}
  virtual void ShowBanner02() {}
  virtual void HideAdmobBannerRectangle() {}
  // The release-date gate: true once banners may be shown.
  virtual bool ShowAdsForTimeCheck() { return false; }
  virtual void ShowSequence(int32_t sequence) { (void)sequence; }

  // Play-games manager.
  virtual void ShowLeaderboard() {}
  virtual void postScore(int32_t score) { (void)score; }
};

}  // namespace rl
