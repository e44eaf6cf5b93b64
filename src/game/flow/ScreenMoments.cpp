#include "game/flow/ScreenMoments.h"

#include "game/flow/SavedKeys.h"
#include "game/flow/ScreenCalls.h"
#include "platform/engine/World.h"

namespace rl::moments {
namespace {

bool AdsAllowed(World& world) { return !AdsDisabled(SavedKeyStore(world)); }

// First banner and rectangle away; the second banner behind the release-date gate.
void MenuBannerStep(ScreenCalls& calls) {
  calls.HideBanner();
  calls.HideAdmobBannerRectangle();
  if (calls.ShowAdsForTimeCheck()) calls.ShowBanner02();
}

void EndOfLevelAdStep(ScreenCalls& calls) {
  calls.HideBanner();
  calls.HideAdmobBannerRectangle();
  calls.ShowSequence(2);
  if (calls.ShowAdsForTimeCheck()) calls.ShowBanner02();
}

}  // namespace

void MainMenuStarted(World& world) {
  if (AdsAllowed(world)) MenuBannerStep(ScreenCallsOf(world));
}

void LeaderboardPressed(World& world) { ScreenCallsOf(world).ShowLeaderboard(); }

void LevelSelectionStarted(World& world) {
  if (AdsAllowed(world)) MenuBannerStep(ScreenCallsOf(world));
}

void DescriptionShown(World& world) {
  if (AdsAllowed(world)) ScreenCallsOf(world).ShowSequence(1);
}

void PanelStarted(World& world) {
  if (!AdsAllowed(world)) return;
  ScreenCalls& calls = ScreenCallsOf(world);
  calls.HideBanner02();
  calls.HideAdmobBannerRectangle();
  if (calls.ShowAdsForTimeCheck()) calls.ShowBanner();
}

void PausePressed(World& world) {
  if (AdsAllowed(world)) EndOfLevelAdStep(ScreenCallsOf(world));
}

void GameOverShown(World& world) {
  if (AdsAllowed(world)) EndOfLevelAdStep(ScreenCallsOf(world));
}

void LevelCompleteShown(World& world) {
  ScreenCalls& calls = ScreenCallsOf(world);
  calls.postScore(SavedKeyStore(world).GetInt(keys::kScore));
  if (AdsAllowed(world)) EndOfLevelAdStep(calls);
}

void MenuPressed(World& world) {
  if (AdsAllowed(world)) ScreenCallsOf(world).ShowSequence(3);
}

}  // namespace rl::moments
