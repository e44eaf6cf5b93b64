// Life-cycle hooks and the order of one frame's phases.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace rl::test {
namespace {

// Pins down which life-cycle hooks run, in what order and in which phase of a frame, for creation,
// toggling, builds and destruction. Recorders append each hook to one shared HookLog, and a test
// clears that log after its setup so that the comparison covers just the step of interest. Awake
// and OnEnable run inside the creating or activating call unless a build is open, Start and Update
// run in RunFrame, and removal comes at the end of the frame. The log is declared before the world
// because the recorders keep a reference to it.
constexpr float kFrame = 0.02f;

TEST(Lifecycle, ObjectCreatedActiveWakesAtOnceAndStartsBeforeItsFirstUpdate) {
  HookLog log;
  World world;
  AddRecorded(world, log, "a");
  EXPECT_EQ(log, (HookLog{"a.Awake", "a.OnEnable"}));
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"a.Start", "a.Update"}));
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"a.Update"}));
}

// The child's own flag stays on throughout; the inactive parent alone keeps it asleep. Activating
// the parent wakes the child inside that call, and Start still waits for the next frame.
TEST(Lifecycle, InactiveObjectWakesOnlyAtItsFirstActivation) {
  HookLog log;
  World world;
  GameObject* parent = world.CreateObject("parent");
  parent->SetActive(false);
  AddRecorded(world, log, "child", &parent->transform());
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  EXPECT_TRUE(log.empty()) << "nothing of an inactive object runs";

  parent->SetActive(true);
  EXPECT_EQ(log, (HookLog{"child.Awake", "child.OnEnable"}));
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"child.Start", "child.Update"}));
}

// A parent "p" with a child "c", both recorded, awake and started; each case changes their
// state and lists the hooks that must follow.
struct Pair {
  // Used by the reparenting case, which creates another object.
  World& world;
  Recorder* p;
  Recorder* c;
};

// `act` runs against an empty log, so `expected` is the full list of hooks it may cause, in order.
struct ToggleCase {
  const char* name;
  std::function<void(Pair&)> act;
  HookLog expected;
};

class Toggles : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(Toggles, OnEnableAndOnDisableComeInPairs) {
  HookLog log;
  World world;
  Pair pair{world, AddRecorded(world, log, "p"), nullptr};
  pair.c = AddRecorded(world, log, "c", &pair.p->transform());
  // Gets Start out of the way, so that one seen later would be a second one.
  world.RunFrame(kFrame);
  log.clear();

  GetParam().act(pair);
  EXPECT_EQ(log, GetParam().expected);

  // Whatever happened, a later frame never starts either of them again.
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_TRUE(Only(log, "Start").empty());
}

