#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/desktop/DesktopFrontend.h"
#include "app/desktop/UiView.h"

namespace rl {
namespace {

TEST(ClampFrameTime, AStallNeverMakesAFrameLongerThanATenthOfASecond) {
  struct Case { double real; float game; };
  for (const Case c : {Case{0.016, 0.016f}, Case{0.1, 0.1f}, Case{0.35, 0.1f}, Case{12.0, 0.1f}, Case{0.0, 0.0f},
                       Case{-1.0, 0.0f}, Case{std::nan(""), 0.0f}})
    EXPECT_FLOAT_EQ(ClampFrameTime(c.real), c.game) << c.real;
}

TEST(FrameStats, MeanAndNearestRankPercentile) {
  std::vector<double> t(100, 0.010);
  t[17] = 0.050;  // one slow frame in a hundred is the 99th percentile's edge...
  FrameStats s = Summarise(t);
  EXPECT_EQ(s.frames, 100u);
  EXPECT_NEAR(s.meanMs, 10.4, 1e-9);
  EXPECT_NEAR(s.p99Ms, 10.0, 1e-9) << "...and stays outside it";
  t[42] = 0.030;  // two slow frames: the lesser is the 99th
  s = Summarise(t);
  EXPECT_NEAR(s.p99Ms, 30.0, 1e-9);
  EXPECT_NEAR(s.maxMs, 50.0, 1e-9);
  EXPECT_EQ(Summarise({}).frames, 0u);
}

TEST(CanvasView, FitsTheReferenceCanvasAndMapsBothWays) {
  struct Case { int w, h; float scale, ox, oy; };
  for (const Case c : {Case{1280, 720, 1, 0, 0}, Case{2560, 1440, 2, 0, 0}, Case{1920, 720, 1, 320, 0},
                       Case{1280, 1024, 1, 0, 152}, Case{640, 720, 0.5f, 0, 180}}) {
    CanvasView v = CanvasView::For(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.offsetX, c.ox);
    EXPECT_FLOAT_EQ(v.offsetY, c.oy);
    const Box b = v.ToWindow({1180, 620, 100, 100});  // the bottom-right corner's square
    EXPECT_FLOAT_EQ(b.x + b.w, c.ox + 1280 * c.scale);
    const glm::vec2 back = v.ToCanvas(b.x, b.y);
    EXPECT_NEAR(back.x, 1180, 1e-3);
    EXPECT_NEAR(back.y, 620, 1e-3);
  }
}

}  // namespace
}  // namespace rl
