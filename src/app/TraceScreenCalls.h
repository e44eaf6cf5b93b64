#pragma once
// The headless run's stand-in for the ad and play-games managers as the screens see them: each
// call becomes a CALL record of the trace, so scenarios can check which calls a moment makes.
// The release-date gate reads closed, as it does with no ad manager at all.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/Trace.h"
#include "game/flow/ScreenCalls.h"
#include "game/flow/StoreLinks.h"

namespace rl {

class TraceScreenCalls final : public ScreenCalls {
 public:
  TraceScreenCalls(TraceWriter& trace, std::function<int64_t()> frame) : trace_(trace), frame_(std::move(frame)) {}

  void HideBanner() override { Write("HideBanner"); }
  void ShowBanner() override { Write("ShowBanner"); }
  void HideBanner02() override { Write("HideBanner02"); }
  void ShowBanner02() override { Write("ShowBanner02"); }
  void HideAdmobBannerRectangle() override { Write("HideAdmobBannerRectangle"); }
  bool ShowAdsForTimeCheck() override {
    Write("ShowAdsForTimeCheck = false");
    return false;
  }
  void ShowSequence(int32_t sequence) override { Write("ShowSequence " + std::to_string(sequence)); }
  void ShowLeaderboard() override { Write("ShowLeaderboard"); }
  void postScore(int32_t score) override { Write("postScore " + std::to_string(score)); }

 private:
  void Write(const std::string& call) { trace_.WriteCall(frame_(), call); }
  TraceWriter& trace_;
  std::function<int64_t()> frame_;
};

// The headless run's stand-in for the system's browser: an opened store link becomes a CALL record.
class TraceLinkOpener final : public LinkOpener {
 public:
  TraceLinkOpener(TraceWriter& trace, std::function<int64_t()> frame) : trace_(trace), frame_(std::move(frame)) {}
  void OpenURL(std::string_view url) override { trace_.WriteCall(frame_(), "OpenURL " + std::string(url)); }

 private:
  TraceWriter& trace_;
  std::function<int64_t()> frame_;
};

}  // namespace rl
