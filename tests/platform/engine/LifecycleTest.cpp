// Life-cycle hooks and the order of one frame's phases.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "support/Recording.h"

namespace rl::test {
namespace {

// Pins down when a World wakes, enables, starts, updates, disables and destroys its behaviours,
// and where systems, timers, scene loads and frontend hooks fall within a frame. Recorders and
// recording systems append to one shared log, which the tests compare as a list, often cleared
// after the setup so that only the step of interest remains. Outside a build, Awake and OnEnable
// run as soon as an object becomes active, while Start and Update wait for RunFrame. Logs and
// systems are declared before the world, because its destruction can still call into them.
constexpr float kFrame = 0.02f;

TEST(Lifecycle, ObjectCreatedActiveWakesAtOnceAndStartsBeforeItsFirstUpdate) {
  HookLog log;
  World world;
  // No build is open, so both waking hooks have run before this call returns.
  AddRecorded(world, log, "a");
  EXPECT_EQ(log, (HookLog{"a.Awake", "a.OnEnable"}));
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"a.Start", "a.Update"}));
  log.clear();
  // The second frame shows that Start is not repeated.
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"a.Update"}));
}

TEST(Lifecycle, InactiveObjectWakesOnlyAtItsFirstActivation) {
  HookLog log;
  World world;
  GameObject* parent = world.CreateObject("parent");
  parent->SetActive(false);
  // The child's own active flag is untouched; it sleeps only because its parent is inactive.
  AddRecorded(world, log, "child", &parent->transform());
  world.RunFrame(kFrame);
  world.RunFrame(kFrame);
  EXPECT_TRUE(log.empty()) << "nothing of an inactive object runs";

  // Activating the parent wakes the child inside this call, but Start still waits for the next
  // frame.
  parent->SetActive(true);
  EXPECT_EQ(log, (HookLog{"child.Awake", "child.OnEnable"}));
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"child.Start", "child.Update"}));
}

// A parent "p" with a child "c", both recorded, awake and started; each case changes their
// state and lists the hooks that must follow.
struct Pair {
  World& world;
  Recorder* p;
  Recorder* c;
};

// One change to the pair and the hooks it must cause. The log is cleared just before the change,
// so the hooks of the setup are not part of the expected list.
struct ToggleCase {
  const char* name;
  std::function<void(Pair&)> act;
  HookLog expected;
};

class Toggles : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(Toggles, OnEnableAndOnDisableComeInPairs) {
  HookLog log;
  World world;
  // The child is filled in on the next line, since creating it needs the parent's transform.
  Pair pair{world, AddRecorded(world, log, "p"), nullptr};
  pair.c = AddRecorded(world, log, "c", &pair.p->transform());
  // Gets Start out of the way, so the cases see only OnEnable and OnDisable.
  world.RunFrame(kFrame);
  log.clear();

  GetParam().act(pair);
  EXPECT_EQ(log, GetParam().expected);

  // Whatever happened, a later frame never starts either of them again.
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_TRUE(Only(log, "Start").empty());
}

// Shortens the way from a recorder to its object in the table below.
GameObject& O(Recorder* r) { return r->gameObject(); }