GameObject& O(Recorder* r) { return r->gameObject(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Toggles,
    ::testing::Values(
        ToggleCase{"DeactivateThenActivate",
                   [](Pair& x) {
                     // Both hooks run inside the calls; no frame passes between them.
                     O(x.c).SetActive(false);
                     O(x.c).SetActive(true);
                   },
                   {"c.OnDisable", "c.OnEnable"}},
        ToggleCase{"DisableThenEnableTheBehaviour",
                   [](Pair& x) {
                     x.c->SetEnabled(false);
                     x.c->SetEnabled(true);
                   },
                   {"c.OnDisable", "c.OnEnable"}},
        ToggleCase{"RepeatedCallsChangeNothing",
                   [](Pair& x) {
                     // Only changes to the combined state, active and enabled, cause hooks. The
                     // first call gives OnDisable. Disabling the behaviour while its object is
                     // inactive is silent, and so is activating the object while the behaviour is
                     // disabled. The first SetEnabled(true) gives OnEnable and the second changes
                     // nothing.
                     O(x.c).SetActive(false);
                     O(x.c).SetActive(false);
                     x.c->SetEnabled(false);
                     O(x.c).SetActive(true);
                     x.c->SetEnabled(true);
                     x.c->SetEnabled(true);
                   },
                   {"c.OnDisable", "c.OnEnable"}},
        ToggleCase{"ParentDeactivationReachesTheChild",
                   [](Pair& x) {
                     // The parent comes before the child in both directions.
                     O(x.p).SetActive(false);
                     O(x.p).SetActive(true);
                   },
                   {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
        ToggleCase{"InactiveChildStaysQuietUnderAnActivatedParent",
                   [](Pair& x) {
                     // The child's own flag stays off, so the parent's round trip reaches only the
                     // parent.
                     O(x.c).SetActive(false);
                     O(x.p).SetActive(false);
                     O(x.p).SetActive(true);
                   },
                   {"c.OnDisable", "p.OnDisable", "p.OnEnable"}},
        ToggleCase{"DisabledBehaviourOnAReactivatedObject",
                   [](Pair& x) {
                     // Disabling the behaviour already gave OnDisable, so the object's round trip
                     // adds nothing and OnEnable waits for the last call.
                     x.c->SetEnabled(false);
                     O(x.c).SetActive(false);
                     O(x.c).SetActive(true);
                     x.c->SetEnabled(true);
                   },
                   {"c.OnDisable", "c.OnEnable"}},
        ToggleCase{"ReparentedUnderAnInactiveObject",
                   [](Pair& x) {
                     // Moving under an inactive object counts as a deactivation and moving back as
                     // an activation. The shelf has no recorder and adds no lines of its own.
                     GameObject* shelf = x.world.CreateObject("shelf");
                     shelf->SetActive(false);
                     O(x.c).transform().SetParent(&shelf->transform());
                     O(x.c).transform().SetParent(&O(x.p).transform());
                   },
                   {"c.OnDisable", "c.OnEnable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, AwakeRunsForADisabledBehaviourButOnEnableAndStartWaitForEnabling) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  // Keeps the behaviour asleep until it has been disabled; on an active object AddComponent would
  // run Awake and OnEnable at once.
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>(log, "r");
  r->SetEnabled(false);
  o->SetActive(true);
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"r.Awake"}));
  log.clear();
  // OnEnable follows inside this call, Start and Update in the next frame.
  r->SetEnabled(true);
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"r.OnEnable", "r.Start", "r.Update"}));
}

TEST(Lifecycle, StartRunsOnceWhateverHappensBeforeAndAfterIt) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  // Toggles before the first frame must neither use up the pending Start nor add a second one.
  r->SetEnabled(false);
  r->SetEnabled(true);
  r->gameObject().SetActive(false);
  world.RunFrame(kFrame);
  EXPECT_TRUE(Only(log, "Start").empty()) << "an inactive object does not start";
  r->gameObject().SetActive(true);
  // Start comes in the first of these frames. The toggles after each frame leave the behaviour
  // enabled again, so each frame gives one Update: three in all.
  for (int i = 0; i < 3; ++i) {
    world.RunFrame(kFrame);
    r->SetEnabled(false);
    r->SetEnabled(true);
  }
  EXPECT_EQ(Only(log, "Start"), (HookLog{"r.Start"}));
  EXPECT_EQ(Only(log, "Update").size(), 3u);
}

// The new object wakes in the middle of the spawner's Update, hence its two lines before
// "after.Update". It has not started by then, so it sits out the rest of this frame's updates and
// gets Start and Update in the next one.
TEST(Lifecycle, ObjectCreatedDuringUpdateWakesAtOnceAndUpdatesFromTheNextFrame) {
  HookLog log;
  World world;
  Recorder* spawner = AddRecorded(world, log, "spawner");
  spawner->Once("Update", [&](Recorder& r) { AddRecorded(r.world(), log, "late"); });
  AddRecorded(world, log, "after");
  log.clear();

  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"spawner.Start", "after.Start", "spawner.Update", "late.Awake", "late.OnEnable",
                          "after.Update"}));
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"late.Start", "spawner.Update", "after.Update", "late.Update"}));
}

// Unlike an object made during Update, one made during Start is still picked up by the running
// start pass, and therefore also updates in the same frame.
TEST(Lifecycle, ObjectCreatedDuringStartStartsInTheSamePass) {
  HookLog log;
  World world;
  AddRecorded(world, log, "first")->Once("Start", [&](Recorder& r) { AddRecorded(r.world(), log, "born"); });
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"first.Start", "born.Awake", "born.OnEnable", "born.Start", "first.Update",
                          "born.Update"}));
}

