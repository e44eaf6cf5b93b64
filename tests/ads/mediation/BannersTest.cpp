// The three banner slots: a show requests a fresh view unless the slot is showing; a hide hides
// the current view.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Slot {
  const char* name;
  void (AdManager::*show)();
  void (AdManager::*hide)();
  bool AdManager::*flag;
  void (AdManager::*request)();
  std::string view;  // the view's "<ad unit id> <size> <position>" with the fixture's configuration
};

class Banners : public AdsTest, public ::testing::WithParamInterface<Slot> {
 protected:
  // The positions are set before the manager wakes. Bottom differs from the Top that the first
  // slot has under the fixture's defaults, so the first row's view text also proves that the
  // setting is read.
  AdManager& Manager() {
    return StartedManager([](AdManager& a) {
      a.admobBannerPosition = AdPosition::Bottom;
      a.admobBannerPosition02 = AdPosition::Top;
      // Not read: the slots' sizes are fixed.
      a.admobBannerSize = BannerSize::Leaderboard;
      a.admobBannerSize02 = BannerSize::SmartBanner;
    });
  }
  // The inner parentheses are needed: a call binds tighter than .*, so without them this would try
  // to call the pointer itself.
  void Show(AdManager& m) { (m.*GetParam().show)(); }
  void Hide(AdManager& m) { (m.*GetParam().hide)(); }
  bool Showing(AdManager& m) { return m.*GetParam().flag; }
  // With the first row and "Show" this gives "banner banner-1 320x50 Bottom Show".
  std::string Line(const std::string& what) { return "banner " + GetParam().view + " " + what; }
};

TEST_P(Banners, TwoShowsRequestAndShowOneView) {
  AdManager& m = Manager();
  TakeCalls();
  Show(m);
  Show(m);
  // The second show adds no line, because the first has already set the slot's flag.
  EXPECT_THAT(TakeCalls(), ElementsAre(Line("created"), Line("LoadAd {color_bg=9B30FF}"), Line("Show")));
  EXPECT_TRUE(Showing(m));
}

TEST_P(Banners, ShowHideShowRequestsTwiceAndShowsTheSecondView) {
  AdManager& m = Manager();
  TakeCalls();
  Show(m);
  Hide(m);
  EXPECT_FALSE(Showing(m));
  Show(m);
  EXPECT_THAT(TakeCalls(), ElementsAre(Line("created"), Line("LoadAd {color_bg=9B30FF}"), Line("Show"), Line("Hide"),
                                       Line("created"), Line("LoadAd {color_bg=9B30FF}"), Line("Show")));
  ASSERT_EQ(mobile.banners.size(), 2u);
  EXPECT_FALSE(mobile.banners[0]->destroyed) << "the hidden view stays with the service";
  EXPECT_FALSE(mobile.banners[0]->shown);
  EXPECT_TRUE(mobile.banners[1]->shown);
  EXPECT_TRUE(Showing(m));
}

// The slot's request run again while it shows: the new view takes the old one's place on screen
// (the old one stays with the service, hidden), so the flag still tells the truth, and a hide
// leaves nothing on screen.
TEST_P(Banners, ARequestWhileShowingMovesTheBannerOntoTheNewView) {
  AdManager& m = Manager();
  Show(m);
  TakeCalls();
  (m.*GetParam().request)();
  EXPECT_THAT(TakeCalls(), ElementsAre(Line("created"), Line("LoadAd {color_bg=9B30FF}"), Line("Hide"), Line("Show")));
  ASSERT_EQ(mobile.banners.size(), 2u);
  EXPECT_FALSE(mobile.banners[0]->destroyed);
  EXPECT_FALSE(mobile.banners[0]->shown);
  EXPECT_TRUE(mobile.banners[1]->shown);
  EXPECT_TRUE(Showing(m));
  Hide(m);
  EXPECT_FALSE(Showing(m));
  for (const auto& banner : mobile.banners) EXPECT_FALSE(banner->shown) << banner->name;
}

TEST_P(Banners, HideBeforeAnyShowDoesNothing) {
  AdManager& m = Manager();
  TakeCalls();
  // No view exists yet, so the hide has nothing to call.
  Hide(m);
  EXPECT_FALSE(Showing(m));
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_P(Banners, HideWhileHiddenHidesTheViewAgain) {
  AdManager& m = Manager();
  Show(m);
  Hide(m);
  TakeCalls();
  // Hide depends on there being a view and not on the flag, which is already false here, so the
  // call reaches the service a second time.
  Hide(m);
  EXPECT_THAT(TakeCalls(), ElementsAre(Line("Hide")));
}

INSTANTIATE_TEST_SUITE_P(
    Slots, Banners,
    ::testing::Values(Slot{"First", &AdManager::ShowBanner, &AdManager::HideBanner, &AdManager::isShowingBanner,
                           &AdManager::initializeAdmobBanner, "banner-1 320x50 Bottom"},
                      Slot{"Second", &AdManager::ShowBanner02, &AdManager::HideBanner02, &AdManager::isShowingBanner02,
                           &AdManager::initializeAdmobBanner02, "banner-2 320x50 Top"},
                      Slot{"Rectangle", &AdManager::ShowAdmobBannerRectangle, &AdManager::HideAdmobBannerRectangle,
                           &AdManager::isShowingRectangle, &AdManager::initializeAdmobBannerRectangle,
                           "rect-1 300x250 BottomLeft"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, ARequestOnItsOwnNeitherShowsNorSetsTheFlag) {
  AdManager& m = StartedManager();
  TakeCalls();
  m.initializeAdmobBanner02();
  EXPECT_THAT(TakeCalls(),
              ElementsAre("banner banner-2 320x50 Top created", "banner banner-2 320x50 Top LoadAd {color_bg=9B30FF}"));
  EXPECT_FALSE(m.isShowingBanner02);
}

// A duplicate never runs initialize: its working ids stay empty, its rectangle id is the configured one.
TEST_F(AdsTest, TheRectangleUsesItsConfiguredIdBeforeInitialize) {
  // A first manager has to exist, or the next one would not be a duplicate. No frame runs after
  // that, so the duplicate is still there to be called.
  StartedManager();
  AdManager& bare = AddManager(
      [](AdManager& a) {
        a.aSAdmobRectangleBannerID = "rect-9";
        a.aSAdmobBannerID = "banner-9";
      },
      "Bare");
  ASSERT_FALSE(bare.initialized);
  TakeCalls();
  bare.ShowAdmobBannerRectangle();
  bare.ShowBanner();
  // The double space marks the place of the first banner's working id; the configured banner-9
  // appears nowhere.
  EXPECT_THAT(TakeCalls(), ElementsAre("banner rect-9 300x250 BottomLeft created",
                                       "banner rect-9 300x250 BottomLeft LoadAd {color_bg=9B30FF}",
                                       "banner rect-9 300x250 BottomLeft Show", "banner  320x50 Top created",
                                       "banner  320x50 Top LoadAd {color_bg=9B30FF}", "banner  320x50 Top Show"));
}

TEST_F(AdsTest, ABannerThatFailsStaysFlaggedAndIsNotRequestedAgain) {
  AdManager& m = StartedManager();
  m.ShowBanner();
  TakeCalls();
  // The failure arrives after the show has set the flag and does not clear it, so the next show
  // takes the slot as already showing.
  mobile.banners.back()->Failed("No fill");
  m.ShowBanner();
  EXPECT_TRUE(m.isShowingBanner);
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

}  // namespace
}  // namespace rl::test
