#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/desktop/DesktopFrontend.h"
#include "app/desktop/UiView.h"

#include <SDL.h>

namespace rl {
namespace {

TEST(ClampFrameTime, AStallNeverMakesAFrameLongerThanATenthOfASecond) {
  struct Case {
    double real;
    float game;
  };
  for (const Case c : {Case{0.016, 0.016f}, Case{0.1, 0.1f}, Case{0.35, 0.1f}, Case{12.0, 0.1f}, Case{0.0, 0.0f},
                       Case{-1.0, 0.0f}, Case{std::nan(""), 0.0f}})
    EXPECT_FLOAT_EQ(ClampFrameTime(c.real), c.game) << c.real;
}

// Frames of a 60 Hz display measured with a clock's jitter get one time, and the game's time
// stays within the snap of the real time; without a known refresh the times are whole tenths of
// a millisecond, their sum the real one's within one; a stall is one frame of the most, not
// carried on; a time is never 0.
TEST(FramePacer, SnapsToTheRefreshAndKeepsUpWithRealTime) {
  FramePacer sixty(60.0);
  const std::vector<double> jitter = {0.0,      0.00018, -0.00021, 0.00009,
                                      -0.00015, 0.0002,  -0.00004, -0.00007};  // sums to 0
  double real = 0.0, game = 0.0;
  for (size_t i = 0; i < 240; ++i) {
    const double measured = 1.0 / 60.0 + jitter[i % jitter.size()];
    real += measured;
    const float dt = sixty.Next(measured);
    game += dt;
    EXPECT_EQ(dt, static_cast<float>(1.0 / 60.0)) << "frame " << i;
  }
  EXPECT_NEAR(game, real, 2.5e-4);
  // A frame that missed a refresh is two periods; one far off any is its own time.
  EXPECT_EQ(sixty.Next(2.0 / 60.0 + 0.0001), static_cast<float>(2.0 / 60.0));
  EXPECT_NEAR(sixty.Next(0.0250), 0.0250f, 3e-4);

  FramePacer unknown;
  real = game = 0.0;
  for (const double measured : {0.01684321, 0.0171234, 0.0150001, 0.0333333, 0.0166667}) {
    real += measured;
    const float dt = unknown.Next(measured);
    game += dt;
    EXPECT_NEAR(std::round(dt * 1e4) / 1e4, dt, 1e-8) << measured;  // a float of it
    EXPECT_NEAR(game, real, 1e-4);
  }
  FramePacer stall;
  EXPECT_FLOAT_EQ(stall.Next(3.0), kMaxFrameSeconds);
  EXPECT_NEAR(stall.Next(0.0166), 0.0166f, 1e-6) << "the stall is not carried on";
  FramePacer tiny;
  EXPECT_GT(tiny.Next(0.0), 0.0f);
  EXPECT_GT(tiny.Next(-1.0), 0.0f);
}

TEST(ReplayControls, SpacePausesRightStepsUpAndDownChangeTheSpeed) {
  ReplayControls c;
  EXPECT_EQ(c.Describe(), "x1");
  EXPECT_TRUE(c.Key(SDLK_RIGHT));
  EXPECT_FALSE(c.step) << "no step while playing";
  EXPECT_TRUE(c.Key(SDLK_SPACE));
  EXPECT_TRUE(c.paused);
  EXPECT_EQ(c.Describe(), "paused");
  c.Key(SDLK_RIGHT);
  EXPECT_TRUE(c.step);
  c.Key(SDLK_SPACE);
  EXPECT_FALSE(c.paused);
  EXPECT_FALSE(c.step);
  for (int i = 0; i < 6; ++i) c.Key(SDLK_UP);
  EXPECT_EQ(c.speed, kReplayFastest);
  EXPECT_EQ(c.Describe(), "x8");
  for (int i = 0; i < 9; ++i) c.Key(SDLK_DOWN);
  EXPECT_EQ(c.speed, kReplaySlowest);
  EXPECT_EQ(c.Describe(), "x0.25");
  EXPECT_FALSE(c.Key(SDLK_a));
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
  struct Case {
    int w, h;
    float scale, cw, ch;
  };
  for (const Case c :
       {Case{1280, 720, 1, 1280, 720}, Case{2560, 1440, 2, 1280, 720}, Case{1920, 720, 1, 1920, 720},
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
