#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/services/ServiceLoop.h"

namespace rl {
namespace {

constexpr float kFrame = 0.1f;

// Records the frame in which each posted call runs.
struct Delivered {
  std::vector<std::string> calls;
  std::function<void()> Note(World& world, std::string name) {
    return [this, &world, name] { calls.push_back(name + "@" + std::to_string(world.time().frameCount)); };
  }
};

TEST(ServiceLoop, DeliversInTheFrameLoopCountingUnscaledTimeEvenWhenFrozen) {
  World world;
  ServiceLoop loop;
  loop.Attach(world);
  Delivered d;
  world.SetTimeScale(0.0f);  // a paused game still gets its answers
  loop.Post(0.25, d.Note(world, "slow"));
  loop.Post(0.0, d.Note(world, "at-once"));
  loop.Post(0.25, d.Note(world, "slow-second"));
  EXPECT_TRUE(d.calls.empty());  // never inside the call that asked
  for (int i = 0; i < 4; ++i) world.RunFrame(kFrame);
  EXPECT_EQ(d.calls, (std::vector<std::string>{"at-once@1", "slow@3", "slow-second@3"}));
  EXPECT_EQ(loop.pending(), 0u);
}

// A wait that adds up to a whole number of frames ends in that frame, although float frame times
// (0.02f is a little under 0.02 s) sum to a hair less; one that does not waits for the next frame.
struct WaitCase {
  float frame;
  int framesBefore;  // frames run before the call is posted
  double wait;
  int64_t deliveredAfter;  // frames after the post
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.wait << " s at frames of " << c.frame << " s, posted after " << c.framesBefore << " frames";
}

class FrameWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(FrameWaits, EndInTheFrameTheyAddUpTo) {
  const WaitCase& c = GetParam();
  World world;
  ServiceLoop loop;
  loop.Attach(world);
  for (int i = 0; i < c.framesBefore; ++i) world.RunFrame(c.frame);
  int64_t at = -1;
  loop.Post(c.wait, [&] { at = world.time().frameCount - c.framesBefore; });
  for (int64_t i = 0; i < c.deliveredAfter + 2 && at < 0; ++i) world.RunFrame(c.frame);
  EXPECT_EQ(at, c.deliveredAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameWaits,
                         ::testing::Values(WaitCase{0.02f, 0, 0.5, 25}, WaitCase{0.02f, 0, 3.0, 150},
                                           WaitCase{0.02f, 90000, 0.5, 25},  // half an hour in
                                           WaitCase{0.02f, 0, 120.0, 6000}, WaitCase{0.02f, 0, 0.50001, 26},
                                           WaitCase{1.0f / 60.0f, 0, 0.5, 30}, WaitCase{0.1f, 0, 0.25, 3},
                                           WaitCase{0.02f, 0, 0.0, 1}));

TEST(ServiceLoop, WhatACallbackPostsWaitsForTheNextFrame) {
  World world;
  ServiceLoop loop;
  loop.Attach(world);
  Delivered d;
  loop.Post(0.0, [&] {
    d.calls.push_back("first@" + std::to_string(world.time().frameCount));
    loop.Post(0.0, d.Note(world, "chained"));
  });
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  EXPECT_EQ(d.calls, (std::vector<std::string>{"first@1", "chained@2"}));
}

// Answers arrive after the frame's input and before Start and Update: a behaviour reads them in
// the frame they arrive.
struct Reader : Behaviour {
  std::vector<std::string>* log = nullptr;
  void Start() override { log->push_back("Start"); }
  void Update() override { log->push_back("Update"); }
};

struct Input : FrameHooks {
  std::vector<std::string>* log = nullptr;
  void SampleInput(World&) override { log->push_back("input"); }
};

TEST(ServiceLoop, RunsAfterInputAndBeforeStartAndUpdate) {
  std::vector<std::string> log;
  World world;
  ServiceLoop loop;
  loop.Attach(world);
  world.CreateObject("reader")->AddComponent<Reader>()->log = &log;
  Input input;
  input.log = &log;
  loop.Post(0.0, [&] { log.push_back("answer"); });
  world.RunFrame(kFrame, &input);
  EXPECT_EQ(log, (std::vector<std::string>{"input", "answer", "Start", "Update"}));
}

TEST(ServiceLoop, DetachedLoopDeliversNothing) {
  World world;
  Delivered d;
  {
    ServiceLoop loop;
    loop.Attach(world);
    loop.Post(0.0, d.Note(world, "never"));
  }  // detaches itself
  world.RunFrame(kFrame);
  EXPECT_TRUE(d.calls.empty());
}

}  // namespace
}  // namespace rl