// The order is that of creation, not of the hierarchy: c is a child of a and e a child of b, yet a
// walk down the tree would give a, c, b, e, d.
TEST(Lifecycle, UpdateRunsInSceneOrderForEnabledBehavioursOfActiveObjects) {
  HookLog log;
  World world;
  Recorder* a = AddRecorded(world, log, "a");
  Recorder* b = AddRecorded(world, log, "b");
  AddRecorded(world, log, "c", &a->transform());
  Recorder* d = AddRecorded(world, log, "d");
  AddRecorded(world, log, "e", &b->transform());
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "Update"), (HookLog{"a.Update", "b.Update", "c.Update", "d.Update", "e.Update"}));

  log.clear();
  // Silences b and, through the hierarchy, its child e; disabling d below affects d alone.
  b->gameObject().SetActive(false);
  d->SetEnabled(false);
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "Update"), (HookLog{"a.Update", "c.Update"}));
}

TEST(Lifecycle, OneFrameRunsItsPhasesInOrder) {
  HookLog log;
  RecordingSystem services(log, "services"), physics(log, "physics"), animation(log, "animation");  // outlive the world
  World world;
  RecordingHooks hooks(log);
  // Registered in the reverse of the expected order, so the log shows that the phase decides when
  // a system steps, not the order of the AddSystem calls.
  world.AddSystem(SystemPhase::Animation, &animation);
  world.AddSystem(SystemPhase::Physics, &physics);
  world.AddSystem(SystemPhase::Services, &services);
  Recorder* victim = AddRecorded(world, log, "victim");
  Recorder* a = AddRecorded(world, log, "a");
  a->Once("Update", [&](Recorder& r) {
    // A timer with no delay set during Update still fires in the same frame, after the last Update
    // and before the animation step.
    r.world().StartTimer(&r, 0.0f, [&] { log.push_back("timer"); });
    r.world().Destroy(&victim->gameObject());
  });
  log.clear();

  world.RunFrame(kFrame, &hooks);
  // Physics steps between the starts and the updates. The victim's hooks come first at its
  // removal, then each system is told of it, and the EndOfFrame hook closes the frame after that.
  EXPECT_EQ(log, (HookLog{"hooks.SampleInput", "services.Step", "victim.Start", "a.Start", "physics.Step",
                          "victim.Update", "a.Update", "timer", "animation.Step", "victim.OnDisable",
                          "victim.OnDestroy", "services.Destroyed(victim)", "physics.Destroyed(victim)",
                          "animation.Destroyed(victim)", "hooks.EndOfFrame"}));
}

// --- Building ----------------------------------------------------------------------------------

TEST(Build, ObjectsWakeAtTheOutermostEndBuildParentsFirstInCreationOrder) {
  HookLog log;
  World world;
  world.BeginBuild();
  Recorder* root = AddRecorded(world, log, "root");
  Recorder* child = AddRecorded(world, log, "child", &root->transform());
  // Builds nest. This inner pair must not wake the grandchild, or it would be awake before its
  // parents.
  world.BeginBuild();
  AddRecorded(world, log, "grandchild", &child->transform());
  world.EndBuild();
  AddRecorded(world, log, "second", &root->transform());
  EXPECT_TRUE(log.empty()) << "an inner EndBuild wakes nothing";
  // Each object gets Awake and OnEnable together before the next one wakes; the hooks are not run
  // in two separate passes.
  world.EndBuild();
  EXPECT_EQ(log, (HookLog{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "grandchild.Awake",
                          "grandchild.OnEnable", "second.Awake", "second.OnEnable"}));
}

