/*
 * Runs small worlds frame by frame and compares the lines written to a HookLog with the exact
 * order expected. Systems, recorders and collision hooks in a test mostly share one log, so their
 * relative order is checked as well as their presence. The cases cover which systems a world
 * steps, what a system of one component kind hears, how hooks wait while a system steps, and when
 * reported contacts are dispatched. The log has to outlive what writes to it, and a system has to
 * outlive the world or be removed from it first, because destroying a world still reports its
 * objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/World.h"
#include "support/Logs.h"
#include "support/Recording.h"

namespace rl {
namespace {
using test::AddRecorded;
using test::HookLog;
using test::RecordingSystem;

TEST(Systems, ARemovedSystemIsNeitherSteppedNorToldOfDeaths) {
  HookLog log;
  RecordingSystem kept(log, "kept");
  // Held by pointer so that the world can be destroyed before the final check, which then includes
  // what its destruction reports.
  auto world = std::make_unique<World>();
  {
    RecordingSystem gone(log, "gone");
    world->AddSystem(SystemPhase::Physics, &kept);
    world->AddSystem(SystemPhase::Animation, &gone);
    world->RunFrame(0.02f);
    world->RemoveSystem(&gone);
  }  // `gone` dies before the world: the world must not reach it again
  GameObject* o = world->CreateObject("Crate");
  // Destruction waits for the end of the frame, so "kept.Step" comes before
  // "kept.Destroyed(Crate)" in the next frame.
  world->Destroy(o);
  world->RunFrame(0.02f);
  world->CreateObject("Left");
  // "Left" was never destroyed explicitly; the world's own destruction reports it to the system
  // still registered.
  world.reset();
  EXPECT_EQ(log, (HookLog{"kept.Step", "gone.Step", "kept.Step", "kept.Destroyed(Crate)", "kept.Destroyed(Left)"}));
}

// Each system has one of 32 slots: one more is refused with a line and never stepped, until a
// slot is free again.
TEST(Systems, AWorldTakesThirtyTwoSystemsAtATime) {
  test::CapturedLog captured;
  HookLog log;
  std::vector<std::unique_ptr<RecordingSystem>> systems;
  // Thirty-three systems, "s0" to "s32": the last is the one too many.
  for (int i = 0; i < 33; ++i) systems.push_back(std::make_unique<RecordingSystem>(log, fmt::format("s{}", i)));
  World world;
  for (auto& s : systems) world.AddSystem(SystemPhase::Render, s.get());
  EXPECT_EQ(captured.errorLines(),
            (std::vector<std::string>{"a world takes at most 32 systems; one more is not added"}));
  world.RunFrame(0.02f);
  EXPECT_EQ(log.size(), 32u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s32.Step"), 0);
  // Removing "s0" frees one slot, so the same "s32" that was refused before can now be added.
  world.RemoveSystem(systems[0].get());
  world.AddSystem(SystemPhase::Render, systems[32].get());
  log.clear();
  world.RunFrame(0.02f);
  EXPECT_EQ(log.size(), 32u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "s32.Step"), 1) << "the freed slot took it";
  EXPECT_EQ(std::count(log.begin(), log.end(), "s0.Step"), 0);
  // Still the one line from the first refusal: the second attempt for "s32" logs nothing.
  EXPECT_EQ(captured.errors(), 1u);
  // This also names "s0", removed earlier, so removing a system that is not registered has to be
  // harmless.
  for (auto& s : systems) world.RemoveSystem(s.get());
}

// --- Systems of a component kind ------------------------------------------------------------------

// A data component: no hooks, its system does the work.
struct Body : Component {
  // The default shows up in the log as 1, so an event that prints 1 was heard before a test set
  // the field.
  float mass = 1.0f;
};
// Derived from Body, to show that a system for Body hears of derived kinds too.
struct HeavyBody : Body {};
struct Label : Component {};

// Logs what it hears as "<event>(<object>,<mass>)"; the mass shows whether the fields were set.
class BodySystem : public ComponentSystem<Body> {
 public:
  explicit BodySystem(HookLog& log) : log_(log) {}
  void Step(World&, float) override {
    std::vector<std::string> names;
    for (Body* b : enabledComponents()) names.push_back(b->gameObject().name());
    // Sorted by name so that the expected line does not depend on the order in which the system
    // keeps its components.
    std::sort(names.begin(), names.end());
    log_.push_back("step " + fmt::format("{}", fmt::join(names, ",")));
  }

 private:
  void OnAdded(Body& b) override { Write("added", b); }
  void OnEnabled(Body& b) override { Write("enabled", b); }
  void OnDisabled(Body& b) override { Write("disabled", b); }
  void OnRemoved(Body& b) override { Write("removed", b); }
  void Write(const char* event, Body& b) {
    log_.push_back(fmt::format("{}({},{})", event, b.gameObject().name(), b.mass));
  }

  HookLog& log_;
};

TEST(ComponentSystems, HearOfTheirOwnKindAddedEnabledDisabledAndRemoved) {
  HookLog log;
  BodySystem bodies(log);
  World world;
  world.AddSystem(SystemPhase::Physics, &bodies);
  GameObject* crate = world.CreateObject("crate");
  crate->AddComponent<Body>();
  crate->AddComponent<Label>();  // not the system's kind: never heard of
  GameObject* tank = world.CreateObject("tank");
  // The hooks run inside AddComponent, before the assignment, so the log shows tank with mass 1
  // here and with 2 in later events.
  tank->AddComponent<HeavyBody>()->mass = 2.0f;
  world.RunFrame(0.02f);
  EXPECT_EQ(log,
            (HookLog{"added(crate,1)", "enabled(crate,1)", "added(tank,1)", "enabled(tank,1)", "step crate,tank"}));

  log.clear();
  crate->GetComponent<Body>()->SetEnabled(false);
  // Deactivating the object reaches its components as "disabled", just as switching off the
  // component itself does for crate. With neither left, the step lists no names.
  tank->SetActive(false);
  world.RunFrame(0.02f);
  tank->SetActive(true);
  // Crate's Body is already disabled, so its removal gives "removed" alone, without a second
  // "disabled".
  world.Destroy(crate);
  world.RunFrame(0.02f);
  EXPECT_EQ(log, (HookLog{"disabled(crate,1)", "disabled(tank,2)", "step ", "enabled(tank,2)", "step tank",
                          "removed(crate,1)"}));

  log.clear();
  // Destroying only the component, while it is enabled: it still takes part in this frame's step,
  // then gives "disabled" followed by "removed" at the end of the frame.
  world.Destroy(tank->GetComponent<Body>());
  world.RunFrame(0.02f);
  EXPECT_EQ(log, (HookLog{"step tank", "disabled(tank,2)", "removed(tank,2)"}));
  EXPECT_TRUE(bodies.enabledComponents().empty());
}

TEST(ComponentSystems, HearOfABuiltTreeOnceItIsCompleteWithItsFieldsSet) {
  HookLog log;
  BodySystem bodies(log);
  World world;
  world.AddSystem(SystemPhase::Physics, &bodies);
  // Between BeginBuild and EndBuild "added" is still heard at once, with the default mass 1, but
  // "enabled" is held back until EndBuild and so sees the mass of 5.
  world.BeginBuild();
  GameObject* o = world.CreateObject("built");
  Body* b = o->AddComponent<Body>();
  b->mass = 5.0f;  // as the loader sets fields after adding
  EXPECT_EQ(log, (HookLog{"added(built,1)"}));
  world.EndBuild();
  EXPECT_EQ(log, (HookLog{"added(built,1)", "enabled(built,5)"}));
}

TEST(ComponentSystems, ASystemAddedLateHearsOfTheComponentsAlreadyThere) {
  HookLog log;
  World world;
  world.CreateObject("awake")->AddComponent<Body>();
  GameObject* asleep = world.CreateObject("asleep");
  // Deactivated before it gets its Body, so that Body has never been enabled when the system
  // arrives and is reported as "added" only.
  asleep->SetActive(false);
  asleep->AddComponent<Body>();
  BodySystem bodies(log);
  world.AddSystem(SystemPhase::Physics, &bodies);
  EXPECT_EQ(log, (HookLog{"added(awake,1)", "enabled(awake,1)", "added(asleep,1)"}));
  asleep->SetActive(true);
  EXPECT_EQ(log.back(), "enabled(asleep,1)");
  // `bodies` is declared after the world and is destroyed before it, so it has to be removed
  // before the test ends.
  world.RemoveSystem(&bodies);
  world.Destroy(asleep);
  world.RunFrame(0.02f);
  EXPECT_EQ(log.back(), "enabled(asleep,1)") << "a removed system hears nothing more";
}

TEST(ComponentSystems, DataComponentsStayOutOfTheUpdateList) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("mixed");
  o->AddComponent<Body>();
  o->AddComponent<test::Recorder>(log, "mixed");
  o->AddComponent<Label>();
  // components() keeps the order of adding: Body at 0, Recorder at 1, Label at 2.
  EXPECT_FALSE(o->components()[0]->isBehaviour());
  EXPECT_TRUE(o->components()[1]->isBehaviour());
  world.RunFrame(0.02f);
  EXPECT_EQ(test::Only(log, "Update"), (HookLog{"mixed.Update"}));
  EXPECT_EQ(world.FindObjectOfType<Label>(), o->components()[2].get()) << "data components are still found";
}

// --- The locked step ----------------------------------------------------------------------------

class ScriptedSystem : public WorldSystem {
 public:
  explicit ScriptedSystem(HookLog& log) : log_(log) {}
  std::function<void(World&)> onStep;  // runs in the next step only
  void Step(World& world, float) override {
    log_.push_back(world.locked() ? "step (locked)" : "step (not locked)");
    // The function is taken out of onStep before it is called, so it runs once and later steps
    // find nothing to run.
    if (auto fn = std::exchange(onStep, nullptr)) fn(world);
    log_.push_back("step done");
  }

 private:
  HookLog& log_;
};

TEST(LockedStep, WhatAStepMakesOrSwitchesWakesOrSleepsAfterIt) {
  HookLog log;
  ScriptedSystem system(log);
  BodySystem bodies(log);
  World world;
  world.AddSystem(SystemPhase::Physics, &system);
  test::Recorder* sleeper = AddRecorded(world, log, "sleeper");
  test::Recorder* muted = AddRecorded(world, log, "muted");
  world.RunFrame(0.02f);
  // Added in a later phase than `system`, so its "step made" shows that the held-back hooks run
  // between the two steps of one frame, not at the frame's end.
  world.AddSystem(SystemPhase::Animation, &bodies);
  system.onStep = [&](World& w) {
    test::Recorder* made = AddRecorded(w, log, "made");
    made->gameObject().AddComponent<Body>();
    sleeper->gameObject().SetActive(false);
    muted->SetEnabled(false);
    // The order expected for muted is OnDisable right after the step, from SetEnabled, and
    // OnDestroy only at the end of the frame.
    w.Destroy(&muted->gameObject());
    EXPECT_FALSE(sleeper->gameObject().activeInHierarchy()) << "the flag changes at once, the hooks wait";
  };
  log.clear();
  world.RunFrame(0.02f);
  // "made" starts in the next frame; "muted" dies at the end of this one.
  EXPECT_EQ(log, (HookLog{"step (locked)", "step done", "added(made,1)", "sleeper.OnDisable", "muted.OnDisable",
                          "made.Awake", "made.OnEnable", "enabled(made,1)", "step made", "muted.OnDestroy"}));
}

// --- Contacts ---------------------------------------------------------------------------------

struct Toucher : Behaviour {
  explicit Toucher(HookLog& l) : log(l) {}
  void OnCollisionEnter(const Collision& c) override {
    // Logs only the x part of the velocity; the contacts below put their whole velocity there.
    log.push_back(fmt::format("{} hit by {} n=({},{},{}) v={}", gameObject().name(), c.gameObject->name(), c.normal.x,
                              c.normal.y, c.normal.z, c.relativeVelocity.x));
  }
  HookLog& log;
};

TEST(Contacts, BothObjectsHearOfEachContactInSceneOrderOfThePairs) {
  HookLog log;
  ScriptedSystem system(log);
  World world;
  world.AddSystem(SystemPhase::Physics, &system);
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  GameObject* c = world.CreateObject("c");
  for (GameObject* o : {a, b, c}) o->AddComponent<Toucher>(log);
  world.RunFrame(0.02f);
  system.onStep = [&](World& w) {
    // Reported first but dispatched last, because b and c come after a and b in the scene. For
    // each contact the first object named hears the values as given, the second hears them
    // negated: c gets n=(0,1,0) v=3, b gets n=(-0,-1,-0) v=-3. Negating a zero prints as -0.
    w.ReportCollision(*c, *b, Contact{Vec3(0), Vec3(0, 1, 0), Vec3(3, 0, 0)});
    w.ReportCollision(*b, *a, Contact{Vec3(0), Vec3(1, 0, 0), Vec3(1, 0, 0)});
    w.ReportCollision(*a, *b, Contact{Vec3(0), Vec3(0, 0, 1), Vec3(2, 0, 0)});
    // The one entry is "step (locked)", written just before this function was called.
    EXPECT_EQ(log.size(), 1u) << "nothing is dispatched during the step";
  };
  log.clear();
  world.RunFrame(0.02f);
  EXPECT_EQ(log, (HookLog{"step (locked)", "step done",
                          // (a, b) first, its two contacts in the order reported
                          "b hit by a n=(1,0,0) v=1", "a hit by b n=(-1,-0,-0) v=-1", "a hit by b n=(0,0,1) v=2",
                          "b hit by a n=(-0,-0,-1) v=-2",
                          // then (b, c)
                          "c hit by b n=(0,1,0) v=3", "b hit by c n=(-0,-1,-0) v=-3"}));
}

TEST(Contacts, AnObjectDeletedBeforeTheDispatchTakesItsContactsAlong) {
  // Two logs: the recorder's hooks go to `hooks`, so `log` holds collisions alone and can be
  // checked for being empty.
  HookLog log, hooks;
  World world;
  test::Recorder* a = AddRecorded(world, hooks, "a");
  a->gameObject().AddComponent<Toucher>(log);
  GameObject* b = world.CreateObject("b");
  // Reported outside a step, in an Update: dispatched at the next frame's phase 4, by when `b`,
  // destroyed at the end of this frame, is gone.
  a->Once("Update", [&](test::Recorder& r) {
    r.world().ReportCollision(r.gameObject(), *b, Contact{});
    r.world().Destroy(b);
  });
  world.RunFrame(0.02f);
  world.RunFrame(0.02f);
  EXPECT_TRUE(log.empty());
  // Reported outside a step with both alive: dispatched at the next frame's phase 4.
  GameObject* c = world.CreateObject("c");
  // Only a has a Toucher, so one line is expected. It is the first object named, so its zero
  // normal is not negated and prints without minus signs.
  world.ReportCollision(a->gameObject(), *c, Contact{});
  EXPECT_TRUE(log.empty());
  world.RunFrame(0.02f);
  EXPECT_EQ(log, (HookLog{"a hit by c n=(0,0,0) v=0"}));
}

}  // namespace
}  // namespace rl
