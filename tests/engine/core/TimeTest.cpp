// Frame time under the time scale, and timers on the scaled clock.

#include <gtest/gtest.h>

#include "CoreSupport.h"

namespace rl::coretest {
namespace {

// --- Frame time ------------------------------------------------------------------------------

struct Tick {
  // Real seconds, before the scale is applied.
  float dt;
  float scale;
};

struct ClockCase {
  const char* name;
  std::vector<Tick> ticks;
  // The sum of dt times scale over the ticks; unscaledTime is the sum of dt alone.
  double time;
  double unscaledTime;
  float lastDeltaTime;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class CoreScaledTime : public ::testing::TestWithParam<ClockCase> {};

TEST_P(CoreScaledTime, SumsScaledAndRealFrameTimes) {
  World world;
  for (const Tick& t : GetParam().ticks) {
    // Set before the frame runs, so the new scale already counts for this tick.
    world.SetTimeScale(t.scale);
    world.RunFrame(t.dt);
    EXPECT_FLOAT_EQ(world.time().deltaTime, t.dt * t.scale);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, t.dt);
  }
  EXPECT_NEAR(world.time().time, GetParam().time, 1e-6);
  EXPECT_NEAR(world.time().unscaledTime, GetParam().unscaledTime, 1e-6);
  EXPECT_FLOAT_EQ(world.time().deltaTime, GetParam().lastDeltaTime);
  EXPECT_EQ(world.time().frameCount, static_cast<int64_t>(GetParam().ticks.size()));
}

const ClockCase kClockCases[] = {
    {"RunningAtScaleOne", {{0.02f, 1}, {0.02f, 1}, {0.02f, 1}}, 0.06, 0.06, 0.02f},
    {"FrozenAtScaleZero", {{0.02f, 0}, {0.02f, 0}}, 0.0, 0.04, 0.0f},
    {"PausedInTheMiddle", {{0.25f, 1}, {0.25f, 0}, {0.25f, 0}, {0.25f, 1}}, 0.5, 1.0, 0.25f},
    {"UnevenFrames", {{0.01f, 1}, {0.05f, 1}, {0.03f, 0}}, 0.06, 0.09, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Clocks, CoreScaledTime, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreTime, ZeroScaleFreezesTimersAndDelayedRemovalsUntilTimeRunsAgain) {
  HookLog log;
  World world;
  Probe& owner = AddProbe(world, log, "owner");
  // Held by a Ref, since the test asks about the object after its removal, when a plain pointer
  // would dangle.
  Ref<GameObject> doomed(world.CreateObject("doomed"));
  world.Destroy(doomed.get(), 0.1f);
  bool fired = false;
  world.StartTimer(&owner, 0.1f, [&] { fired = true; });

  world.RunFrame(0.05f);
  world.SetTimeScale(0.0f);
  // Five real seconds go by, fifty times the delay of 0.1, so a timer or removal on the real clock
  // would show here.
  for (int i = 0; i < 100; ++i) world.RunFrame(0.05f);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(doomed);
  EXPECT_NEAR(world.time().time, 0.05, 1e-9) << "scaled time stands still";
  EXPECT_EQ(world.time().frameCount, 101);

  world.SetTimeScale(1.0f);
  world.RunFrame(0.04f);
  EXPECT_FALSE(fired) << "0.09 s of game time have passed";
  // Brings game time to 0.05 + 0.04 + 0.01 = 0.10, where both the timer and the removal are due.
  world.RunFrame(0.01f);
  EXPECT_TRUE(fired);
  EXPECT_FALSE(doomed);
}

// --- Timers ----------------------------------------------------------------------------------

TEST(CoreTimers, FireInDueOrderWithDelayedRemovalsAmongThem) {
  HookLog log;
  World world;
  Probe& owner = AddProbe(world, log, "owner");
  GameObject* doomed = world.CreateObject("doomed");
  log.clear();
  // Makes a callback that logs the given text. The text is captured by value because the parameter
  // is gone by the time the timer runs.
  auto note = [&](std::string what) { return [&log, what] { log.push_back(what); }; };
  world.StartTimer(&owner, 0.30f, note("0.30"));
  world.StartTimer(&owner, 0.10f, note("0.10 first"));
  // The removal is due at 0.15, before this timer. The plain pointer is still read here, so the
  // removal may only mark the object while the frame's timers run and has to free it later.
  world.StartTimer(nullptr, 0.20f, [&] { log.push_back(doomed->destroyPending() ? "0.20 sees removal" : "0.20"); });
  world.StartTimer(&owner, 0.10f, note("0.10 second"));
  world.Destroy(doomed, 0.15f);
  world.StartTimer(&owner, 0.0f, note("0.00"));

  // One frame makes everything due at once, so the order comes from the due times and not from the
  // frames. Timers due at the same time run in the order they were started, and even the zero
  // delay waits until after Update.
  world.RunFrame(0.5f);
  EXPECT_EQ(log, (HookLog{"owner.Start", "owner.Update", "0.00", "0.10 first", "0.10 second", "0.20 sees removal",
                          "0.30"}));
}

// What happens, half a second in, to the owner of a one-second timer.
struct OwnerCase {
  const char* name;
  // Applied between frames, at 0.5 s of game time.
  std::function<void(World&, Probe& owner)> fate;
  bool fires;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class CoreTimerOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(CoreTimerOwner, DecidesWhetherTheTimerRuns) {
  HookLog log;
  World world;
  Probe& owner = AddProbe(world, log, "owner");
  // The sibling's object gets a second probe, so its last component is a behaviour other than the
  // owner; the last case of the table cancels that one's timers.
  AddProbe(world, log, "sibling", &owner.transform()).gameObject().AddComponent<Probe>(log, "second");
  bool fired = false;
  world.StartTimer(&owner, 1.0f, [&] { fired = true; });
  world.RunFrame(0.25f);
  world.RunFrame(0.25f);
  GetParam().fate(world, owner);
  // Runs on to 1.5 s, past the due time of 1.0 and past the longest delayed removal, at 1.2.
  for (int i = 0; i < 4; ++i) world.RunFrame(0.25f);
  EXPECT_EQ(fired, GetParam().fires);
}

// Destroying or cancelling stops the timer; disabling or deactivating does not. The delays count
// from 0.5 s: 0.2 gives 0.7, before the timer's 1.0, and 0.7 gives 1.2, after it.
const OwnerCase kOwnerCases[] = {
    {"LivesOn", [](World&, Probe&) {}, true},
    {"ObjectDestroyed", [](World& w, Probe& o) { w.Destroy(&o.gameObject()); }, false},
    {"ParentDestroyed",
     [](World& w, Probe& o) {
       GameObject* parent = w.CreateObject("parent");
       // The owner becomes a child of the object destroyed next, so its own destruction is an
       // indirect one.
       o.transform().SetParent(&parent->transform());
       w.Destroy(parent);
     },
     false},
    {"OnlyTheBehaviourDestroyed", [](World& w, Probe& o) { w.Destroy(&o); }, false},
    {"RemovedWithADelayBeforeTheDueTime", [](World& w, Probe& o) { w.Destroy(&o.gameObject(), 0.2f); }, false},
    {"RemovedWithADelayAfterTheDueTime", [](World& w, Probe& o) { w.Destroy(&o.gameObject(), 0.7f); }, true},
    {"Disabled", [](World&, Probe& o) { o.SetEnabled(false); }, true},
    {"ObjectDeactivated", [](World&, Probe& o) { o.gameObject().SetActive(false); }, true},
    {"AllItsTimersCancelled", [](World& w, Probe& o) { w.CancelTimers(&o); }, false},
    {"AnotherBehavioursTimersCancelled",
     [](World& w, Probe& o) { w.CancelTimers(o.transform().GetChild(0)->gameObject().components().back().get()); },
     true},
};

INSTANTIATE_TEST_SUITE_P(Fates, CoreTimerOwner, ::testing::ValuesIn(kOwnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreTimers, CancelTimerStopsThatTimerOnly) {
  World world;
  std::string ran;
  TimerId a = world.StartTimer(nullptr, 0.1f, [&] { ran += 'a'; });
  TimerId b = world.StartTimer(nullptr, 0.1f, [&] { ran += 'b'; });
  TimerId c = world.StartTimer(nullptr, 0.2f, [&] { ran += 'c'; });
  EXPECT_NE(a, b);
  world.CancelTimer(b);
  // Cancelling twice, cancelling 0 and cancelling an unknown id must all do nothing: a and c still
  // run.
  world.CancelTimer(b);
  world.CancelTimer(0);
  world.CancelTimer(c + 1000);  // never handed out
  world.RunFrame(0.15f);
  world.CancelTimer(a);  // already ran
  world.RunFrame(0.15f);
  EXPECT_EQ(ran, "ac");
}

TEST(CoreTimers, EarlierTimerOfAFrameCanCancelALaterOneOfTheSameFrame) {
  World world;
  std::string ran;
  // Declared ahead of the first timer, whose callback reads it by reference; it gets the real id
  // before a frame runs.
  TimerId later = 0;
  world.StartTimer(nullptr, 0.1f, [&] {
    ran += 'a';
    world.CancelTimer(later);
  });
  later = world.StartTimer(nullptr, 0.2f, [&] { ran += 'b'; });
  // Both timers are due in this frame, so a cancelled timer has to be skipped even after the frame
  // has begun to run the due ones.
  world.RunFrame(0.5f);
  EXPECT_EQ(ran, "a");
}

TEST(CoreTimers, CancelTimersFromATimerStopsTheOwnersOtherTimersDueInTheSameFrame) {
  HookLog log;
  World world;
  Probe& owner = AddProbe(world, log, "owner");
  Probe& other = AddProbe(world, log, "other");
  std::string ran;
  world.StartTimer(&other, 0.1f, [&] {
    ran += 'a';
    world.CancelTimers(&owner);
  });
  world.StartTimer(&owner, 0.2f, [&] { ran += 'b'; });
  world.StartTimer(&other, 0.3f, [&] { ran += 'c'; });
  // Not due in the first frame. The second frame reaches 1.0 s and shows that the cancel also
  // covered timers due later.
  world.StartTimer(&owner, 0.9f, [&] { ran += 'd'; });
  world.RunFrame(0.5f);
  world.RunFrame(0.5f);
  EXPECT_EQ(ran, "ac");
}

TEST(CoreTimers, TimerStartedByATimerWaitsForALaterFrame) {
  World world;
  std::vector<int64_t> frames;
  // The callback names itself by reference, so this variable must outlive the frames that run it.
  std::function<void()> chain = [&] {
    frames.push_back(world.time().frameCount);
    if (frames.size() < 3) world.StartTimer(nullptr, 0.0f, chain);
  };
  world.StartTimer(nullptr, 0.0f, chain);
  for (int i = 0; i < 5; ++i) world.RunFrame(0.02f);
  // If a timer started by a timer could run in the same frame, this would read 1, 1, 1. The two
  // frames left over show that the chain ends after its third link.
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST(CoreTimers, DelayIsCountedFromTheFrameTheTimerStarts) {
  HookLog log;
  World world;
  std::vector<int64_t> firedIn;
  AddProbe(world, log, "starter").On("Update", [&](Probe& p) {
    if (p.world().time().frameCount == 3) p.world().StartTimer(&p, 0.1f, [&] {
      firedIn.push_back(p.world().time().frameCount);
    });
  });
  for (int i = 0; i < 10; ++i) world.RunFrame(0.02f);
  // Frame 3 ends its step at 3 * 0.02 = 0.06 s; a delay of 0.1 is five more frames, so the timer
  // runs in frame 8.
  EXPECT_EQ(firedIn, (std::vector<int64_t>{8})) << "started at 0.06 s, due at 0.16 s";
}

}  // namespace
}  // namespace rl::coretest
