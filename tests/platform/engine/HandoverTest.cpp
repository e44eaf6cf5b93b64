// Moving the objects of a world that never woke into another (World::TakeObjects): what a scene
// load does with the objects its check built.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/Recording.h"

namespace rl::test {
namespace {

// Fills a source world that is held inside an open build, moves its contents into the fixture's
// world with TakeObjects, and checks what arrived and which hooks ran. Behaviours and the body
// system write to one shared log, so their relative order can be compared as a single list. The
// success tests look at scene order, references, persistence and the moment of waking. The last
// test spoils the source in one way per case and expects a refusal with one error line and
// unchanged object counts.
struct Body : Component {
  float mass = 1.0f;
  Ref<GameObject> anchor;
};

// Logs what it hears as "<event>(<object>,<mass>)"; the mass shows whether the fields were set.
class Bodies : public ComponentSystem<Body> {
 public:
  explicit Bodies(HookLog& log) : log_(log) {}
  void Step(World&, float) override {}

 private:
  void OnAdded(Body& b) override { Write("added", b); }
  void OnEnabled(Body& b) override { Write("enabled", b); }
  void OnDisabled(Body& b) override { Write("disabled", b); }
  void OnRemoved(Body& b) override { Write("removed", b); }
  void Write(const char* event, Body& b) {
    // The mass is cut to a whole number: a body of mass 5 on "Crate" gives "added(Crate,5)", while
    // one still holding its default would give "added(Crate,1)".
    log_.push_back(std::string(event) + "(" + b.gameObject().name() + "," + std::to_string(int(b.mass)) + ")");
  }

  HookLog& log_;
};

// A world built as a check builds one: inside a build that never ends, so nothing wakes.
struct Built {
  World world;
  // A single EndBuild closes this build and wakes the contents, which is how the "an object woke"
  // case spoils its source.
  Built() { world.BeginBuild(); }
};

class Handover : public ::testing::Test {
 protected:
  // The system is registered before any move, so it hears of each Body that arrives.
  void SetUp() override { world_.AddSystem(SystemPhase::Physics, &bodies_); }
  void TearDown() override { world_.RemoveSystem(&bodies_); }

  // In `built`: "Crate" (Recorder, Body of mass 5 anchored at "Post/Lamp"), "Post" tagged
  // Enemy with an inactive child "Lamp" (Recorder), and "Keeper" kept over scene loads.
  void Fill(World& built) {
    Recorder* crate = AddRecorded(built, log_, "crate");
    // The recorder keeps its label "crate" while the object is named "Crate", so hook lines and
    // system lines can be told apart in the log.
    crate->gameObject().SetName("Crate");
    GameObject* post = built.CreateObject("Post");
    post->SetTag("Enemy");
    GameObject* lamp = built.CreateObject("Lamp", &post->transform());
    // Switched off before it gets its recorder, so the lamp stays asleep even when everything
    // around it wakes.
    lamp->SetActive(false);
    lamp->AddComponent<Recorder>(log_, "lamp");
    Body* body = crate->gameObject().AddComponent<Body>();
    body->mass = 5.0f;
    // The anchor points at another object of the same source world, so the reference has to hold
    // across the move.
    body->anchor = lamp;
    GameObject* keeper = built.CreateObject("Keeper");
    keeper->AddComponent<Recorder>(log_, "keeper");
    built.DontDestroyOnLoad(keeper);
  }

  // Members are destroyed in reverse order, so the world goes before the system and the log that
  // its hooks write to.
  HookLog log_;
  Bodies bodies_{log_};
  World world_;
  CapturedLog errors_;
};

// The destination already holds "Own", so the moved roots must line up behind it in their source
// order. The total of 5 is "Own" plus Crate, Post, Lamp and Keeper.
TEST_F(Handover, ObjectsComponentsTagsAndReferencesArriveInSceneOrder) {
  world_.CreateObject("Own");
  Built built;
  Fill(built.world);
  // Taken before the move and read after it: the reference must still reach the same object, which
  // shows that objects are moved and not rebuilt.
  Ref<GameObject> crate(built.world.FindPath("Crate"));
  ASSERT_TRUE(world_.TakeObjects(built.world));

  EXPECT_EQ(built.world.objectCount(), 0u);
  EXPECT_TRUE(built.world.Roots().empty());
  // The source's tag lookup has to be emptied as well as its object list; the destination's lookup
  // is checked further down.
  EXPECT_EQ(built.world.CountWithTag("Enemy"), 0u);
  EXPECT_EQ(world_.objectCount(), 5u);
  std::vector<std::string> roots;
  for (GameObject* root : world_.Roots()) roots.push_back(root->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"Own", "Crate", "Post", "Keeper"}));
  ASSERT_TRUE(crate);
  EXPECT_EQ(&crate->world(), &world_);
  EXPECT_EQ(world_.FindPath("Post/Lamp")->transform().parent(), &world_.FindPath("Post")->transform());
  EXPECT_EQ(&world_.FindPath("Post/Lamp")->world(), &world_);
  EXPECT_EQ(world_.FindWithTag("Enemy"), world_.FindPath("Post"));
  EXPECT_EQ(crate->GetComponent<Body>()->anchor.get(), world_.FindPath("Post/Lamp"));
  EXPECT_EQ(&crate->GetComponent<Body>()->world(), &world_);
  std::vector<std::string> recorders;
  for (Recorder* r : world_.FindObjectsOfType<Recorder>()) recorders.push_back(r->name());
  EXPECT_EQ(recorders, (std::vector<std::string>{"crate", "keeper"}));  // the lamp is inactive
  EXPECT_TRUE(errors_.errorLines().empty());
}