INSTANTIATE_TEST_SUITE_P(Cases, Toggles,
                         ::testing::Values(ToggleCase{"DeactivateThenActivate",
                                                      [](Pair& x) {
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
                                                        O(x.c).SetActive(false);
                                                        O(x.c).SetActive(false);
                                                        // The object is already inactive, so OnDisable has
                                                        // run and must not run a second time.
                                                        x.c->SetEnabled(false);
                                                        // Silent as well, because the behaviour itself is
                                                        // still disabled; OnEnable comes only with the
                                                        // SetEnabled that follows.
                                                        O(x.c).SetActive(true);
                                                        x.c->SetEnabled(true);
                                                        x.c->SetEnabled(true);
                                                      },
                                                      {"c.OnDisable", "c.OnEnable"}},
                                           ToggleCase{"ParentDeactivationReachesTheChild",
                                                      [](Pair& x) {
                                                        // In both directions the parent's hook comes before
                                                        // the child's.
                                                        O(x.p).SetActive(false);
                                                        O(x.p).SetActive(true);
                                                      },
                                                      {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
                                           ToggleCase{"InactiveChildStaysQuietUnderAnActivatedParent",
                                                      [](Pair& x) {
                                                        O(x.c).SetActive(false);
                                                        O(x.p).SetActive(false);
                                                        // The child was switched off by its own flag, so the
                                                        // parent's return does not bring it back.
                                                        O(x.p).SetActive(true);
                                                      },
                                                      {"c.OnDisable", "p.OnDisable", "p.OnEnable"}},
                                           ToggleCase{"DisabledBehaviourOnAReactivatedObject",
                                                      [](Pair& x) {
                                                        x.c->SetEnabled(false);
                                                        O(x.c).SetActive(false);
                                                        // The object is active again but its behaviour is
                                                        // disabled, so OnEnable waits for the call after
                                                        // this one.
                                                        O(x.c).SetActive(true);
                                                        x.c->SetEnabled(true);
                                                      },
                                                      {"c.OnDisable", "c.OnEnable"}},
                                           ToggleCase{"ReparentedUnderAnInactiveObject",
                                                      [](Pair& x) {
                                                        GameObject* shelf = x.world.CreateObject("shelf");
                                                        shelf->SetActive(false);
                                                        // Moving under an inactive parent works like a
                                                        // deactivation, and moving back under an active one
                                                        // like an activation. The shelf has no recorder and
                                                        // so adds nothing to the log.
                                                        O(x.c).transform().SetParent(&shelf->transform());
                                                        O(x.c).transform().SetParent(&O(x.p).transform());
                                                      },
                                                      {"c.OnDisable", "c.OnEnable"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, AwakeRunsForADisabledBehaviourButOnEnableAndStartWaitForEnabling) {
  HookLog log;
  World world;
  GameObject* o = world.CreateObject("o");
  // Switched off first, so that the behaviour can be disabled before it wakes.
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>(log, "r");
  r->SetEnabled(false);
  // Awake depends only on the object being active; OnEnable and Start need the behaviour enabled
  // too.
  o->SetActive(true);
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"r.Awake"}));
  log.clear();
  r->SetEnabled(true);
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"r.OnEnable", "r.Start", "r.Update"}));
}

TEST(Lifecycle, StartRunsOnceWhateverHappensBeforeAndAfterIt) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  r->SetEnabled(false);
  r->SetEnabled(true);
  // The behaviour is enabled again here, but the inactive object still holds Start back in the
  // coming frame.
  r->gameObject().SetActive(false);
  world.RunFrame(kFrame);
  EXPECT_TRUE(Only(log, "Start").empty()) << "an inactive object does not start";
  r->gameObject().SetActive(true);
  for (int i = 0; i < 3; ++i) {
    world.RunFrame(kFrame);
    // Toggled after every frame, to show that enabling again does not bring a second Start.
    r->SetEnabled(false);
    r->SetEnabled(true);
  }
  EXPECT_EQ(Only(log, "Start"), (HookLog{"r.Start"}));
  // Three updates for the three frames of the loop; the earlier frame passed while the object was
  // inactive.
  EXPECT_EQ(Only(log, "Update").size(), 3u);
}

TEST(Lifecycle, ObjectCreatedDuringUpdateWakesAtOnceAndUpdatesFromTheNextFrame) {
  HookLog log;
  World world;
  Recorder* spawner = AddRecorded(world, log, "spawner");
  // The new object wakes inside this call, so its Awake and OnEnable land between the updates of
  // "spawner" and "after".
  spawner->Once("Update", [&](Recorder& r) { AddRecorded(r.world(), log, "late"); });
  AddRecorded(world, log, "after");
  log.clear();

  world.RunFrame(kFrame);
  EXPECT_EQ(log,
            (HookLog{"spawner.Start", "after.Start", "spawner.Update", "late.Awake", "late.OnEnable", "after.Update"}));
  log.clear();
  world.RunFrame(kFrame);
  // "late" missed the Start pass of the first frame, so its Start opens the second one, ahead of
  // every Update.
  EXPECT_EQ(log, (HookLog{"late.Start", "spawner.Update", "after.Update", "late.Update"}));
}

