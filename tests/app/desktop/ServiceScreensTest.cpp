#include "app/desktop/ServiceScreens.h"

#include <gtest/gtest.h>

namespace rl {
namespace {

TEST(BannerRect, EachPositionOnTheCanvasAtItsSize) {
  const float w = 320 * kCanvasPixelsPerDp, h = 50 * kCanvasPixelsPerDp;
  struct Case {
    AdPosition position;
    float x, y;
  };
  // The last case casts 42, which is none of the positions tested by name, and expects the same
  // place as Bottom: centred, on the lower edge.
  for (const Case c : {Case{AdPosition::Top, (1280 - w) / 2, 0}, Case{AdPosition::Bottom, (1280 - w) / 2, 720 - h},
                       Case{AdPosition::TopLeft, 0, 0}, Case{AdPosition::TopRight, 1280 - w, 0},
                       Case{AdPosition::BottomLeft, 0, 720 - h}, Case{AdPosition::BottomRight, 1280 - w, 720 - h},
                       Case{AdPosition::Center, (1280 - w) / 2, (720 - h) / 2},
                       Case{static_cast<AdPosition>(42), (1280 - w) / 2, 720 - h}}) {
    SCOPED_TRACE(static_cast<int>(c.position));
    const UiRect r = BannerRect(AdSize::Banner, c.position);
    EXPECT_FLOAT_EQ(r.x, c.x);
    EXPECT_FLOAT_EQ(r.y, c.y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
  }
  const UiRect smart = BannerRect(AdSize::SmartBanner, AdPosition::Bottom);
  EXPECT_FLOAT_EQ(smart.x, 0);
  EXPECT_FLOAT_EQ(smart.width, 1280);
  // The size is cut to the canvas before the position is worked out. Bottom right puts x at 1280
  // minus the width, so a width left uncut would make x negative; x and y both 0 show that width
  // and height were cut to 1280 and 720.
  const UiRect huge = BannerRect(AdSize{5000, 5000, false}, AdPosition::BottomRight);
  EXPECT_FLOAT_EQ(huge.width, 1280) << "never wider than the screen";
  EXPECT_FLOAT_EQ(huge.x, 0);
  EXPECT_FLOAT_EQ(huge.y, 0);
}

TEST(BannerRect, SitsAtTheEdgesOfAWindowOfAnyShape) {
  const float w = 320 * kCanvasPixelsPerDp, h = 50 * kCanvasPixelsPerDp;
  // One canvas is 4:3, one is far taller than wide and one is wider than 16:9. None is smaller
  // than 1280 by 720, so the spare room lies on one axis at a time and a fixed 1280 or 720 left in
  // the code would show.
  for (const UiVector canvas : {UiVector{1280, 960}, UiVector{1280, 2275.5f}, UiVector{1706.5f, 720}}) {
    SCOPED_TRACE(::testing::Message() << canvas.x << "x" << canvas.y);
    struct Case {
      AdPosition position;
      float x, y;
    };
    for (const Case c :
         {Case{AdPosition::Top, (canvas.x - w) / 2, 0}, Case{AdPosition::BottomRight, canvas.x - w, canvas.y - h},
          Case{AdPosition::BottomLeft, 0, canvas.y - h},
          Case{AdPosition::Center, (canvas.x - w) / 2, (canvas.y - h) / 2}}) {
      const UiRect r = BannerRect(AdSize::Banner, c.position, canvas);
      EXPECT_FLOAT_EQ(r.x, c.x) << static_cast<int>(c.position);
      EXPECT_FLOAT_EQ(r.y, c.y) << static_cast<int>(c.position);
    }
    EXPECT_FLOAT_EQ(BannerRect(AdSize::SmartBanner, AdPosition::Top, canvas).width, canvas.x)
        << "the full width of the window";
    // The full-screen ad's close button keeps its place at the top-right corner.
    const UiRect close = FullScreenCloseRect(canvas);
    EXPECT_FLOAT_EQ(close.x + close.width, canvas.x - 64);
    EXPECT_FLOAT_EQ(close.y, 40);
  }
  const UiRect reference = FullScreenCloseRect();
  // Without an argument the 1280 wide canvas is used: a margin of 64 and a button 150 wide put the
  // left edge at 1066.
  EXPECT_FLOAT_EQ(reference.x, 1280 - 64 - 150);
}

TEST(VisibleBannerRects, AnEmptyBannerViewShowsNothing) {
  const UiVector canvas{1280, 960};
  // The last field says whether the view has been filled. Only the middle one has, so the
  // surviving rectangle also shows that the filter doesn't just take the first entry.
  const std::vector<SimulatedAds::ShownBanner> shown{{"loading", AdSize::Banner, AdPosition::Top, false},
                                                     {"filled", AdSize::MediumRectangle, AdPosition::BottomLeft, true},
                                                     {"no fill", AdSize::Banner, AdPosition::Bottom, false}};
  const std::vector<UiRect> rects = VisibleBannerRects(shown, canvas);
  // Has to stop the test on failure, since rects[0] is read straight after.
  ASSERT_EQ(rects.size(), 1u) << "only the filled view is drawn";
  const UiRect expected = BannerRect(AdSize::MediumRectangle, AdPosition::BottomLeft, canvas);
  EXPECT_FLOAT_EQ(rects[0].x, expected.x);
  EXPECT_FLOAT_EQ(rects[0].y, expected.y);
  EXPECT_FLOAT_EQ(rects[0].width, expected.width);
  EXPECT_TRUE(VisibleBannerRects({}, canvas).empty());
}

TEST(NetworkName, NamesEachServiceAsThePlayerKnowsIt) {
  EXPECT_STREQ(NetworkName("mobileads"), "AdMob");
  EXPECT_STREQ(NetworkName("videoads"), "Video Ads");
  EXPECT_STREQ(NetworkName("audience"), "Audience Network");
  EXPECT_STREQ(NetworkName("other"), "an ad network");
}

TEST(PlayGamesViews, TheLeaderboardAndEveryAchievementGoByName) {
  // The ordinal comes from the place in this list and not from the digits in the id: CgkIa11
  // stands fourth and is expected as "4th achievement".
  const PlayGamesCatalogue catalogue{"CgkIboard", {"CgkIa1", "CgkIa2", "CgkIa3", "CgkIa11", "CgkIa12"}};
  EXPECT_EQ(LeaderboardName(catalogue, "CgkIboard"), "Total Score");
  EXPECT_EQ(LeaderboardName(catalogue, "CgkIother"), "Leaderboard");
  EXPECT_EQ(LeaderboardName({}, ""), "Leaderboard");
  std::unique_ptr<PlayGamesStore> store = PlayGamesStore::Open({});
  ASSERT_NE(store, nullptr);
  store->RecordProgress("CgkIa2", 100.0);
  store->RecordProgress("CgkIa3", 40.0);
  store->RecordProgress("CgkIelse", 100.0);  // not the game's: listed after its own
  const std::vector<AchievementRow> rows = AchievementRows(catalogue, *store);
  // Five configured achievements plus the one recorded under an id outside the catalogue. The loop
  // below indexes want by row, so the count must hold first.
  ASSERT_EQ(rows.size(), 6u) << "every configured one, unlocked or not";
  const std::pair<const char*, const char*> want[] = {
      {"1st achievement", "Locked"}, {"2nd achievement", "Unlocked"}, {"3rd achievement", "40%"},
      {"4th achievement", "Locked"}, {"5th achievement", "Locked"},   {"Achievement CgkIelse", "Unlocked"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, want[i].first);
    EXPECT_EQ(rows[i].state, want[i].second);
  }
  EXPECT_TRUE(rows[1].unlocked);
  // Progress is recorded in percent and handed to the row as a fraction: 40.0 becomes 0.4 here and
  // "40%" in the state text.
  EXPECT_FLOAT_EQ(rows[2].progress, 0.4f);
}

}  // namespace
}  // namespace rl