TEST(Build, ReferencesSetAfterCreationAreInPlaceAtAwake) {
  HookLog log;
  World world;
  world.BeginBuild();
  // Without the open build, Awake would run inside this call, before the action is attached and
  // before b exists to be referred to.
  Recorder* a = AddRecorded(world, log, "a");
  std::string seen;
  a->On("Awake", [&](Recorder& r) { seen = r.target ? r.target->name() : "nothing"; });
  Recorder* b = AddRecorded(world, log, "b");
  // The reference points forward, to an object created later, which works because neither has
  // woken yet.
  a->target = &b->gameObject();
  world.EndBuild();
  EXPECT_EQ(seen, "b");
}

// Only the state at EndBuild counts. The shown object's round trip leaves no OnDisable behind, the
// hidden one gets no hook at all, and the muted one gets Awake without OnEnable because only its
// behaviour is off.
TEST(Build, ActivationDuringABuildWaitsAndDeactivatedObjectsStayAsleep) {
  HookLog log;
  World world;
  world.BeginBuild();
  Recorder* shown = AddRecorded(world, log, "shown");
  shown->gameObject().SetActive(false);
  shown->gameObject().SetActive(true);
  Recorder* hidden = AddRecorded(world, log, "hidden");
  hidden->gameObject().SetActive(false);
  Recorder* muted = AddRecorded(world, log, "muted");
  muted->SetEnabled(false);
  EXPECT_TRUE(log.empty());
  world.EndBuild();
  EXPECT_EQ(log, (HookLog{"shown.Awake", "shown.OnEnable", "muted.Awake"}));
}

// An open build holds back a new component even when its object has been awake for some time.
// Start then follows in the next frame as usual.
TEST(Build, ComponentAddedToAnAwakeObjectDuringABuildWakesAtEndBuild) {
  HookLog log;
  World world;
  GameObject* existing = world.CreateObject("existing");
  world.BeginBuild();
  existing->AddComponent<Recorder>(log, "extra");
  EXPECT_TRUE(log.empty());
  world.EndBuild();
  EXPECT_EQ(log, (HookLog{"extra.Awake", "extra.OnEnable"}));
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"extra.Start", "extra.Update"}));
}

// This behaviour woke before the build, so disabling it is a real change that must not get lost.
// The log is compared only at the end, which leaves open whether OnDisable runs inside the call or
// at EndBuild.
TEST(Build, BehaviourDisabledDuringABuildStillGetsItsOnDisable) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  log.clear();
  world.BeginBuild();
  r->SetEnabled(false);
  world.EndBuild();
  r->SetEnabled(true);
  EXPECT_EQ(log, (HookLog{"r.OnDisable", "r.OnEnable"}));
}

TEST(Build, ObjectsBuiltByAnAwakeWakeWithinTheirOwnBuild) {
  HookLog log;
  World world;
  world.BeginBuild();
  Recorder* maker = AddRecorded(world, log, "maker");
  // Runs while the outer EndBuild is waking objects. The inner EndBuild has to wake "made" right
  // there, inside the maker's Awake, so its lines come before "maker.OnEnable" and do not wait for
  // the sibling.
  maker->Once("Awake", [&](Recorder& r) {
    r.world().BeginBuild();
    AddRecorded(r.world(), log, "made");
    r.world().EndBuild();
  });
  AddRecorded(world, log, "sibling");
  world.EndBuild();
  EXPECT_EQ(log, (HookLog{"maker.Awake", "made.Awake", "made.OnEnable", "maker.OnEnable", "sibling.Awake",
                          "sibling.OnEnable"}));
}

// --- Destruction at the end of the frame ---------------------------------------------------------

