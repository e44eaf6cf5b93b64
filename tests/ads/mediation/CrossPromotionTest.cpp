// The cross-promotion icons and the ad test panel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/mediation/CrossPromotion.h"

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct IconCase {
  const char* name;
  // The device clock's time at the start of the test, parsed as a local date and time.
  const char* now;
  bool shown;
};

class Icons : public AdsTest, public ::testing::WithParamInterface<IconCase> {};

// Whatever the scene had, the icons end up all hidden before the release date and all shown from it.
TEST_P(Icons, FollowTheReleaseDate) {
  // The clock is set before the manager starts and before the icons' first frame, so that both see
  // the case's time.
  world->clock().SetStart(*LocalDateTime::Parse(GetParam().now));
  StartedManager();
  world->BeginBuild();
  GameObject* holder = world->CreateObject("Icons");
  auto* script = holder->AddComponent<MarketingIconScript>();
  GameObject* on = world->CreateObject("On", &holder->transform());
  GameObject* off = world->CreateObject("Off", &holder->transform());
  // One icon starts out active and the other not, so a script that left the icons as it found them
  // would fail in either case.
  off->SetActive(false);
  script->marketingICONS = {on, off};
  world->EndBuild();
  Frames(1);
  EXPECT_EQ(on->activeSelf(), GetParam().shown);
  EXPECT_EQ(off->activeSelf(), GetParam().shown);
}

// The two cases lie one second apart, on either side of midnight on 1 March 2030, which is the
// release date of the fixture's manager.
INSTANTIATE_TEST_SUITE_P(Cases, Icons,
                         ::testing::Values(IconCase{"DayBefore", "2030-02-28T23:59:59", false},
                                           IconCase{"ReleaseDate", "2030-03-01T00:00:00", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, IconsWithoutAManagerStayHidden) {
  world->BeginBuild();
  auto* script = world->CreateObject("Icons")->AddComponent<MarketingIconScript>();
  GameObject* icon = world->CreateObject("Icon");
  // The null entry stands for an empty slot in the scene's list; the script has to get past it and
  // still hide the real icon.
  script->marketingICONS = {icon, nullptr};
  world->EndBuild();
  Frames(1);
  EXPECT_FALSE(icon->activeSelf());
}

struct PanelCase {
  const char* name;
  // A pointer to the button's method lets one test body press any of the buttons.
  void (TestScript::*button)();
  Calls calls;
};

class Panel : public AdsTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(Panel, ButtonsDriveTheRectangleTheSecondBannerAndSequenceZero) {
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({AdNetwork::UNITYADS})}; });
  // Both ads are put up first, so that the hide buttons have something to act on.
  m.ShowAdmobBannerRectangle();
  m.ShowBanner02();
  // A show button needs its ad hidden beforehand. The expected calls then begin with "created",
  // since showing after a hide makes and loads a new banner instead of bringing the old one back.
  if (GetParam().button == &TestScript::ShowFBBanner || GetParam().button == &TestScript::ShowBanner) {
    m.HideAdmobBannerRectangle();
    m.HideBanner02();
  }
  auto* panel = world->CreateObject("Panel")->AddComponent<TestScript>();
  // Drops the calls made by start-up and by the preparation above, leaving those of the button
  // alone.
  TakeCalls();
  (panel->*GetParam().button)();
  EXPECT_THAT(TakeCalls(), ::testing::ElementsAreArray(GetParam().calls));
}

// ShowFBBanner and HideFBBanner act on the rectangle rect-1, whatever their names suggest, and
// ShowBanner and HideBanner on the second banner, banner-2. Showint is the first video request of
// its run, so the service is initialised before it is asked whether it is ready.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Panel,
    ::testing::Values(
        PanelCase{
            "ShowFBBanner",
            &TestScript::ShowFBBanner,
            {"banner rect-1 300x250 BottomLeft created", "banner rect-1 300x250 BottomLeft LoadAd {color_bg=9B30FF}",
             "banner rect-1 300x250 BottomLeft Show"}},
        PanelCase{"HideFBBanner", &TestScript::HideFBBanner, {"banner rect-1 300x250 BottomLeft Hide"}},
        PanelCase{"ShowBanner",
                  &TestScript::ShowBanner,
                  {"banner banner-2 320x50 Top created", "banner banner-2 320x50 Top LoadAd {color_bg=9B30FF}",
                   "banner banner-2 320x50 Top Show"}},
        PanelCase{"HideBanner", &TestScript::HideBanner, {"banner banner-2 320x50 Top Hide"}},
        PanelCase{"Showint", &TestScript::Showint, {"video Initialize game-1 live", "video IsReady", "video Show"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, TheInterstitialButtonShowsNothingTheFirstTimeWhenSkipFirstIsSet) {
  StartedManager([](AdManager& a) { a.adSequences = {Seq({AdNetwork::UNITYADS}, AdNetwork::EMPTY, true)}; });
  auto* panel = world->CreateObject("Panel")->AddComponent<TestScript>();
  TakeCalls();
  // This press is passed over and only lowers the sequence's first flag. Not even the video
  // service is initialised until the second press.
  panel->Showint();
  EXPECT_THAT(TakeCalls(), IsEmpty());
  panel->Showint();
  EXPECT_THAT(TakeCalls(), ElementsAre("video Initialize game-1 live", "video IsReady", "video Show"));
}

// With no manager in the world, Instance gives null, and the buttons have to cope with that.
TEST_F(AdsTest, PanelButtonsWithoutAManagerDoNothing) {
  auto* panel = world->CreateObject("Panel")->AddComponent<TestScript>();
  panel->ShowBanner();
  panel->Showint();
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

}  // namespace
}  // namespace rl::test
