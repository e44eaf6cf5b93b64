// Frame time under the time scale, and timers on the scaled clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/Recording.h"

namespace rl::test {
namespace {

// --- Frame time ------------------------------------------------------------------------------

TEST(FrameTime, ScaledAndUnscaledTimeAndTheFrameCount) {
  HookLog log;
  World world;
  // A value no frame has, so a hook that never ran cannot pass for frame 0.
  int64_t seenFrame = -1;
  AddRecorded(world, log, "r")->Once("Update", [&](Recorder& r) { seenFrame = r.world().time().frameCount; });
  EXPECT_EQ(world.time().frameCount, 0);
  world.RunFrame(0.02f);
  EXPECT_EQ(seenFrame, 1) << "the first frame is frame 1, already during its Update";
  // The scale applies to frames run after it is set. Scaled time becomes 0.02 + 0.04 * 0.5 = 0.04
  // s, while unscaled time becomes 0.02 + 0.04 = 0.06 s.
  world.SetTimeScale(0.5f);
  world.RunFrame(0.04f);
  const Time& t = world.time();
  EXPECT_EQ(t.frameCount, 2);
  EXPECT_FLOAT_EQ(t.deltaTime, 0.02f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.04f);
  EXPECT_NEAR(t.time, 0.04, 1e-6);
  EXPECT_NEAR(t.unscaledTime, 0.06, 1e-6);
}

struct Tick {
  float dt;
  // Set before the frame it belongs to, so a scale of 0 makes that frame add nothing to the scaled
  // time.
  float scale;
};

struct ClockCase {
  const char* name;
  std::vector<Tick> ticks;
  double time;
  double unscaledTime;
  // The scaled length of the last frame alone, which is 0 when the case ends in a pause.
  float lastDeltaTime;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ScaledTime : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ScaledTime, SumsScaledAndRealFrameTimes) {
  World world;
  for (const Tick& t : GetParam().ticks) {
    world.SetTimeScale(t.scale);
    world.RunFrame(t.dt);
    // Checked after each frame, as the totals at the end could hide two errors that cancel out.
    EXPECT_FLOAT_EQ(world.time().deltaTime, t.dt * t.scale);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, t.dt);
  }
  EXPECT_NEAR(world.time().time, GetParam().time, 1e-6);
  EXPECT_NEAR(world.time().unscaledTime, GetParam().unscaledTime, 1e-6);
  EXPECT_FLOAT_EQ(world.time().deltaTime, GetParam().lastDeltaTime);
  EXPECT_EQ(world.time().frameCount, static_cast<int64_t>(GetParam().ticks.size()));
}

// PausedInTheMiddle runs four frames of 0.25 s, the middle two at scale 0: 0.5 s of scaled time
// against 1.0 s unscaled. UnevenFrames ends paused, so it has 0.01 + 0.05 = 0.06 s scaled, 0.09 s
// unscaled and a last delta of 0.
const ClockCase kClockCases[] = {
    {"RunningAtScaleOne", {{0.02f, 1}, {0.02f, 1}, {0.02f, 1}}, 0.06, 0.06, 0.02f},
    {"FrozenAtScaleZero", {{0.02f, 0}, {0.02f, 0}}, 0.0, 0.04, 0.0f},
    {"PausedInTheMiddle", {{0.25f, 1}, {0.25f, 0}, {0.25f, 0}, {0.25f, 1}}, 0.5, 1.0, 0.25f},
    {"UnevenFrames", {{0.01f, 1}, {0.05f, 1}, {0.03f, 0}}, 0.06, 0.09, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Clocks, ScaledTime, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameTime, ZeroScaleFreezesTimersAndDelayedRemovalsUntilTimeRunsAgain) {
  HookLog log;
  World world;
  Recorder* owner = AddRecorded(world, log, "owner");
  // A Ref turns false once its object is destroyed, so the test can ask about the object without
  // touching a dead pointer.
  Ref<GameObject> doomed(world.CreateObject("doomed"));
  world.Destroy(doomed.get(), 0.1f);
  bool fired = false;
  world.StartTimer(owner, 0.1f, [&] { fired = true; });

  world.RunFrame(0.05f);
  world.SetTimeScale(0.0f);
  // A hundred frozen frames add 5 s to the unscaled clock and nothing to the scaled one, which
  // stays at 0.05 s, halfway through both waits.
  for (int i = 0; i < 100; ++i) world.RunFrame(0.05f);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(doomed);
  EXPECT_NEAR(world.time().time, 0.05, 1e-9) << "scaled time stands still";
  EXPECT_EQ(world.time().deltaTime, 0.0f);
  EXPECT_NEAR(world.time().unscaledTime, 5.05, 1e-5);
  EXPECT_EQ(world.time().frameCount, 101);

  world.SetTimeScale(1.0f);
  world.RunFrame(0.04f);
  EXPECT_FALSE(fired) << "0.09 s of game time have passed";
  // Brings the scaled time to 0.05 + 0.04 + 0.01 = 0.10 s, where both the timer and the removal
  // are due.
  world.RunFrame(0.01f);
  EXPECT_TRUE(fired);
  EXPECT_FALSE(doomed);
}

TEST(FrameTime, AWaitFarShorterThanAFrameStillWaitsForTimeToRun) {
  World world;
  world.RunFrame(0.02f);
  world.SetTimeScale(0.0f);
  Ref<GameObject> doomed(world.CreateObject("doomed"));
  // The wait is so short that a due test with some tolerance for rounding could count it as over
  // at once. It still has to last until scaled time moves, so none of the ten frozen frames may
  // end it.
  world.Destroy(doomed.get(), 1e-8f);
  bool fired = false;
  world.StartTimer(nullptr, 1e-8f, [&] { fired = true; });
  for (int i = 0; i < 10; ++i) world.RunFrame(0.02f);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(doomed);
  world.SetTimeScale(1.0f);
  world.RunFrame(0.02f);
  EXPECT_TRUE(fired);
  EXPECT_FALSE(doomed);
}

TEST(FrameTime, BadFrameTimeCountsAsNoTimeWithOneErrorLine) {
  // SCOPED_TRACE adds the value to a failure message, which tells the three passes apart.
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
    // One good frame of 0.1 s is enough for the timer. That would fail had the bad value entered
    // the clock, since a NaN or an infinity stays in a sum for good.
    world.RunFrame(0.1f);
    EXPECT_TRUE(fired) << "time goes on normally afterwards";
  }
}

// --- Timers ----------------------------------------------------------------------------------

// A one-second timer fires in the frame in which the summed frame times reach one second.
struct DueCase {
  float frame;
  int firesInFrame;
};

class TimerDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(TimerDue, FiresInTheFrameTheTimeReachesItsDueTime) {
  World world;
  // Stays 0 if the timer never fires, which matches none of the cases.
  int firedIn = 0;
  world.StartTimer(nullptr, 1.0f, [&] { firedIn = static_cast<int>(world.time().frameCount); });
  // Runs five frames too many, so that a timer firing late or a second time leaves a wrong frame
  // number instead of going unnoticed.
  for (int i = 0; i < GetParam().firesInFrame + 5; ++i) world.RunFrame(GetParam().frame);
  EXPECT_EQ(firedIn, GetParam().firesInFrame);
}

// With frames of 0.3 s, three make 0.9 s and the fourth passes one second. A single frame of 2 s
// is already past it.
INSTANTIATE_TEST_SUITE_P(FrameTimes, TimerDue,
                         ::testing::Values(DueCase{0.02f, 50}, DueCase{1.0f / 60.0f, 60}, DueCase{0.1f, 10},
                                           DueCase{0.3f, 4}, DueCase{2.0f, 1}));

// Waits of a whole number of frames, timed calls and delayed removals alike, end in that frame,
// however long the wait and however long the game has run: float frame times (0.02f is a little
// under 0.02 s, 1/60.0f a little over) sum to a hair off the wait. A wait a hundredth of a frame
// longer waits for the next frame, and paused frames never count.
struct LongWaitCase {
  const char* name;
  float frame;
  double frameLength;  // the frame time as meant: 0.02f stands for 0.02 s
  int framesBefore;    // frames run before the waits start
  int pausedFrames;    // frames at time scale 0 just after the first frame of the waits
};

void PrintTo(const LongWaitCase& c, std::ostream* os) { *os << c.name; }

class LongWaits : public ::testing::TestWithParam<LongWaitCase> {};

TEST_P(LongWaits, EndInTheFrameTheyAddUpTo) {
  const LongWaitCase& c = GetParam();
  World world;
  for (int i = 0; i < c.framesBefore; ++i) world.RunFrame(c.frame);
  // Frames are counted from here, so the expected numbers do not depend on how many were run
  // before.
  const int64_t start = world.time().frameCount;

  struct Wait {
    std::string what;
    float seconds;
    int64_t expected;  // frames after the start
    // 0 means not yet: the first frame after the start is number 1. The same holds for
    // removalFrame.
    int64_t timerFrame = 0;
    Ref<GameObject> doomed{};
    int64_t removalFrame = 0;
  };
  std::vector<Wait> waits;
  for (double seconds : {0.3, 0.5, 0.7, 1.0, 2.2, 2.5, 3.0, 4.0, 4.5, 5.0, 7.3, 10.0, 30.0, 60.0}) {
    // Rounded rather than cut off, since a quotient such as 0.3 / 0.02 may come out just below 15.
    // The paused frames come on top, because each wait is longer than one frame and so spans the
    // pause: 0.3 s at 50 frames per second with 700 paused ends in frame 715.
    const int64_t frames = std::lround(seconds / c.frameLength) + c.pausedFrames;
    waits.push_back({fmt::format("{} s", seconds), static_cast<float>(seconds), frames});
    // At 50 frames per second 0.3 s becomes 0.3002 s, which frame 15 does not reach, so frame 16
    // is expected. This keeps the tolerance for rounding from growing too wide.
    waits.push_back({fmt::format("{} s and a hundredth of a frame", seconds),
                     static_cast<float>(seconds + c.frameLength / 100.0), frames + 1});
  }
  for (Wait& w : waits) {
    // Keeps a reference to an element of `waits`, so the vector must not grow once this loop has
    // begun.
    world.StartTimer(nullptr, w.seconds, [&world, &w, start] { w.timerFrame = world.time().frameCount - start; });
    w.doomed = Ref<GameObject>(world.CreateObject(w.what));
    // The same wait as the timer's, so that both mechanisms are held to the same frame.
    world.Destroy(w.doomed.get(), w.seconds);
  }

  // The last entry is the longest wait, 60 s and a hundredth of a frame. Two more frames let an
  // end that comes slightly late be recorded with its number.
  const int64_t last = waits.back().expected + 2;
  for (int64_t frame = 1; frame <= last; ++frame) {
    // Frame 1 runs normally and frames 2 to 1 + pausedFrames are frozen, so the pause falls inside
    // the waits.
    world.SetTimeScale(frame > 1 && frame <= 1 + c.pausedFrames ? 0.0f : 1.0f);
    world.RunFrame(c.frame);
    for (Wait& w : waits)
      if (!w.doomed && w.removalFrame == 0) w.removalFrame = frame;
  }
  // Compared as lists of text, so that one failure shows each wait that is off, by name and frame.
  std::vector<std::string> expected, timers, removals;
  for (const Wait& w : waits) {
    expected.push_back(fmt::format("{}: frame {}", w.what, w.expected));
    timers.push_back(fmt::format("{}: frame {}", w.what, w.timerFrame));
    removals.push_back(fmt::format("{}: frame {}", w.what, w.removalFrame));
  }
  EXPECT_EQ(timers, expected) << "timed calls";
  EXPECT_EQ(removals, expected) << "delayed removals";
}

// The frames run beforehand make up an hour: 60 * 3600 = 216000, 50 * 3600 = 180000, and likewise
// 108000 and 36000. A clock that has run that long has gathered far more rounding error.
const LongWaitCase kLongWaitCases[] = {
    {"Frames60", 1.0f / 60.0f, 1.0 / 60.0, 0, 0},
    {"Frames50", 0.02f, 0.02, 0, 0},
    {"Frames30", 1.0f / 30.0f, 1.0 / 30.0, 0, 0},
    {"Frames10", 0.1f, 0.1, 0, 0},
    {"Frames60AnHourIn", 1.0f / 60.0f, 1.0 / 60.0, 216000, 0},
    {"Frames50AnHourIn", 0.02f, 0.02, 180000, 0},
    {"Frames30AnHourIn", 1.0f / 30.0f, 1.0 / 30.0, 108000, 0},
    {"Frames10AnHourIn", 0.1f, 0.1, 36000, 0},
    {"Frames50WithAPause", 0.02f, 0.02, 0, 700},
    {"Frames60AnHourInWithAPause", 1.0f / 60.0f, 1.0 / 60.0, 216000, 700},
};

INSTANTIATE_TEST_SUITE_P(FrameTimes, LongWaits, ::testing::ValuesIn(kLongWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timers, FireInDueOrderAndStartOrderWithDelayedRemovalsAmongThem) {
  HookLog log;
  World world;
  Recorder* owner = AddRecorded(world, log, "owner");
  GameObject* doomed = world.CreateObject("doomed");
  // Drops what was logged while the owner was being set up, so the expected list begins with its
  // Start.
  log.clear();
  // Copies the text into the returned function, which runs long after the argument is gone.
  auto note = [&](std::string what) { return [&log, what] { log.push_back(what); }; };
  world.StartTimer(owner, 0.30f, note("0.30"));
  world.StartTimer(owner, 0.10f, note("0.10 first"));
  // The removal due at 0.15 s comes before this call at 0.20 s but only marks the object. It is
  // destroyed at the end of the frame, so the pointer can still be read here.
  world.StartTimer(nullptr, 0.20f, [&] { log.push_back(doomed->destroyPending() ? "0.20 sees removal" : "0.20"); });
  world.StartTimer(owner, 0.10f, note("0.10 second"));
  world.Destroy(doomed, 0.15f);
  world.StartTimer(owner, 0.0f, note("0.00"));

  // A single frame reaches past each due time, so the order can only come from the due times and,
  // for the two at 0.10 s, from the order of starting.
  world.RunFrame(0.5f);
  EXPECT_EQ(log,
            (HookLog{"owner.Start", "owner.Update", "0.00", "0.10 first", "0.10 second", "0.20 sees removal", "0.30"}));
}

TEST(Timers, RunAfterUpdateInTheFrameTheyAreDue) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  world.StartTimer(r, 0.05f, [&] { log.push_back("timer"); });
  log.clear();
  world.RunFrame(0.04f);
  // The first frame ends at 0.04 s, short of 0.05 s; the second reaches 0.08 s, and the timer
  // follows that frame's Update.
  world.RunFrame(0.04f);
  EXPECT_EQ(log, (HookLog{"r.Start", "r.Update", "r.Update", "timer"}));
}

// What happens, half a second in, to the owner of a one-second timer; another object's timer
// due at the same time runs whatever the owner's fate.
struct OwnerCase {
  const char* name;
  std::function<void(World&, Recorder& owner)> fate;
  // Whether the owner's timer is still expected to run after its fate.
  bool fires;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class TimerOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(TimerOwner, DecidesWhetherTheTimerRuns) {
  HookLog log;
  World world;
  Recorder* owner = AddRecorded(world, log, "owner");
  // Named "sibling" but made as a child of the owner. It carries a second Recorder, whose timers
  // the last case cancels by looking up child 0 and its last component.
  AddRecorded(world, log, "sibling", &owner->transform())->gameObject().AddComponent<Recorder>(log, "second");
  Recorder* other = AddRecorded(world, log, "other");
  bool fired = false;
  int otherRuns = 0;
  world.StartTimer(owner, 1.0f, [&] { fired = true; });
  world.StartTimer(other, 1.0f, [&] { ++otherRuns; });
  world.RunFrame(0.25f);
  world.RunFrame(0.25f);
  // 0.5 s have passed by now. The four frames after it lead to 1.5 s, past the due time of 1.0 s.
  GetParam().fate(world, *owner);
  for (int i = 0; i < 4; ++i) world.RunFrame(0.25f);
  EXPECT_EQ(fired, GetParam().fires);
  // Counted rather than flagged, so running twice would fail as well.
  EXPECT_EQ(otherRuns, 1);
}

// Delays count from the 0.5 s mark. A removal after 0.2 s is due at 0.7 s and takes the timer
// along, while one after 0.7 s is due at 1.2 s, by when the timer has run. Disabling the owner or
// deactivating its object does not stop a timer; destroying the behaviour or cancelling its timers
// does.
const OwnerCase kOwnerCases[] = {
    {"LivesOn", [](World&, Recorder&) {}, true},
    {"ObjectDestroyed", [](World& w, Recorder& o) { w.Destroy(&o.gameObject()); }, false},
    {"ParentDestroyed",
     [](World& w, Recorder& o) {
       GameObject* parent = w.CreateObject("parent");
       // The owner is moved under a parent that is then destroyed, so it dies as part of a tree
       // and not by a call of its own.
       o.transform().SetParent(&parent->transform());
       w.Destroy(parent);
     },
     false},
    {"OnlyTheBehaviourDestroyed", [](World& w, Recorder& o) { w.Destroy(&o); }, false},
    {"RemovedWithADelayBeforeTheDueTime", [](World& w, Recorder& o) { w.Destroy(&o.gameObject(), 0.2f); }, false},
    {"RemovedWithADelayAfterTheDueTime", [](World& w, Recorder& o) { w.Destroy(&o.gameObject(), 0.7f); }, true},
    {"Disabled", [](World&, Recorder& o) { o.SetEnabled(false); }, true},
    {"ObjectDeactivated", [](World&, Recorder& o) { o.gameObject().SetActive(false); }, true},
    {"AllItsTimersCancelled", [](World& w, Recorder& o) { w.CancelTimers(&o); }, false},
    {"AnotherBehavioursTimersCancelled",
     [](World& w, Recorder& o) { w.CancelTimers(o.transform().GetChild(0)->gameObject().components().back().get()); },
     true},
};

INSTANTIATE_TEST_SUITE_P(Fates, TimerOwner, ::testing::ValuesIn(kOwnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timers, CancelTimerStopsThatTimerOnly) {
  World world;
  std::string ran;
  TimerId a = world.StartTimer(nullptr, 0.1f, [&] { ran += 'a'; });
  TimerId b = world.StartTimer(nullptr, 0.1f, [&] { ran += 'b'; });
  TimerId c = world.StartTimer(nullptr, 0.2f, [&] { ran += 'c'; });
  EXPECT_NE(a, b);
  world.CancelTimer(b);
  // Cancelling the same timer twice, or an id that names no timer, has to do nothing.
  world.CancelTimer(b);
  world.CancelTimer(0);
  world.CancelTimer(c + 1000);  // never handed out
  // Ends at 0.15 s: a has run, b was cancelled and c is still waiting for 0.2 s.
  world.RunFrame(0.15f);
  world.CancelTimer(a);  // already ran: nothing to cancel, and no harm to later timers
  world.RunFrame(0.15f);
  EXPECT_EQ(ran, "ac");
  world.CancelTimer(c);
  // A timer started after those stale cancels still runs, which gives the final "d".
  world.StartTimer(nullptr, 0.1f, [&] { ran += 'd'; });
  world.RunFrame(0.3f);
  EXPECT_EQ(ran, "acd");
}

TEST(Timers, EarlierTimerOfAFrameCanCancelALaterOneOfTheSameFrame) {
  World world;
  std::string ran;
  // Captured by reference, because the id is known only after the first timer has been started.
  TimerId later = 0;
  world.StartTimer(nullptr, 0.1f, [&] {
    ran += 'a';
    world.CancelTimer(later);
  });
  later = world.StartTimer(nullptr, 0.2f, [&] { ran += 'b'; });
  // Both timers are due in this one frame, so a timer must be checked again just before it runs; a
  // list of due calls fixed beforehand would still run b.
  world.RunFrame(0.5f);
  EXPECT_EQ(ran, "a");
}

TEST(Timers, CancelTimersFromATimerStopsTheOwnersOtherTimersDueInTheSameFrame) {
  HookLog log;
  World world;
  Recorder* owner = AddRecorded(world, log, "owner");
  Recorder* other = AddRecorded(world, log, "other");
  std::string ran;
  world.StartTimer(other, 0.1f, [&] {
    ran += 'a';
    // Stops b, due in this same frame, and d, due only in the next, while c goes on because it
    // belongs to another owner.
    world.CancelTimers(owner);
  });
  world.StartTimer(owner, 0.2f, [&] { ran += 'b'; });
  world.StartTimer(other, 0.3f, [&] { ran += 'c'; });
  world.StartTimer(owner, 0.9f, [&] { ran += 'd'; });
  world.RunFrame(0.5f);
  world.RunFrame(0.5f);
  EXPECT_EQ(ran, "ac");
}

TEST(Timers, TimerStartedByATimerWaitsForALaterFrame) {
  World world;
  std::vector<int64_t> frames;
  // Refers to itself, so it has to be declared with its type and to stay alive until the last
  // timer has run.
  std::function<void()> chain = [&] {
    frames.push_back(world.time().frameCount);
    // A delay of zero is due at once, yet the new timer waits for the next frame. Otherwise a
    // chain without this limit would never let its frame end.
    if (frames.size() < 3) world.StartTimer(nullptr, 0.0f, chain);
  };
  world.StartTimer(nullptr, 0.0f, chain);
  // Two frames more than the chain needs, so that a fourth run would show.
  for (int i = 0; i < 5; ++i) world.RunFrame(0.02f);
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST(Timers, DelayIsCountedFromTheFrameTheTimerStarts) {
  HookLog log;
  World world;
  std::vector<int64_t> firedIn;
  AddRecorded(world, log, "starter")->On("Update", [&](Recorder& r) {
    // The Update hook runs every frame; the test on the frame count starts the timer in one of
    // them only. Frame 3 is at 0.06 s, and 0.16 s is reached in frame 8.
    if (r.world().time().frameCount == 3)
      r.world().StartTimer(&r, 0.1f, [&] { firedIn.push_back(r.world().time().frameCount); });
  });
  for (int i = 0; i < 10; ++i) world.RunFrame(0.02f);
  EXPECT_EQ(firedIn, (std::vector<int64_t>{8})) << "started at 0.06 s, due at 0.16 s";
}

}  // namespace
}  // namespace rl::test
