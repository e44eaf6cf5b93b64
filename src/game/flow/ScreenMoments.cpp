/*
 * Turns each screen event into a fixed series of calls on the world's ScreenCalls. The ad moments
 * ask AdsAllowed first, then make their calls directly or through one of two shared steps. Those
 * steps do not check the saved flag themselves, so a new caller must do it before calling them.
 */
#include "game/flow/ScreenMoments.h"

#include "game/flow/SavedKeys.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"

namespace rl::moments {
namespace {

bool AdsAllowed(World& world) { return !AdsDisabled(SavedKeyStore(world)); }

// First banner and rectangle away; the second banner behind the release-date gate.
void MenuBannerStep(ScreenCalls& calls) {
  calls.HideBanner();
  calls.HideAdmobBannerRectangle();
  // The gate covers only the showing; the hiding above happens whatever the date check says.
  if (calls.ShowAdsForTimeCheck()) calls.ShowBanner02();
}

void EndOfLevelAdStep(ScreenCalls& calls) {
  calls.HideBanner();
  calls.HideAdmobBannerRectangle();
  // The sequence is asked for after the old banners are hidden and before the second banner may
  // appear.
  calls.ShowSequence(2);
  if (calls.ShowAdsForTimeCheck()) calls.ShowBanner02();
}

}  // namespace

void MainMenuStarted(World& world) {
  if (AdsAllowed(world)) MenuBannerStep(Platform::Of(world).screenCalls());
}

void LeaderboardPressed(World& world) { Platform::Of(world).screenCalls().ShowLeaderboard(); }

void LevelSelectionStarted(World& world) {
  if (AdsAllowed(world)) MenuBannerStep(Platform::Of(world).screenCalls());
}

void DescriptionShown(World& world) {
  if (AdsAllowed(world)) Platform::Of(world).screenCalls().ShowSequence(1);
}

// The reverse of the menu step: the second banner goes and the first may return.
void PanelStarted(World& world) {
  if (!AdsAllowed(world)) return;
  ScreenCalls& calls = Platform::Of(world).screenCalls();
  calls.HideBanner02();
  calls.HideAdmobBannerRectangle();
  if (calls.ShowAdsForTimeCheck()) calls.ShowBanner();
}

void PausePressed(World& world) {
  if (AdsAllowed(world)) EndOfLevelAdStep(Platform::Of(world).screenCalls());
}

void GameOverShown(World& world) {
  if (AdsAllowed(world)) EndOfLevelAdStep(Platform::Of(world).screenCalls());
}

void LevelCompleteShown(World& world) {
  ScreenCalls& calls = Platform::Of(world).screenCalls();
  // Posted outside the ad check, so switching ads off does not stop the score from going out.
  calls.postScore(SavedKeyStore(world).GetInt(keys::kScore));
  if (AdsAllowed(world)) EndOfLevelAdStep(calls);
}

void MenuPressed(World& world) {
  if (AdsAllowed(world)) Platform::Of(world).screenCalls().ShowSequence(3);
}

}  // namespace rl::moments
