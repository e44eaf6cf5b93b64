#pragma once
// Screen calls that record themselves, for tests of what the screens ask of the ad and play-games
// managers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/ScreenCalls.h"

namespace rl::test {

// Each call as "HideBanner", "ShowSequence(2)", "postScore(7)", in call order.
class RecordingScreenCalls final : public ScreenCalls {
 public:
  bool gateOpen = false;  // what ShowAdsForTimeCheck answers
  std::vector<std::string> calls;

  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner02() override { calls.push_back("HideBanner02"); }
  void ShowBanner02() override { calls.push_back("ShowBanner02"); }
  void HideAdmobBannerRectangle() override { calls.push_back("HideAdmobBannerRectangle"); }
  bool ShowAdsForTimeCheck() override {
    calls.push_back("ShowAdsForTimeCheck");
    return gateOpen;
  }
  void ShowSequence(int32_t sequence) override { calls.push_back("ShowSequence(" + std::to_string(sequence) + ")"); }
  void ShowLeaderboard() override { calls.push_back("ShowLeaderboard"); }
  void postScore(int32_t score) override { calls.push_back("postScore(" + std::to_string(score) + ")"); }
};

}  // namespace rl::test