TEST(EndOfFrameDestruction, DestroyedObjectLivesToTheEndOfTheFrame) {
  HookLog log;
  World world;
  Recorder* killer = AddRecorded(world, log, "killer");
  Recorder* victim = AddRecorded(world, log, "victim");
  Ref<GameObject> ref(&victim->gameObject());
  Ref<Recorder> componentRef(victim);
  bool foundInTimer = false;
  killer->Once("Update", [&](Recorder& r) {
    r.world().Destroy(&victim->gameObject());
    // The mark is set at once, although the object is removed only at the end of the frame.
    EXPECT_TRUE(victim->gameObject().destroyPending());
    // Looks the victim up after the updates but before the removal. With a null owner the timer
    // belongs to no behaviour.
    r.world().StartTimer(nullptr, 0.0f, [&] { foundInTimer = r.world().Find("victim") != nullptr; });
  });
  log.clear();
  world.RunFrame(kFrame);
  // The victim comes after the killer in the update order and still gets its Update while marked
  // for removal.
  EXPECT_EQ(log, (HookLog{"killer.Start", "victim.Start", "killer.Update", "victim.Update", "victim.OnDisable",
                          "victim.OnDestroy"}));
  EXPECT_TRUE(foundInTimer) << "the object is still found during the frame";
  EXPECT_FALSE(ref);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(world.Find("victim"), nullptr);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST(EndOfFrameDestruction, DestroyedBeforeItsFirstFrameNeverStartsOrUpdates) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  world.Destroy(&r->gameObject());
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.OnDisable", "r.OnDestroy"}))
      << "destruction waits for the end of the frame, so the frame still runs it";
}

TEST(EndOfFrameDestruction, NeverWokenObjectGoesWithoutHooks) {
  HookLog log;
  World world;
  GameObject* shelf = world.CreateObject("shelf");
  shelf->SetActive(false);
  GameObject* box = world.CreateObject("box", &shelf->transform());
  // Switched off by itself, so activating the shelf below does not reach the sleeper, which never
  // wakes.
  box->SetActive(false);
  AddRecorded(world, log, "sleeper", &box->transform());
  Recorder* woken = AddRecorded(world, log, "woken", &shelf->transform());
  // Wakes only the "woken" object. It is then deactivated again, so its OnDisable is already
  // behind it when the log is cleared.
  shelf->SetActive(true);
  woken->gameObject().SetActive(false);
  shelf->SetActive(false);
  log.clear();
  world.Destroy(shelf);
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"woken.OnDestroy"})) << "OnDestroy only for what woke, OnDisable only for what is enabled";
}

// The request made inside OnDestroy arrives while removals are under way, and must be carried out
// in that same pass rather than a frame later.
TEST(EndOfFrameDestruction, OnDestroyCanDestroyMoreInTheSameFrame) {
  HookLog log;
  World world;
  Recorder* first = AddRecorded(world, log, "first");
  Recorder* second = AddRecorded(world, log, "second");
  first->On("OnDestroy", [&](Recorder& r) { r.world().Destroy(&second->gameObject()); });
  world.Destroy(&first->gameObject());
  world.RunFrame(kFrame);
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_EQ(Only(log, "OnDestroy"), (HookLog{"first.OnDestroy", "second.OnDestroy"}));
}

TEST(EndOfFrameDestruction, HooksOfADyingTreeCannotPullPartsOfItOut) {
  HookLog log;
  World world;
  GameObject* keeper = world.CreateObject("keeper");
  Recorder* root = AddRecorded(world, log, "root");
  Recorder* child = AddRecorded(world, log, "child", &root->transform());
  // Runs when the removal has already begun, and tries to save the child by moving it under a live
  // object.
  root->On("OnDisable", [&](Recorder&) { child->transform().SetParent(&keeper->transform()); });
  child->On("OnDestroy", [&](Recorder& r) {
    // Makes an object under a parent that is being destroyed, then tries the move once more from
    // the child's own hook.
    r.world().CreateObject("orphan", &child->transform());
    child->transform().SetParent(&keeper->transform());
  });
  CapturedLog captured;
  world.Destroy(&root->gameObject());
  world.RunFrame(kFrame);
  EXPECT_EQ(keeper->transform().childCount(), 0u) << "a dying object cannot move under a live one";
  GameObject* orphan = world.Find("orphan");
  // Ends the test if the object is missing, since the next line reads through the pointer.
  ASSERT_NE(orphan, nullptr) << "an object made under a dying parent is made as a root instead";
  EXPECT_EQ(orphan->transform().parent(), nullptr);
  // The two moves and the creation together leave a single error in the log.
  EXPECT_EQ(captured.errors(), 1u);
  // One more frame with the tree gone and the orphan alive; it only has to complete.
  world.RunFrame(kFrame);
}

}  // namespace
}  // namespace rl::test
