#pragma once
// The screens' calls in a headless run: each call becomes a CALL record of the trace, so scenarios
// can check which calls a moment makes, and then reaches the managers (ManagerScreenCalls.h),
// whose log lines and service records follow the CALL record. The gate's record carries its
// answer, so it comes after the manager's lines.

#include <cstdint>
#include <functional>
#include <string>

#include "app/ManagerScreenCalls.h"
#include "app/headless/Trace.h"

namespace rl {

class TraceScreenCalls final : public ScreenCalls {
 public:
  TraceScreenCalls(TraceWriter& trace, std::function<int64_t()> frame, std::function<World*()> world)
      : trace_(trace), frame_(std::move(frame)), managers_(std::move(world)) {}

  void HideBanner() override {
    Write("HideBanner");
    managers_.HideBanner();
  }
  void ShowBanner() override {
    Write("ShowBanner");
    managers_.ShowBanner();
  }
  void HideBanner02() override {
    Write("HideBanner02");
    managers_.HideBanner02();
  }
  void ShowBanner02() override {
    Write("ShowBanner02");
    managers_.ShowBanner02();
  }
  void HideAdmobBannerRectangle() override {
    Write("HideAdmobBannerRectangle");
    managers_.HideAdmobBannerRectangle();
  }
  bool ShowAdsForTimeCheck() override {
    const bool open = managers_.ShowAdsForTimeCheck();
    Write(open ? "ShowAdsForTimeCheck = true" : "ShowAdsForTimeCheck = false");
    return open;
  }
  void ShowSequence(int32_t sequence) override {
    Write("ShowSequence " + std::to_string(sequence));
    managers_.ShowSequence(sequence);
  }
  void ShowLeaderboard() override {
    Write("ShowLeaderboard");
    managers_.ShowLeaderboard();
  }
  void postScore(int32_t score) override {
    Write("postScore " + std::to_string(score));
    managers_.postScore(score);
  }

 private:
  void Write(const std::string& call) { trace_.WriteCall(frame_(), call); }
  TraceWriter& trace_;
  std::function<int64_t()> frame_;
  ManagerScreenCalls managers_;
};

}  // namespace rl