// The Start pass also takes in behaviours that appear while it runs. So "born" starts and updates
// in the frame of its creation, unlike an object made during Update, which waits one frame.
TEST(Lifecycle, ObjectCreatedDuringStartStartsInTheSamePass) {
  HookLog log;
  World world;
  AddRecorded(world, log, "first")->Once("Start", [&](Recorder& r) { AddRecorded(r.world(), log, "born"); });
  log.clear();
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"first.Start", "born.Awake", "born.OnEnable", "born.Start", "first.Update", "born.Update"}));
}

TEST(Lifecycle, UpdateRunsInSceneOrderForEnabledBehavioursOfActiveObjects) {
  HookLog log;
  World world;
  Recorder* a = AddRecorded(world, log, "a");
  Recorder* b = AddRecorded(world, log, "b");
  // A child of "a" made after "b": it updates after "b", so the order follows creation and not the
  // tree.
  AddRecorded(world, log, "c", &a->transform());
  Recorder* d = AddRecorded(world, log, "d");
  AddRecorded(world, log, "e", &b->transform());
  world.RunFrame(kFrame);
  EXPECT_EQ(Only(log, "Update"), (HookLog{"a.Update", "b.Update", "c.Update", "d.Update", "e.Update"}));

  log.clear();
  // This also silences "e", which is a child of "b". Together with the disabled "d" that leaves
  // only "a" and "c".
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
  // The systems are added out of order on purpose: the phase, not the order of adding, decides
  // when each one steps.
  world.AddSystem(SystemPhase::Animation, &animation);
  world.AddSystem(SystemPhase::Physics, &physics);
  world.AddSystem(SystemPhase::Services, &services);
  Recorder* victim = AddRecorded(world, log, "victim");
  Recorder* a = AddRecorded(world, log, "a");
  a->Once("Update", [&](Recorder& r) {
    // A timer without delay still waits for the timer phase, after all updates and before the
    // animation step.
    r.world().StartTimer(&r, 0.0f, [&] { log.push_back("timer"); });
    // The victim has already had its Update by now. Its removal comes after the animation step,
    // and each system is then told of it in phase order before EndOfFrame.
    r.world().Destroy(&victim->gameObject());
  });
  log.clear();

  world.RunFrame(kFrame, &hooks);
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
  // Builds nest, and only the EndBuild that closes the outermost one wakes anything.
  world.BeginBuild();
  AddRecorded(world, log, "grandchild", &child->transform());
  world.EndBuild();
  // Made between the two EndBuild calls, so it still belongs to the outer build and must stay
  // asleep.
  AddRecorded(world, log, "second", &root->transform());
  EXPECT_TRUE(log.empty()) << "an inner EndBuild wakes nothing";
  world.EndBuild();
  EXPECT_EQ(log, (HookLog{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "grandchild.Awake",
                          "grandchild.OnEnable", "second.Awake", "second.OnEnable"}));
}

TEST(Build, ReferencesSetAfterCreationAreInPlaceAtAwake) {
  HookLog log;
  World world;
  world.BeginBuild();
  Recorder* a = AddRecorded(world, log, "a");
  std::string seen;
  // Reads the target at the moment of waking. The text "nothing" would show that Awake ran before
  // the reference was set.
  a->On("Awake", [&](Recorder& r) { seen = r.target ? r.target->name() : "nothing"; });
  Recorder* b = AddRecorded(world, log, "b");
  // The object "b" did not exist when "a" was made; the open build is what leaves time to connect
  // them.
  a->target = &b->gameObject();
  world.EndBuild();
  EXPECT_EQ(seen, "b");
}

TEST(Build, ActivationDuringABuildWaitsAndDeactivatedObjectsStayAsleep) {
  HookLog log;
  World world;
  world.BeginBuild();
  Recorder* shown = AddRecorded(world, log, "shown");
  shown->gameObject().SetActive(false);
  // Switching off and on again inside the build leaves one ordinary wake at its end, with no extra
  // OnDisable and OnEnable.
  shown->gameObject().SetActive(true);
  Recorder* hidden = AddRecorded(world, log, "hidden");
  hidden->gameObject().SetActive(false);
  Recorder* muted = AddRecorded(world, log, "muted");
  // Only the behaviour is disabled, not its object, so it still gets Awake but no OnEnable.
  muted->SetEnabled(false);
  EXPECT_TRUE(log.empty());
  world.EndBuild();
  EXPECT_EQ(log, (HookLog{"shown.Awake", "shown.OnEnable", "muted.Awake"}));
}