TEST_F(Handover, NothingWakesBeforeTheOutermostEndBuildAndEveryHookRunsOnce) {
  Built built;
  Fill(built.world);
  // An open build in the destination separates the move from the waking, so each can be checked
  // alone.
  world_.BeginBuild();
  ASSERT_TRUE(world_.TakeObjects(built.world));
  EXPECT_EQ(log_, (HookLog{"added(Crate,5)"})) << "systems hear of the new component, fields set; nothing wakes";
  world_.EndBuild();
  // The Recorder was added to the crate before the Body, so its hooks come before the system's
  // "enabled" line. The lamp is missing because it is inactive.
  EXPECT_EQ(log_, (HookLog{"added(Crate,5)", "crate.Awake", "crate.OnEnable", "enabled(Crate,5)", "keeper.Awake",
                           "keeper.OnEnable"}));
  log_.clear();
  // Two frames show that Start runs once for a moved behaviour and Update runs in both.
  world_.RunFrame(0.02f);
  world_.RunFrame(0.02f);
  EXPECT_EQ(log_,
            (HookLog{"crate.Start", "keeper.Start", "crate.Update", "keeper.Update", "crate.Update", "keeper.Update"}));
  log_.clear();
  // An object that arrived asleep still gets its first Awake later, now from the new world.
  world_.FindPath("Post/Lamp")->SetActive(true);
  EXPECT_EQ(log_, (HookLog{"lamp.Awake", "lamp.OnEnable"}));
}

TEST_F(Handover, OutsideABuildTheMovedObjectsWakeAtOnce) {
  Built built;
  Fill(built.world);
  // With no build open in the destination, the waking is finished by the time TakeObjects returns.
  ASSERT_TRUE(world_.TakeObjects(built.world));
  EXPECT_EQ(Only(log_, "Awake"), (HookLog{"crate.Awake", "keeper.Awake"}));
}

TEST_F(Handover, TheEmptiedWorldGoesWithoutTouchingWhatMoved) {
  auto built = std::make_unique<Built>();
  Fill(built->world);
  ASSERT_TRUE(world_.TakeObjects(built->world));
  // Destroying the source after the move must run no OnDestroy, since it no longer owns anything.
  built.reset();
  EXPECT_EQ(Only(log_, "OnDestroy"), HookLog{});
  EXPECT_EQ(world_.objectCount(), 4u);
  // The new owner can destroy a moved object as its own: one OnDestroy, one "removed", and the
  // count drops from 4 to 3.
  world_.Destroy(world_.FindPath("Crate"));
  world_.RunFrame(0.02f);
  EXPECT_EQ(Count(log_, "crate.OnDestroy"), 1);
  EXPECT_EQ(Count(log_, "removed(Crate,5)"), 1);
  EXPECT_EQ(world_.objectCount(), 3u);
}

TEST_F(Handover, PersistentObjectsStayPersistent) {
  FakeScenes scenes;
  scenes.Add("A", [](World& w) { w.CreateObject("a"); });
  world_.scenes().SetSceneSource(&scenes);
  Built built;
  Fill(built.world);
  ASSERT_TRUE(world_.TakeObjects(built.world));
  // The load drops Crate and Post with its Lamp but spares Keeper, whose persistent mark was set
  // in the source world.
  ASSERT_TRUE(world_.scenes().LoadSceneNow("A"));
  std::vector<std::string> roots;
  for (GameObject* root : world_.Roots()) roots.push_back(root->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"Keeper", "a"}));
}

