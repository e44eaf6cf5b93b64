/*
 * Checks which ad, banner and score calls each moment of the game makes, and in what order. Each
 * table row names a moment function and the calls expected with the gate closed, with it open, and
 * with ads off. Run builds a platform around lent prefs and a recorder, fires the moment on its
 * world and returns what was recorded. A separate test fires the same moments on a platform that
 * was given no screen calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/ScreenMoments.h"

namespace rl {
namespace {

using Calls = std::vector<std::string>;

struct MomentCase {
  const char* name;
  void (*moment)(World&);
  Calls gateClosed;  // ads on, release date not reached
  Calls gateOpen;    // ads on, release date passed
  Calls adsOff;      // "NOADS" non-zero (either gate)
};

class ScreenMomentCalls : public ::testing::TestWithParam<MomentCase> {
 protected:
  // Every call starts from new prefs and a new recorder, so the four runs of a case cannot affect
  // each other. Both are declared before the platform that borrows them, and so outlive it.
  Calls Run(int32_t noAds, bool gateOpen) {
    MemoryPrefs prefs;
    test::RecordingScreenCalls calls;
    prefs.SetInt("NOADS", noAds);
    // Only LevelCompleteShown is expected to use this value, as postScore(42).
    prefs.SetInt("Score", 42);
    calls.gateOpen = gateOpen;
    Platform platform(test::LentParts(prefs, calls));
    GetParam().moment(platform.world());
    return calls.calls;
  }
};

TEST_P(ScreenMomentCalls, MakesTheMomentsCallsInOrderUnderTheAdsFlag) {
  EXPECT_EQ(Run(0, false), GetParam().gateClosed);
  EXPECT_EQ(Run(0, true), GetParam().gateOpen);
  EXPECT_EQ(Run(1, true), GetParam().adsOff);
  // Together with the run above this covers both gate states, since with ads off the gate must
  // make no difference.
  EXPECT_EQ(Run(5, false), GetParam().adsOff) << "any non-zero value turns ads off";
}

// ShowAdsForTimeCheck is the question put to the gate, so it is recorded whether the gate is open
// or closed. Only a true answer lets the banner call follow, which is why the open lists are the
// closed ones plus one entry.
const Calls kMenuBannerClosed{"HideBanner", "HideAdmobBannerRectangle", "ShowAdsForTimeCheck"};
const Calls kMenuBannerOpen{"HideBanner", "HideAdmobBannerRectangle", "ShowAdsForTimeCheck", "ShowBanner02"};
const Calls kEndStepClosed{"HideBanner", "HideAdmobBannerRectangle", "ShowSequence(2)", "ShowAdsForTimeCheck"};
const Calls kEndStepOpen{"HideBanner", "HideAdmobBannerRectangle", "ShowSequence(2)", "ShowAdsForTimeCheck",
                         "ShowBanner02"};

// Takes the first list by value and appends to that copy, so the shared constants stay unchanged.
Calls With(Calls first, const Calls& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// An empty last list means the moment is silent with ads off. The leaderboard and the posted score
// are not ads, so those calls remain: LevelCompleteShown shrinks to postScore(42) alone.
INSTANTIATE_TEST_SUITE_P(
    Moments, ScreenMomentCalls,
    ::testing::Values(
        MomentCase{"MainMenuStarted", moments::MainMenuStarted, kMenuBannerClosed, kMenuBannerOpen, {}},
        MomentCase{"LeaderboardPressed",
                   moments::LeaderboardPressed,
                   {"ShowLeaderboard"},
                   {"ShowLeaderboard"},
                   {"ShowLeaderboard"}},
        MomentCase{"LevelSelectionStarted", moments::LevelSelectionStarted, kMenuBannerClosed, kMenuBannerOpen, {}},
        MomentCase{"DescriptionShown", moments::DescriptionShown, {"ShowSequence(1)"}, {"ShowSequence(1)"}, {}},
        MomentCase{"PanelStarted",
                   moments::PanelStarted,
                   {"HideBanner02", "HideAdmobBannerRectangle", "ShowAdsForTimeCheck"},
                   {"HideBanner02", "HideAdmobBannerRectangle", "ShowAdsForTimeCheck", "ShowBanner"},
                   {}},
        MomentCase{"PausePressed", moments::PausePressed, kEndStepClosed, kEndStepOpen, {}},
        MomentCase{"GameOverShown", moments::GameOverShown, kEndStepClosed, kEndStepOpen, {}},
        MomentCase{"LevelCompleteShown",
                   moments::LevelCompleteShown,
                   With({"postScore(42)"}, kEndStepClosed),
                   With({"postScore(42)"}, kEndStepOpen),
                   {"postScore(42)"}},
        MomentCase{"MenuPressed", moments::MenuPressed, {"ShowSequence(3)"}, {"ShowSequence(3)"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenCallsOf, AWorldWithoutManagersGetsItsOwnCallsThatDoNothing) {
  MemoryPrefs prefs;
  prefs.SetInt("Score", 42);
  // Builds new parts for each platform; both borrow the same prefs but neither is given screen
  // calls.
  auto withStoreOnly = [&] {
    PlatformParts parts;
    parts.store = PlatformPart<PrefsStore>::Lent(prefs);
    return parts;
  };
  Platform platform(withStoreOnly());
  Platform another(withStoreOnly());
  EXPECT_NE(&platform.screenCalls(), &another.screenCalls()) << "each platform its own, never one for the process";

  World& world = platform.world();
  ScreenCalls& calls = Platform::Of(world).screenCalls();
  EXPECT_FALSE(calls.ShowAdsForTimeCheck()) << "no release-date gate: banners stay hidden";
  CaptureLogSink sink;
  ScopedLogSink scope(&sink);
  // NOADS is unset here, so the moments take their ads-on path, with a gate that answers false.
  for (void (*moment)(World&) : {moments::MainMenuStarted, moments::LeaderboardPressed, moments::LevelSelectionStarted,
                                 moments::DescriptionShown, moments::PanelStarted, moments::PausePressed,
                                 moments::GameOverShown, moments::LevelCompleteShown, moments::MenuPressed})
    moment(world);
  EXPECT_TRUE(sink.lines.empty()) << "every moment runs quietly: " << sink.lines.front().text;
  EXPECT_EQ(prefs.GetInt("Score"), 42) << "and leaves the saved keys as they were";
  // HasKey tells an absent key from a stored 0, which GetInt alone could not.
  EXPECT_FALSE(prefs.HasKey("NOADS"));
}

}  // namespace
}  // namespace rl