TEST(Build, ComponentAddedToAnAwakeObjectDuringABuildWakesAtEndBuild) {
  HookLog log;
  World world;
  // Awake before the build begins, which shows that the delay applies to the new component even
  // when its object is not new.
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

TEST(Build, BehaviourDisabledDuringABuildStillGetsItsOnDisable) {
  HookLog log;
  World world;
  Recorder* r = AddRecorded(world, log, "r");
  log.clear();
  world.BeginBuild();
  // The behaviour woke before the build, so it is owed an OnDisable. The log is compared only at
  // the end, so the test leaves open whether that hook runs here or at EndBuild.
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
  // This Awake runs while the outer EndBuild is waking objects. The build opened inside it must
  // still wake "made" at its own EndBuild, before "maker" gets its OnEnable and before "sibling"
  // wakes.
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
  // References to the object and to its component: both must turn empty once the object is gone,
  // not when its destruction is asked for.
  Ref<GameObject> ref(&victim->gameObject());
  Ref<Recorder> componentRef(victim);
  bool foundInTimer = false;
  killer->Once("Update", [&](Recorder& r) {
    // Asked for before the victim's turn in the same Update pass, and yet the victim still updates
    // in this frame.
    r.world().Destroy(&victim->gameObject());
    EXPECT_TRUE(victim->gameObject().destroyPending());
    // The timer fires after the updates and before the removal, so a lookup from it must still
    // find the victim.
    r.world().StartTimer(nullptr, 0.0f, [&] { foundInTimer = r.world().Find("victim") != nullptr; });
  });
  log.clear();
  world.RunFrame(kFrame);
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
  // The object has already woken, so it keeps its one frame with Start and Update. A destruction
  // asked for during Awake goes differently; the hook-order table covers that.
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
  // The box gets its own inactive flag, so activating the shelf will not wake the sleeper inside
  // it.
  box->SetActive(false);
  AddRecorded(world, log, "sleeper", &box->transform());
  Recorder* woken = AddRecorded(world, log, "woken", &shelf->transform());
  // Wakes "woken" and nothing else, which gives one object that has been awake and one that has
  // not.
  shelf->SetActive(true);
  // Its OnDisable runs here and is cleared from the log below, so the destruction must not run it
  // again.
  woken->gameObject().SetActive(false);
  shelf->SetActive(false);
  log.clear();
  world.Destroy(shelf);
  world.RunFrame(kFrame);
  EXPECT_EQ(log, (HookLog{"woken.OnDestroy"})) << "OnDestroy only for what woke, OnDisable only for what is enabled";
}

TEST(EndOfFrameDestruction, OnDestroyCanDestroyMoreInTheSameFrame) {
  HookLog log;
  World world;
  Recorder* first = AddRecorded(world, log, "first");
  Recorder* second = AddRecorded(world, log, "second");
  // The request comes while the frame's destruction is already under way. It must be handled in
  // the same pass, which leaves no object behind.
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
  // Tries to save the child by moving it under a live object while the tree is being taken down.
  root->On("OnDisable", [&](Recorder&) { child->transform().SetParent(&keeper->transform()); });
  child->On("OnDestroy", [&](Recorder& r) {
    // Tries to hang a new object under a dying one; the object is made, but as a root.
    r.world().CreateObject("orphan", &child->transform());
    child->transform().SetParent(&keeper->transform());
  });
  CapturedLog captured;
  world.Destroy(&root->gameObject());
  world.RunFrame(kFrame);
  EXPECT_EQ(keeper->transform().childCount(), 0u) << "a dying object cannot move under a live one";
  GameObject* orphan = world.Find("orphan");
  ASSERT_NE(orphan, nullptr) << "an object made under a dying parent is made as a root instead";
  EXPECT_EQ(orphan->transform().parent(), nullptr);
  // Exactly one error is logged over all these attempts.
  EXPECT_EQ(captured.errors(), 1u);
  // One more frame after the removal, to show that the world keeps running with the orphan in it.
  world.RunFrame(kFrame);
}

// --- Hook order, as a table of scripted worlds ------------------------------------------------

// What a case's steps work on: the world, the shared log and the probes by name.
struct Stage {
  World& world;
  HookLog& log;
  // Plain pointers without ownership; an entry stays in the map after its object is destroyed, so
  // a step must not use it after that.
  std::map<std::string, Recorder*> probes;

  // Makes a recorded object and files it under its name. The parent is looked up by name and must
  // have been added before. Adding a name twice replaces the earlier entry.
  Recorder& Add(const std::string& name, const char* parent = nullptr) {
    Recorder* r = AddRecorded(world, log, name, parent ? &(*this)[parent].transform() : nullptr);
    probes[name] = r;
    return *r;
  }
  // Uses at(), so a misspelled name throws instead of quietly adding a null pointer to the map.
  Recorder& operator[](const std::string& name) { return *probes.at(name); }
  GameObject& Object(const std::string& name) { return (*this)[name].gameObject(); }
};

using Step = std::function<void(Stage&)>;

// Makes a step that runs n frames. The expected lists show a mark such as "#1" ahead of each
// frame's hooks, and the numbers go on from one such step to the next.
Step Frames(int n) {
  return [n](Stage& s) { RunFrames(s.world, s.log, n); };
}

// A scripted world: the steps run in order on one stage, and the expected list covers the whole
// log, with the hooks of the setup included.
struct OrderCase {
  const char* name;
  std::vector<Step> steps;
  HookLog expected;
};

// Lets GoogleTest print a failing case by its name.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class HookOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(HookOrder, FollowsTheFrameOrder) {
  HookLog log;  // outlives the world: its destruction still calls hooks
  World world;
  Stage stage{world, log, {}};
  for (const Step& step : GetParam().steps) step(stage);
  EXPECT_EQ(log, GetParam().expected);
}

