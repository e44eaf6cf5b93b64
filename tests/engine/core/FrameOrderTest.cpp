// The order of life-cycle hooks and frame phases, as a table of scripted worlds.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "CoreSupport.h"

namespace rl::coretest {
namespace {

// What a case's steps work on: the world, the shared log and the probes by name.
struct Stage {
  World& world;
  HookLog& log;
  // Raw pointers that are not cleared when a probe is destroyed, so a step must not look up a name
  // after the frame that destroyed it.
  std::map<std::string, Probe*> probes;

  // The parent is looked up by name, so it must have been added earlier. Adding a name again
  // replaces its map entry, while the earlier object stays in the world.
  Probe& Add(const std::string& name, const char* parent = nullptr) {
    Probe& p = AddProbe(world, log, name, parent ? &(*this)[parent].transform() : nullptr);
    probes[name] = &p;
    return p;
  }
  // Uses at() so that a mistyped name throws; the map's own operator[] would insert a null
  // pointer, which would then be dereferenced.
  Probe& operator[](const std::string& name) { return *probes.at(name); }
  GameObject& Object(const std::string& name) { return (*this)[name].gameObject(); }
};

using Step = std::function<void(Stage&)>;

// Wraps a frame run as a step. The "#1" and "#2" entries in the expected lists mark where those
// frames begin, which shows whether a hook ran between frames or inside one.
Step Frames(int n) {
  return [n](Stage& s) { RunFrames(s.world, s.log, n); };
}

struct OrderCase {
  const char* name;
  std::vector<Step> steps;
  HookLog expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class CoreHookOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CoreHookOrder, FollowsTheFrameOrder) {
  HookLog log;  // outlives the world: its destruction still calls hooks
  World world;
  Stage stage{world, log, {}};
  for (const Step& step : GetParam().steps) step(stage);
  // Compares the whole log, so an extra or repeated hook fails as surely as a missing one. It runs
  // while the world still exists, so hooks from the world's destruction are not part of the
  // expected lists.
  EXPECT_EQ(log, GetParam().expected);
}

// The table is shared static data, so the outer lambdas capture no test state and get the world,
// log and probes through the Stage they are handed.
const OrderCase kOrderCases[] = {
    {"CreatedActiveWakesAtOnceAndStartsBeforeItsFirstUpdate",
     {[](Stage& s) { s.Add("a"); }, Frames(2)},
     {"a.Awake", "a.OnEnable", "#1", "a.Start", "a.Update", "#2", "a.Update"}},

    {"CreatedUnderAnInactiveParentWakesAtItsFirstActivation",
     {[](Stage& s) {
        // The parent must be inactive before the child is added, or the child would wake at once.
        // Since p was inactive through frame 1, its Start also waits for frame 2.
        s.Add("p").gameObject().SetActive(false);
        s.Add("c", "p");
      },
      Frames(1), [](Stage& s) { s.Object("p").SetActive(true); }, Frames(1)},
     {"p.Awake", "p.OnEnable", "p.OnDisable", "#1", "p.OnEnable", "c.Awake", "c.OnEnable", "#2", "p.Start",
      "c.Start", "p.Update", "c.Update"}},

    {"SetActivePairsOnDisableWithOnEnable",
     {[](Stage& s) { s.Add("a"); }, Frames(1),
      [](Stage& s) {
        // The repeated calls change nothing and must log nothing: four calls give one OnDisable
        // and one OnEnable. Start has already run and does not come back in frame 2.
        s.Object("a").SetActive(false);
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
        s["a"].SetEnabled(false);
        s["a"].SetEnabled(true);
      },
      Frames(1)},
     {"a.Awake", "a.OnEnable", "#1", "a.Start", "a.Update", "a.OnDisable", "a.OnEnable", "#2", "a.Update"}},

    {"BehaviourDisabledBeforeItsFirstFrameStartsWhenEnabledAgain",
     {[](Stage& s) { s.Add("a").SetEnabled(false); }, Frames(1), [](Stage& s) { s["a"].SetEnabled(true); },
      Frames(1)},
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

    {"ObjectCreatedDuringUpdateWakesAtOnceAndStartsNextFrame",
     {[](Stage& s) {
        s.Add("spawner").On("Update", [&s](Probe& p) {
          // Without this check a new "born" would be made in each frame. In frame 2 it starts
          // before any Update of that frame but updates last, behind the two older probes.
          if (p.world().time().frameCount == 1) s.Add("born");
        });
        s.Add("later");
      },
      Frames(2)},
     {"spawner.Awake", "spawner.OnEnable", "later.Awake", "later.OnEnable", "#1", "spawner.Start", "later.Start",
      "spawner.Update", "born.Awake", "born.OnEnable", "later.Update", "#2", "born.Start", "spawner.Update",
      "later.Update", "born.Update"}},

    {"NestedBuildWakesAtTheOutermostEndBuildParentsFirst",
     {[](Stage& s) {
        s.world.BeginBuild();
        s.Add("root");
        s.world.BeginBuild();
        s.Add("child", "root");
        // Ends the inner level alone. Waking is held until the outer EndBuild, which is why the
        // marker below is the first entry of the expected log.
        s.world.EndBuild();
        s.log.push_back("inner build ended");
        s.Add("x");  // made before its parent, then moved under it
        s.Add("y");
        // The move separates two orders. Awake and Start follow the hierarchy, y before x, while
        // Update follows the order of creation, x before y.
        s.Object("x").transform().SetParent(&s.Object("y").transform());
        s.world.EndBuild();
      },
      Frames(1)},
     {"inner build ended", "root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "y.Awake", "y.OnEnable",
      "x.Awake", "x.OnEnable", "#1", "root.Start", "child.Start", "y.Start", "x.Start", "root.Update",
      "child.Update", "x.Update", "y.Update"}},

    {"BehaviourEnabledDuringABuildWakesWithTheBuild",
     {[](Stage& s) { s.Add("a").SetEnabled(false); },
      [](Stage& s) {
        s.world.BeginBuild();
        // The behaviour has been awake since the first step, so only OnEnable is due. It is held
        // until EndBuild, which puts "enabled" ahead of it in the log.
        s["a"].SetEnabled(true);
        s.log.push_back("enabled");
        s.world.EndBuild();
      },
      Frames(1)},
     {"a.Awake", "a.OnEnable", "a.OnDisable", "enabled", "a.OnEnable", "#1", "a.Start", "a.Update"}},

    {"AwakeThatDeactivatesItsObjectHoldsBackTheOtherBehaviours",
     {[](Stage& s) {
        GameObject* o = s.world.CreateObject("o");
        // Inactive while both behaviours are added, so that neither wakes before the other is in
        // place.
        o->SetActive(false);
        // This hook runs in the middle of the activation below. With the object inactive again,
        // first gets no OnEnable and second no Awake. The next activation does not repeat
        // first.Awake; it goes on with first.OnEnable and then wakes second.
        o->AddComponent<Probe>(s.log, "first")->On("Awake", [](Probe& p) { p.gameObject().SetActive(false); });
        o->AddComponent<Probe>(s.log, "second");
        o->SetActive(true);
        s.log.push_back("again");
        o->SetActive(true);
        o->SetActive(false);
        o->SetActive(true);
      }},
     {"first.Awake", "again", "first.OnEnable", "second.Awake", "second.OnEnable", "first.OnDisable",
      "second.OnDisable", "first.OnEnable", "second.OnEnable"}},

    {"DestroyedObjectRunsToTheEndOfTheFrame",
     {[](Stage& s) {
        s.Add("killer").On("Update", [&s](Probe& p) {
          // Needed for more than the count: in frame 2 the victim's probe is gone, and looking it
          // up would follow a dangling pointer.
          if (p.world().time().frameCount != 1) return;
          p.world().Destroy(&s.Object("victim"));
          // A timer with no delay fires in the same frame, after the updates and before the
          // removals, so Find still sees the victim.
          p.world().StartTimer(&p, 0.0f, [&s] {
            s.log.push_back(s.world.Find("victim") ? "timer finds victim" : "timer misses victim");
          });
        });
        s.Add("victim");
      },
      Frames(2)},
     {"killer.Awake", "killer.OnEnable", "victim.Awake", "victim.OnEnable", "#1", "killer.Start", "victim.Start",
      "killer.Update", "victim.Update", "timer finds victim", "victim.OnDisable", "victim.OnDestroy", "#2",
      "killer.Update"}},
};

// GoogleTest builds test names from this string, so case names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CoreHookOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes "<name>.Step" for each step of a world system, and the objects it is told about.
class PhaseSystem : public WorldSystem {
 public:
  PhaseSystem(HookLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Step(World&, float dt) override { log_.push_back(fmt::format("{}.Step({})", name_, dt)); }
  // Reads the object's name, so the world has to make this call while the object still exists.
  void OnObjectDestroyed(GameObject& o) override { log_.push_back(name_ + ".Gone(" + o.name() + ")"); }

 private:
  HookLog& log_;
  std::string name_;
};

class PhaseHooks : public FrameHooks {
 public:
  explicit PhaseHooks(HookLog& log) : log_(log) {}
  void SampleInput(World&) override { log_.push_back("input"); }
  void EndOfFrame(World&) override { log_.push_back("end"); }

 private:
  HookLog& log_;
};

TEST(CoreFramePhases, RunInTheirNumberedOrder) {
  HookLog log;
  PhaseSystem physics(log, "physics"), animation(log, "animation");  // told about objects until the world goes
  World world;
  // Added in the reverse of their phase order, so the expected log shows that the phase decides
  // and not the order of adding. The Gone entries follow the phases too.
  world.AddSystem(SystemPhase::Animation, &animation);
  world.AddSystem(SystemPhase::Physics, &physics);
  StubScenes scenes;
  scenes.Add("Next", [&](World& w) { AddProbe(w, log, "fresh"); });
  world.SetSceneSource(&scenes);
  Probe& old = AddProbe(world, log, "old");
  old.On("Update", [&](Probe& p) {
    if (p.world().time().frameCount != 1) return;
    // Takes effect at the start of frame 2, so the timer and the animation step of frame 1 still
    // run with the old scene.
    p.world().LoadScene("Next");
    p.world().StartTimer(&p, 0.0f, [&] { log.push_back("timer"); });
  });
  // Drops old.Awake and old.OnEnable, which were logged when the probe was added.
  log.clear();

  PhaseHooks hooks(log);
  // 0.5 s of real time at half speed gives steps of 0.25, a value floats hold exactly, so the
  // formatted text is stable.
  world.SetTimeScale(0.5f);
  world.RunFrame(0.5f, &hooks);
  world.RunFrame(0.5f, &hooks);
  EXPECT_EQ(log, (HookLog{// frame 1
                          "input", "old.Start", "physics.Step(0.25)", "old.Update", "timer", "animation.Step(0.25)",
                          "end",
                          // frame 2: the load asked for in frame 1 comes first
                          "old.OnDisable", "old.OnDestroy", "physics.Gone(old)", "animation.Gone(old)",
                          "fresh.Awake", "fresh.OnEnable", "input", "fresh.Start", "physics.Step(0.25)",
                          "fresh.Update", "animation.Step(0.25)", "end"}));
}

// Reports, during its step, the contacts a test queued in it, as the physics system would.
class ContactSystem : public WorldSystem {
 public:
  std::function<void(World&)> onStep;
  void Step(World& world, float) override {
    // An empty std::function throws when called, so a system without a script just does nothing.
    if (onStep) onStep(world);
  }
};

TEST(CoreFramePhases, CollisionsReachEnabledStartedBehavioursOfActiveObjectsOnly) {
  HookLog log;
  ContactSystem physics;
  World world;
  world.AddSystem(SystemPhase::Physics, &physics);
  GameObject* o = world.CreateObject("o");
  struct Hit : Behaviour {
    explicit Hit(HookLog& l) : log(l) {}
    void OnCollisionEnter(const Collision& c) override { log.push_back("hit by " + c.gameObject->name()); }
    HookLog& log;
  };
  GameObject* other = world.CreateObject("other");
  physics.onStep = [&](World& w) {
    // Added during the step: it wakes after the step and starts in the next frame.
    if (w.time().frameCount == 1) o->AddComponent<Hit>(log);
    // Reported in each of the four frames, so what changes from frame to frame is whether Hit may
    // receive it.
    w.ReportCollision(*o, *other, Contact{Vec3(0), Vec3(0, 1, 0), Vec3(0)});
  };

  world.RunFrame(0.02f);
  EXPECT_TRUE(log.empty()) << "not started yet";
  world.RunFrame(0.02f);
  o->SetActive(false);
  world.RunFrame(0.02f);
  // The object is active again before its behaviour is disabled, so frame 4 tests the enabled flag
  // alone, as frame 3 tested the object's active state.
  o->SetActive(true);
  o->components().front()->SetEnabled(false);
  world.RunFrame(0.02f);
  // One entry from four reports: frame 1 is too early, frame 2 delivers, frame 3 has an inactive
  // object and frame 4 a disabled behaviour.
  EXPECT_EQ(log, (HookLog{"hit by other"}));
}

}  // namespace
}  // namespace rl::coretest