// During a system's step the world is locked: what moves in wakes once the step is over.
TEST_F(Handover, DuringAStepTheMovedObjectsWakeAfterIt) {
  struct Mover : WorldSystem {
    World* from = nullptr;
    HookLog* log = nullptr;
    void Step(World& world, float) override {
      // The source is cleared after the first move, so a later step would do nothing.
      if (!from) return;
      world.TakeObjects(*from);
      from = nullptr;
      // Logged after TakeObjects has returned. As the expected list begins with this entry, even
      // the "added" notice waits for the end of the step.
      log->push_back("stepped");
    }
  } mover;
  Built built;
  Fill(built.world);
  mover.from = &built.world;
  mover.log = &log_;
  world_.AddSystem(SystemPhase::Animation, &mover);
  world_.RunFrame(0.02f);
  // The mover is local to the test and the world is not, so it is unregistered before it goes out
  // of scope.
  world_.RemoveSystem(&mover);
  EXPECT_EQ(log_, (HookLog{"stepped", "added(Crate,5)", "crate.Awake", "crate.OnEnable", "enabled(Crate,5)",
                           "keeper.Awake", "keeper.OnEnable"}));
  EXPECT_EQ(world_.objectCount(), 4u);
}

TEST_F(Handover, OnlyAWorldThatNeverWokeGivesItsObjects) {
  struct Case {
    const char* what;
    std::function<void(World&)> spoil;
    std::string error;
    std::function<void(World&)> mend = nullptr;  // undoes what must not outlive the case
  };
  HookLog ignored;
  // Writes to a log of its own, so a case that registers this system adds nothing to the log under
  // test.
  Bodies other(ignored);
  GameObject* stray = nullptr;
  const std::vector<Case> cases = {
      {"an object woke", [](World& w) { w.EndBuild(); },
       "objects cannot be moved from a world whose objects have woken (\"Crate\"); nothing was moved"},
      {"it has a system", [&](World& w) { w.AddSystem(SystemPhase::Physics, &other); },
       "objects cannot be moved from a world that has systems; nothing was moved"},
      {"it has a platform set", [](World& w) { w.AdoptPlatform(std::make_unique<PlatformBase>()); },
       "objects cannot be moved from a world that has a platform set; nothing was moved"},
      {"an object is being destroyed", [](World& w) { w.Destroy(w.FindPath("Post")); },
       "objects cannot be moved from a world in which objects are being destroyed; nothing was moved"},
      {"an object hangs under another world's",
       [&](World& w) { stray = w.CreateObject("Stray", &world_.CreateObject("Host")->transform()); },
       "objects cannot be moved from a world in which \"Host/Stray\" is under an object of another world; nothing "
       "was moved",
       [&](World&) { stray->transform().SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto built = std::make_unique<Built>();
    Fill(built->world);
    c.spoil(built->world);
    // Counted after the spoiling, because the "Host/Stray" case adds an object to both worlds.
    const size_t there = built->world.objectCount(), here = world_.objectCount();
    errors_.sink.lines.clear();
    // Drops the hooks that the spoiling itself caused, such as the Awakes from EndBuild.
    log_.clear();
    EXPECT_FALSE(world_.TakeObjects(built->world));
    EXPECT_EQ(errors_.errorLines(), (std::vector<std::string>{c.error}));
    EXPECT_EQ(built->world.objectCount(), there);
    EXPECT_EQ(world_.objectCount(), here);
    EXPECT_EQ(Only(log_, "Awake"), HookLog{}) << "nothing of it woke here";
    built->world.RemoveSystem(&other);
    // The stray must leave its host before the source world is destroyed at the end of this round,
    // as the host lives on in the fixture's world.
    if (c.mend) c.mend(built->world);
  }
  // Nor while the source's own frame runs (its frontend's input hook asks for the move).
  struct MoveFromInput : FrameHooks {
    World* into = nullptr;
    // Starts as true, so a false afterwards proves that the hook ran and was refused.
    bool moved = true;
    void SampleInput(World& from) override { moved = into->TakeObjects(from); }
  } hooks;
  hooks.into = &world_;
  {
    Built running;
    Fill(running.world);
    errors_.sink.lines.clear();
    log_.clear();
    running.world.RunFrame(0.02f, &hooks);
    EXPECT_FALSE(hooks.moved);
    EXPECT_EQ(errors_.errorLines(), (std::vector<std::string>{"objects cannot be moved from a world while its frame, "
                                                              "step or build runs; nothing was moved"}));
    EXPECT_EQ(running.world.objectCount(), 4u);
    EXPECT_EQ(Only(log_, "Awake"), HookLog{});
  }
  errors_.sink.lines.clear();
  // This world has a system too, yet the error names the move into itself, so that check comes
  // first.
  EXPECT_FALSE(world_.TakeObjects(world_));
  EXPECT_EQ(errors_.errorLines(),
            (std::vector<std::string>{"objects cannot be moved from a world into itself; nothing was moved"}));
}

}  // namespace
}  // namespace rl::test