const OrderCase kOrderCases[] = {
    {"CreatedUnderAnInactiveParentWakesAtItsFirstActivation",
     {[](Stage& s) {
        // The parent wakes and is switched off before the child exists, so its own hooks come
        // first in the log and the child begins asleep.
        s.Add("p").gameObject().SetActive(false);
        s.Add("c", "p");
      },
      Frames(1), [](Stage& s) { s.Object("p").SetActive(true); }, Frames(1)},
     {"p.Awake", "p.OnEnable", "p.OnDisable", "#1", "p.OnEnable", "c.Awake", "c.OnEnable", "#2", "p.Start", "c.Start",
      "p.Update", "c.Update"}},

    {"SetActivePairsOnDisableWithOnEnable",
     {[](Stage& s) { s.Add("a"); }, Frames(1),
      [](Stage& s) {
        s.Object("a").SetActive(false);
        // The repeated calls leave no trace: the expected list holds one OnDisable and one
        // OnEnable.
        s.Object("a").SetActive(false);
        s.Object("a").SetActive(true);
        s.Object("a").SetActive(true);
      },
      Frames(1)},
     {"a.Awake", "a.OnEnable", "#1", "a.Start", "a.Update", "a.OnDisable", "a.OnEnable", "#2", "a.Update"}},

    {"SetEnabledPairsOnDisableWithOnEnable",
     {[](Stage& s) { s.Add("a"); }, Frames(1),
      [](Stage& s) {
        s["a"].SetEnabled(false);
        // The same rule as for SetActive: disabling what is already disabled runs no hook.
        s["a"].SetEnabled(false);
        s["a"].SetEnabled(true);
      },
      Frames(1)},
     {"a.Awake", "a.OnEnable", "#1", "a.Start", "a.Update", "a.OnDisable", "a.OnEnable", "#2", "a.Update"}},

    {"BehaviourDisabledBeforeItsFirstFrameStartsWhenEnabledAgain",
     {[](Stage& s) { s.Add("a").SetEnabled(false); }, Frames(1), [](Stage& s) { s["a"].SetEnabled(true); }, Frames(1)},
     {"a.Awake", "a.OnEnable", "a.OnDisable", "#1", "a.OnEnable", "#2", "a.Start", "a.Update"}},

    {"ParentDeactivationReachesTheChildrenParentFirst",
     {[](Stage& s) {
        s.Add("p");
        s.Add("c", "p");
      },
      [](Stage& s) {
        s.Object("p").SetActive(false);
        s.Object("p").SetActive(true);
      }},
     {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},

    {"NestedBuildWakesAtTheOutermostEndBuildParentsFirst",
     {[](Stage& s) {
        s.world.BeginBuild();
        s.Add("root");
        s.world.BeginBuild();
        s.Add("child", "root");
        s.world.EndBuild();
        // This mark comes first in the expected list, which proves that the inner EndBuild woke
        // nothing.
        s.log.push_back("inner build ended");
        s.Add("x");  // made before its parent, then moved under it
        s.Add("y");
        // After the move "y" wakes and starts before its child "x", although "x" is older. Update
        // still follows creation, so there "x" comes before "y".
        s.Object("x").transform().SetParent(&s.Object("y").transform());
        s.world.EndBuild();
      },
      Frames(1)},
     {"inner build ended", "root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "y.Awake", "y.OnEnable",
      "x.Awake", "x.OnEnable", "#1", "root.Start", "child.Start", "y.Start", "x.Start", "root.Update", "child.Update",
      "x.Update", "y.Update"}},

    {"BehaviourEnabledDuringABuildWakesWithTheBuild",
     {[](Stage& s) { s.Add("a").SetEnabled(false); },
      [](Stage& s) {
        s.world.BeginBuild();
        s["a"].SetEnabled(true);
        // Written between the SetEnabled and the EndBuild; OnEnable appears after it, so enabling
        // waits for the build to end.
        s.log.push_back("enabled");
        s.world.EndBuild();
      },
      Frames(1)},
     {"a.Awake", "a.OnEnable", "a.OnDisable", "enabled", "a.OnEnable", "#1", "a.Start", "a.Update"}},

    {"AwakeThatDeactivatesItsObjectHoldsBackTheOtherBehaviours",
     {[](Stage& s) {
       GameObject* o = s.world.CreateObject("o");
       // Keeps the object asleep until both behaviours are on it, so that they wake in one
       // activation.
       o->SetActive(false);
       // The Awake of "first" switches the object off in the middle of waking, so "first" gets no
       // OnEnable yet and "second" does not wake at all.
       o->AddComponent<Recorder>(s.log, "first")->On("Awake", [](Recorder& r) { r.gameObject().SetActive(false); });
       o->AddComponent<Recorder>(s.log, "second");
       o->SetActive(true);
       s.log.push_back("again");
       // Picks up where the first activation stopped: "first" is only enabled, since its Awake has
       // run, while "second" gets Awake and OnEnable. The calls after it show that both now toggle
       // as usual.
       o->SetActive(true);
       o->SetActive(false);
       o->SetActive(true);
     }},
     {"first.Awake", "again", "first.OnEnable", "second.Awake", "second.OnEnable", "first.OnDisable",
      "second.OnDisable", "first.OnEnable", "second.OnEnable"}},

    // A duplicate singleton removes its own object in Awake: neither it nor the other behaviours
    // of that object start or update; they only hear of their end.
    {"ObjectDestroyedInAnAwakeNeverStartsOrUpdates",
     {[](Stage& s) {
        // The build lets "mate" join the object before any Awake runs.
        s.world.BeginBuild();
        // The request comes during waking, so both behaviours still get OnEnable but are left out
        // of Start and Update. Their OnDisable and OnDestroy follow at the end of the first frame.
        s.Add("dup").On("Awake", [](Recorder& r) { r.world().Destroy(&r.gameObject()); });
        s.probes["mate"] = s.Object("dup").AddComponent<Recorder>(s.log, "mate");
        s.Add("kept");
        s.world.EndBuild();
      },
      Frames(2)},
     {"dup.Awake", "dup.OnEnable", "mate.Awake", "mate.OnEnable", "kept.Awake", "kept.OnEnable", "#1", "kept.Start",
      "kept.Update", "dup.OnDisable", "mate.OnDisable", "dup.OnDestroy", "mate.OnDestroy", "#2", "kept.Update"}},

    {"BehaviourDestroyedInItsOwnAwakeNeverStartsButItsNeighbourDoes",
     {[](Stage& s) {
        s.world.BeginBuild();
        // Destroys the behaviour alone and not its object, so the neighbour starts and updates as
        // usual.
        s.Add("gone").On("Awake", [](Recorder& r) { r.world().Destroy(&r); });
        s.probes["stays"] = s.Object("gone").AddComponent<Recorder>(s.log, "stays");
        s.world.EndBuild();
      },
      Frames(2)},
     {"gone.Awake", "gone.OnEnable", "stays.Awake", "stays.OnEnable", "#1", "stays.Start", "stays.Update",
      "gone.OnDisable", "gone.OnDestroy", "#2", "stays.Update"}},

    // The parent woke before its destruction was asked for, so it has its frame (as any object
    // destroyed after waking); the child woke with its tree already going.
    {"ChildThatDestroysItsParentInAwakeGoesUnstarted",
     {[](Stage& s) {
        s.world.BeginBuild();
        s.Add("p");
        // The child asks for its parent's end and so for its own: it has no Start or Update, but
        // still hears OnDisable and OnDestroy after the parent.
        s.Add("c", "p").On("Awake", [](Recorder& r) { r.world().Destroy(&r.transform().parent()->gameObject()); });
        s.world.EndBuild();
      },
      Frames(2)},
     {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "#1", "p.Start", "p.Update", "p.OnDisable", "c.OnDisable",
      "p.OnDestroy", "c.OnDestroy", "#2"}},

    {"ObjectMadeInAStartThatDestroysItselfInAwakeDoesNotStartInThatPass",
     {[](Stage& s) {
        // Start passes normally take in objects made during them. This one is already marked for
        // destruction when the pass reaches it, so it is left out and goes at the end of the same
        // frame.
        s.Add("maker").Once("Start", [&s](Recorder&) {
          s.world.BeginBuild();
          s.Add("short").On("Awake", [](Recorder& r) { r.world().Destroy(&r.gameObject()); });
          s.world.EndBuild();
        });
      },
      Frames(2)},
     {"maker.Awake", "maker.OnEnable", "#1", "maker.Start", "short.Awake", "short.OnEnable", "maker.Update",
      "short.OnDisable", "short.OnDestroy", "#2", "maker.Update"}},

    {"BehaviourDisabledInItsOwnAwakeStartsOnlyOnceEnabled",
     {[](Stage& s) {
        s.world.BeginBuild();
        // Disabled before OnEnable was due, so neither OnEnable nor OnDisable is logged at waking.
        // The first OnEnable comes with the later SetEnabled, and Start in the frame after that.
        s.Add("a").On("Awake", [](Recorder& r) { r.SetEnabled(false); });
        s.world.EndBuild();
      },
      Frames(1), [](Stage& s) { s["a"].SetEnabled(true); }, Frames(1)},
     {"a.Awake", "#1", "a.OnEnable", "#2", "a.Start", "a.Update"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HookOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Frame phases ------------------------------------------------------------------------------

// Writes "<name>.Step" for each step of a world system, and the objects it is told about.
class PhaseSystem : public WorldSystem {
 public:
  PhaseSystem(HookLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  // The time step is part of the entry, so the log also shows whether the time scale was applied.
  void Step(World&, float dt) override { log_.push_back(fmt::format("{}.Step({})", name_, dt)); }
  void OnObjectDestroyed(GameObject& o) override { log_.push_back(name_ + ".Gone(" + o.name() + ")"); }

 private:
  HookLog& log_;
  std::string name_;
};

// Marks where the frontend's two calls fall in the frame.
class PhaseHooks : public FrameHooks {
 public:
  explicit PhaseHooks(HookLog& log) : log_(log) {}
  void SampleInput(World&) override { log_.push_back("input"); }
  void EndOfFrame(World&) override { log_.push_back("end"); }

 private:
  HookLog& log_;
};

TEST(FramePhases, RunInTheirNumberedOrderWithTheScaledFrameTimeAndALoadFirst) {
  HookLog log;
  PhaseSystem physics(log, "physics"), animation(log, "animation");  // told about objects until the world goes
  World world;
  world.AddSystem(SystemPhase::Animation, &animation);
  world.AddSystem(SystemPhase::Physics, &physics);
  FakeScenes scenes;
  // The scene's content logs to the same list, so its waking can be placed among the hooks of the
  // old scene.
  scenes.Add("Next", [&](World& w) { AddRecorded(w, log, "fresh"); });
  world.scenes().SetSceneSource(&scenes);
  AddRecorded(world, log, "old")->On("Update", [&](Recorder& r) {
    // Acts in the first frame only.
    if (r.world().time().frameCount != 1) return;
    // The load is only asked for here. The rest of the frame, from the timer to EndOfFrame, still
    // runs with the old scene.
    r.world().scenes().LoadScene("Next");
    r.world().StartTimer(&r, 0.0f, [&] { log.push_back("timer"); });
  });
  log.clear();

  PhaseHooks hooks(log);
  // A frame of 0.5 at half speed gives the systems a step of 0.25.
  world.SetTimeScale(0.5f);
  world.RunFrame(0.5f, &hooks);
  // The second frame begins with the swap: the old object goes, the systems are told, and the new
  // one wakes, all before input is sampled. The new object then starts and updates in this same
  // frame.
  world.RunFrame(0.5f, &hooks);
  EXPECT_EQ(log,
            (HookLog{// frame 1
                     "input", "old.Start", "physics.Step(0.25)", "old.Update", "timer", "animation.Step(0.25)", "end",
                     // frame 2: the load asked for in frame 1 comes first
                     "old.OnDisable", "old.OnDestroy", "physics.Gone(old)", "animation.Gone(old)", "fresh.Awake",
                     "fresh.OnEnable", "input", "fresh.Start", "physics.Step(0.25)", "fresh.Update",
                     "animation.Step(0.25)", "end"}));
}

// Reports, during its step, the contacts a test queued in it, as the physics system would.
class ContactSystem : public WorldSystem {
 public:
  std::function<void(World&)> onStep;
  void Step(World& world, float) override {
    // Calling an empty std::function would throw, so a system without a callback just does
    // nothing.
    if (onStep) onStep(world);
  }
};

TEST(FramePhases, CollisionsReachEnabledStartedBehavioursOfActiveObjectsOnly) {
  HookLog log;
  ContactSystem physics;
  World world;
  world.AddSystem(SystemPhase::Physics, &physics);
  GameObject* o = world.CreateObject("o");
  // Leaves a line for each collision it is told about, with the name of the other object.
  struct Hit : Behaviour {
    explicit Hit(HookLog& l) : log(l) {}
    void OnCollisionEnter(const Collision& c) override { log.push_back("hit by " + c.gameObject->name()); }
    HookLog& log;
  };
  GameObject* other = world.CreateObject("other");
  physics.onStep = [&](World& w) {
    // Added during the step: it wakes after the step and starts in the next frame.
    if (w.time().frameCount == 1) o->AddComponent<Hit>(log);
    // A contact is reported in each of the four frames, so the single line expected at the end
    // shows that three of them were held back.
    w.ReportCollision(*o, *other, Contact{Vec3(0), Vec3(0, 1, 0), Vec3(0)});
  };

  world.RunFrame(0.02f);
  EXPECT_TRUE(log.empty()) << "not started yet";
  // Start comes before the physics step, so by the time of this frame's contact the behaviour has
  // started and hears it.
  world.RunFrame(0.02f);
  o->SetActive(false);
  world.RunFrame(0.02f);
  o->SetActive(true);
  // The object is active again but its only added component is disabled, so the last contact is
  // not delivered either.
  o->components().front()->SetEnabled(false);
  world.RunFrame(0.02f);
  EXPECT_EQ(log, (HookLog{"hit by other"}));
}

}  // namespace
}  // namespace rl::test
