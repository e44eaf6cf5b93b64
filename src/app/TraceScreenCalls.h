#pragma once
// The screens' calls into the ad and play-games managers in a headless run: each call becomes a
// CALL record of the trace, so scenarios can check which calls a moment makes, and then reaches
// the manager if the loaded scenes have one (its log lines and service records follow the CALL
// record). Without an ad manager its calls do nothing and the release-date gate reads closed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ads/mediation/AdManager.h"
#include "app/Trace.h"
#include "platform/services/ScreenCalls.h"

namespace rl {

class TraceScreenCalls final : public ScreenCalls {
 public:
  TraceScreenCalls(TraceWriter& trace, std::function<int64_t()> frame, std::function<World*()> world)
      : trace_(trace), frame_(std::move(frame)), world_(std::move(world)) {}

  void HideBanner() override { Ad("HideBanner", &AdManager::HideBanner); }
  void ShowBanner() override { Ad("ShowBanner", &AdManager::ShowBanner); }
  void HideBanner02() override { Ad("HideBanner02", &AdManager::HideBanner02); }
  void ShowBanner02() override { Ad("ShowBanner02", &AdManager::ShowBanner02); }
  void HideAdmobBannerRectangle() override { Ad("HideAdmobBannerRectangle", &AdManager::HideAdmobBannerRectangle); }
  // Recorded with its answer, so after the manager's own lines.
  bool ShowAdsForTimeCheck() override {
    AdManager* manager = Manager();
    const bool open = manager && manager->ShowAdsForTimeCheck();
    Write(open ? "ShowAdsForTimeCheck = true" : "ShowAdsForTimeCheck = false");
    return open;
  }
  void ShowSequence(int32_t sequence) override {
    Write("ShowSequence " + std::to_string(sequence));
    if (AdManager* manager = Manager()) manager->ShowSequence(sequence);
  }
  void ShowLeaderboard() override { Write("ShowLeaderboard"); }
  void postScore(int32_t score) override { Write("postScore " + std::to_string(score)); }

 private:
  void Ad(const char* call, void (AdManager::*operation)()) {
    Write(call);
    if (AdManager* manager = Manager()) (manager->*operation)();
  }
  AdManager* Manager() {
    World* world = world_();
    return world ? AdManager::Instance(*world) : nullptr;
  }
  void Write(const std::string& call) { trace_.WriteCall(frame_(), call); }
  TraceWriter& trace_;
  std::function<int64_t()> frame_;
  std::function<World*()> world_;
};

}  // namespace rl
