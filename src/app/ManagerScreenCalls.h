#pragma once
// The screens' calls reaching the real managers, found at each call through their Instance
// accessors: a manager missing from the loaded scenes skips only its own calls, and without an
// ad manager the release-date gate reads closed. What every frontend puts behind the screens.

#include <functional>

#include "ads/mediation/AdManager.h"
#include "platform/services/ScreenCalls.h"
#include "services/playgames/GPGManager.h"

namespace rl {

class World;

class ManagerScreenCalls : public ScreenCalls {
 public:
  // `world` gives the world the calls are made in (none while it is being built or torn down).
  explicit ManagerScreenCalls(std::function<World*()> world) : world_(std::move(world)) {}

  void HideBanner() override { Ad(&AdManager::HideBanner); }
  void ShowBanner() override { Ad(&AdManager::ShowBanner); }
  void HideBanner02() override { Ad(&AdManager::HideBanner02); }
  void ShowBanner02() override { Ad(&AdManager::ShowBanner02); }
  void HideAdmobBannerRectangle() override { Ad(&AdManager::HideAdmobBannerRectangle); }
  bool ShowAdsForTimeCheck() override {
    AdManager* manager = Ads();
    return manager && manager->ShowAdsForTimeCheck();
  }
  void ShowSequence(int32_t sequence) override {
    if (AdManager* manager = Ads()) manager->ShowSequence(sequence);
  }
  void ShowLeaderboard() override {
    if (GPGManager* manager = PlayGamesManager()) manager->ShowLeaderboard();
  }
  void postScore(int32_t score) override {
    if (GPGManager* manager = PlayGamesManager()) manager->postScore(score);
  }

 private:
  void Ad(void (AdManager::*operation)()) {
    if (AdManager* manager = Ads()) (manager->*operation)();
  }
  AdManager* Ads() {
    World* world = world_();
    return world ? AdManager::Instance(*world) : nullptr;
  }
  GPGManager* PlayGamesManager() {
    World* world = world_();
    return world ? GPGManager::Instance(*world) : nullptr;
  }
  std::function<World*()> world_;
};

}  // namespace rl
