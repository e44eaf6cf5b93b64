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

TEST(CanvasView, CoversTheWindowWithItsCanvasAndMapsBothWays) {
  struct Case { int w, h; float scale, cw, ch; };
  for (const Case c : {Case{1280, 720, 1, 1280, 720}, Case{2560, 1440, 2, 1280, 720}, Case{1920, 720, 1, 1920, 720},
                       Case{1280, 1024, 1, 1280, 1024}, Case{640, 720, 0.5f, 1280, 1440}, Case{1024, 768, 0.8f, 1280, 960}}) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    CanvasView v = CanvasView::For(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_FLOAT_EQ(v.size.x, c.cw);
    EXPECT_FLOAT_EQ(v.size.y, c.ch);
    // The canvas's bottom-right square is the window's bottom-right corner: no bars at the sides.
    const Box b = v.ToWindow({c.cw - 100, c.ch - 100, 100, 100});
    EXPECT_NEAR(b.x + b.w, c.w, 1e-3);
    EXPECT_NEAR(b.y + b.h, c.h, 1e-3);
    const glm::vec2 back = v.ToCanvas(b.x, b.y);
    EXPECT_NEAR(back.x, c.cw - 100, 1e-3);
    EXPECT_NEAR(back.y, c.ch - 100, 1e-3);
    // The frontend's centred screens: the reference canvas in the middle of the window.
    const CanvasView centred = v.Centred();
    const Box middle = centred.ToWindow({640, 360, 0, 0});
    EXPECT_NEAR(middle.x, c.w / 2.0f, 1e-3);
    EXPECT_NEAR(middle.y, c.h / 2.0f, 1e-3);
    const glm::vec2 onCentred = v.ToCentred(v.ToCanvas(c.w / 2.0f, c.h / 2.0f));
    EXPECT_NEAR(onCentred.x, 640, 1e-3);
    EXPECT_NEAR(onCentred.y, 360, 1e-3);
  }
}

}  // namespace
}  // namespace rl
