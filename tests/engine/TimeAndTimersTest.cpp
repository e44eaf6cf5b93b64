// Frame time, the time scale, and timers.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"

namespace rl::test {
namespace {

TEST(FrameTime, ScaledAndUnscaledTimeAndTheFrameCount) {
  HookLog log;
  World world;
  // No frame has this number, so the value also shows whether Update ran at all.
  int64_t seenFrame = -1;
  AddRecorded(world, log, "r")->Once("Update", [&](Recorder& r) { seenFrame = r.world().time().frameCount; });
  EXPECT_EQ(world.time().frameCount, 0);
  world.RunFrame(0.02f);
  EXPECT_EQ(seenFrame, 1) << "the first frame is frame 1, already during its Update";
  world.SetTimeScale(0.5f);
  world.RunFrame(0.04f);
  const Time& t = world.time();
  EXPECT_EQ(t.frameCount, 2);
  EXPECT_FLOAT_EQ(t.deltaTime, 0.02f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.04f);
  // Scaled time is 0.02 + 0.04 * 0.5 = 0.04, while unscaled time is 0.02 + 0.04 = 0.06.
  EXPECT_NEAR(t.time, 0.04, 1e-6);
  EXPECT_NEAR(t.unscaledTime, 0.06, 1e-6);
}

TEST(FrameTime, ZeroScaleFreezesTimeTimersAndDelayedRemovals) {
  HookLog log;
  World world;
  Recorder* owner = AddRecorded(world, log, "owner");
  GameObject* doomed = world.CreateObject("doomed");
  bool fired = false;
  world.StartTimer(owner, 0.1f, [&] { fired = true; });
  world.Destroy(doomed, 0.1f);
  world.SetTimeScale(0.0f);
  // This passes 2 s of unscaled time, twenty times the delay of the timer and of the removal.
  for (int i = 0; i < 100; ++i) world.RunFrame(0.02f);
  EXPECT_FALSE(fired);
  EXPECT_EQ(world.Find("doomed"), doomed);
  EXPECT_EQ(world.time().time, 0.0);
  EXPECT_EQ(world.time().deltaTime, 0.0f);
  EXPECT_NEAR(world.time().unscaledTime, 2.0, 1e-5);
  EXPECT_EQ(world.time().frameCount, 100);

  world.SetTimeScale(1.0f);
  // Five frames of 0.02 s make up the 0.1 s that both were waiting for, so the delay starts
  // counting only once time moves again.
  for (int i = 0; i < 5; ++i) world.RunFrame(0.02f);
  EXPECT_TRUE(fired);
  EXPECT_EQ(world.Find("doomed"), nullptr);
}

TEST(FrameTime, BadFrameTimeCountsAsNoTimeWithOneErrorLine) {
  // A NaN would stay in every sum it enters, and an infinite step would make every timer due at
  // once, so neither may reach the clock.
  for (float bad : {-0.5f, NAN, INFINITY}) {
    SCOPED_TRACE(bad);
    World world;
    CapturedLog captured;
    bool fired = false;
    world.StartTimer(nullptr, 0.1f, [&] { fired = true; });
    world.RunFrame(bad);
    EXPECT_EQ(world.time().time, 0.0);
    EXPECT_EQ(world.time().unscaledTime, 0.0);
    EXPECT_EQ(captured.errors(), 1u);
    EXPECT_FALSE(fired);
    // This frame alone covers the full 0.1 s delay, so the timer fires only if the bad frame left
    // the clock intact.
    world.RunFrame(0.1f);
    EXPECT_TRUE(fired) << "time goes on normally afterwards";
  }
}

// A one-second timer fires in the frame in which the summed frame times reach one second.
struct DueCase {
  float frame;
  // Counted from 1, like frameCount.
  int firesInFrame;
};

class TimerDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(TimerDue, FiresInTheFrameTheTimeReachesItsDueTime) {
  World world;
  int firedIn = 0;
  world.StartTimer(nullptr, 1.0f, [&] { firedIn = static_cast<int>(world.time().frameCount); });
  // The extra frames let a late timer record its actual frame instead of leaving firedIn at 0.
  for (int i = 0; i < GetParam().firesInFrame + 5; ++i) world.RunFrame(GetParam().frame);
  EXPECT_EQ(firedIn, GetParam().firesInFrame);
}

// As a float, 0.02f is slightly less than 0.02, so fifty of them come to just under one second,
// yet the timer must fire in frame 50. With 0.3 s frames, three give 0.9 and the fourth passes the
// mark at 1.2.
INSTANTIATE_TEST_SUITE_P(FrameTimes, TimerDue,
                         ::testing::Values(DueCase{0.02f, 50}, DueCase{1.0f / 60.0f, 60}, DueCase{0.1f, 10},
                                           DueCase{0.3f, 4}, DueCase{2.0f, 1}));

TEST(Timers, FireInDueTimeOrderAndInStartOrderWhenDueTogether) {
  World world;
  std::vector<std::string> fired;
  // The name is captured by copy because the timer runs after this call has returned.
  auto add = [&](float s, std::string name) { world.StartTimer(nullptr, s, [&fired, name] { fired.push_back(name); }); };
  add(0.3f, "c");
  add(0.1f, "a");
  add(0.2f, "b1");
  add(0.2f, "b2");
  add(0.0f, "now");
  // One long frame makes all five due together, so the order can come only from due times and, for
  // b1 and b2, from the order of starting.
  world.RunFrame(0.5f);
  EXPECT_EQ(fired, (std::vector<std::string>{"now", "a", "b1", "b2", "c"}));
}

TEST(Timers, RunAfterUpdateInTheFrameTheyAreDue) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  world.StartTimer(r, 0.05f, [&] { log.push_back("timer"); });
  // Drops what adding the recorder logged, leaving only the hooks of the two frames.
  log.clear();
  world.RunFrame(0.04f);
  // The clock goes from 0.04 to 0.08 s and passes the due time of 0.05 in this second frame.
  world.RunFrame(0.04f);
  EXPECT_EQ(log, (HookLog{"r.Start", "r.Update", "r.Update", "timer"}));
}

// How a timer's owner goes before the timer is due; the timer must never run.
struct OwnerCase {
  const char* name;
  // Called after one frame, at 0.1 s, while both timers still have 0.4 s to go.
  std::function<void(World&, Recorder&)> end;
};

class TimerOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(TimerOwner, TimerDiesWithItsOwner) {
  HookLog log;
  World world;
  Recorder* owner = AddRecorded(world, log, "owner");
  Recorder* other = AddRecorded(world, log, "other");
  int ownerRuns = 0, otherRuns = 0;
  world.StartTimer(owner, 0.5f, [&] { ++ownerRuns; });
  // The control: a timer with the same delay but another owner must still run, exactly once.
  world.StartTimer(other, 0.5f, [&] { ++otherRuns; });
  world.RunFrame(0.1f);
  GetParam().end(world, *owner);
  for (int i = 0; i < 10; ++i) world.RunFrame(0.1f);
  EXPECT_EQ(ownerRuns, 0);
  EXPECT_EQ(otherRuns, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TimerOwner,
    ::testing::Values(OwnerCase{"ObjectDestroyed", [](World& w, Recorder& r) { w.Destroy(&r.gameObject()); }},
                      OwnerCase{"BehaviourDestroyed", [](World& w, Recorder& r) { w.Destroy(&r); }},
                      OwnerCase{"ParentDestroyed",
                                [](World& w, Recorder& r) {
                                  // The owner is never named in the Destroy call and goes only as
                                  // a child of the destroyed parent.
                                  GameObject* parent = w.CreateObject("parent");
                                  r.transform().SetParent(&parent->transform());
                                  w.Destroy(parent);
                                }},
                      OwnerCase{"ObjectDestroyedLater", [](World& w, Recorder& r) { w.Destroy(&r.gameObject(), 0.2f); }},
                      OwnerCase{"AllItsTimersCancelled", [](World& w, Recorder& r) { w.CancelTimers(&r); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Timers, CancelTimerStopsOnlyThatTimer) {
  World world;
  std::vector<std::string> fired;
  TimerId a = world.StartTimer(nullptr, 0.1f, [&] { fired.push_back("a"); });
  world.StartTimer(nullptr, 0.1f, [&] { fired.push_back("b"); });
  TimerId c = world.StartTimer(nullptr, 0.2f, [&] { fired.push_back("c"); });
  world.CancelTimer(a);
  // Cancelling twice, or with an id that belongs to no waiting timer, must leave b and c alone.
  world.CancelTimer(a);
  world.CancelTimer(0);
  world.CancelTimer(9999);
  world.RunFrame(0.3f);
  EXPECT_EQ(fired, (std::vector<std::string>{"b", "c"}));
  world.CancelTimer(c);  // already run: nothing to cancel, and no harm to later timers
  world.StartTimer(nullptr, 0.1f, [&] { fired.push_back("d"); });
  world.RunFrame(0.3f);
  EXPECT_EQ(fired, (std::vector<std::string>{"b", "c", "d"}));
}

TEST(Timers, TimerCancelledByAnEarlierTimerOfTheSameFrameDoesNotRun) {
  World world;
  std::vector<std::string> fired;
  // Declared ahead of the first timer because its callback reads the variable by reference. The
  // real id is stored below, before the frame runs.
  TimerId second = 0;
  world.StartTimer(nullptr, 0.1f, [&] {
    fired.push_back("first");
    world.CancelTimer(second);
  });
  second = world.StartTimer(nullptr, 0.2f, [&] { fired.push_back("second"); });
  // Both timers are due in this frame, so the cancellation has to take effect between two
  // callbacks of the same pass.
  world.RunFrame(0.5f);
  EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
}

TEST(Timers, TimerStartedByATimerWaitsForALaterFrame) {
  World world;
  std::vector<int64_t> frames;
  // Needs a named std::function, since the callback passes itself to StartTimer.
  std::function<void()> chain = [&] {
    frames.push_back(world.time().frameCount);
    // A zero delay is due at once, so without the wait for a later frame all three entries would
    // read frame 1.
    if (frames.size() < 3) world.StartTimer(nullptr, 0.0f, chain);
  };
  world.StartTimer(nullptr, 0.0f, chain);
  for (int i = 0; i < 5; ++i) world.RunFrame(0.02f);
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST(Timers, TimerStartedInUpdateCountsFromThatFrame) {
  HookLog log;
  World world;
  int64_t firedIn = 0;
  AddRecorded(world, log, "r")->Once("Update", [&](Recorder& r) {
    // The clock already includes the current frame's 0.05 s when Update runs. Counting from the
    // time before that frame would make the timer due at 0.10 s, in frame 2.
    r.world().StartTimer(&r, 0.1f, [&] { firedIn = world.time().frameCount; });
  });
  for (int i = 0; i < 10; ++i) world.RunFrame(0.05f);
  EXPECT_EQ(firedIn, 3) << "started at 0.05 s, due at 0.15 s";
}

}  // namespace
}  // namespace rl::test
