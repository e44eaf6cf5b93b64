// Scene loads (direct, reloads, background), objects that survive them, templates and quitting.

#include <gtest/gtest.h>

#include "support/Recording.h"

namespace rl::test {
namespace {

// Drives a World frame by frame through scene changes and reads the outcome mostly from one shared
// log. Recorders on the objects, the scene-loaded listener and the frame hooks append to it in
// call order, so one comparison checks both what ran and when. A load asked for with LoadScene
// waits for the start of the next frame, a background load reports through a shared handle, and
// LoadSceneNow switches at once unless a frame or another load is under way. Tests of failing
// loads also count the error lines.
constexpr float kFrame = 0.02f;

// Two small scenes, "A" (objects a1, a2) and "B" (object b1), each object with a Recorder.
class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_.Add("A", [this](World& w) {
      AddRecorded(w, log_, "a1");
      AddRecorded(w, log_, "a2");
    });
    scenes_.Add("B", [this](World& w) { AddRecorded(w, log_, "b1"); });
    // The final 4 spreads a background load over four frames, which gives the progress steps of
    // 0.25 checked below.
    scenes_.Add(
        "Slow", [this](World& w) { AddRecorded(w, log_, "slow1"); }, 4);
    // The source knows this name but its build fails, which is a different case from an unknown
    // name.
    scenes_.AddBroken("Broken", nullptr);
    world_.scenes().SetSceneSource(&scenes_);
    world_.scenes().SetSceneLoadedListener([this](const std::string& name) { log_.push_back("loaded " + name); });
    // Scene A is loaded and run for one frame before the log is cleared, so its Awake, OnEnable
    // and Start calls do not appear in the tests' expected logs.
    ASSERT_TRUE(world_.scenes().LoadSceneNow("A"));
    world_.RunFrame(kFrame);
    log_.clear();
  }
  // The name must belong to a live object, since the result of Find is used unchecked. Tests that
  // expect an object to be gone call Find themselves.
  Recorder* Get(const char* name) { return world_.Find(name)->GetComponent<Recorder>(); }

  // The log and the scenes are declared before the world so that they are destroyed after it: the
  // world's recorders and listener write to the log, and it was given a pointer to the scenes.
  HookLog log_;
  FakeScenes scenes_;
  World world_;
  RecordingHooks hooks_{log_};
};

TEST_F(Scenes, LoadTakesEffectAtTheStartOfTheNextFrame) {
  Get("a1")->Once("Update", [](Recorder& r) { r.world().scenes().LoadScene("B"); });
  // A timer with no delay fires after the updates of the same frame, which shows that the load
  // request does not cut the frame short.
  world_.StartTimer(nullptr, 0.0f, [this] { log_.push_back("timer"); });
  world_.RunFrame(kFrame, &hooks_);
  EXPECT_EQ(log_, (HookLog{"hooks.SampleInput", "a1.Update", "a2.Update", "timer", "hooks.EndOfFrame"}))
      << "the rest of the frame still runs";
  EXPECT_EQ(world_.scenes().sceneName(), "A");

  log_.clear();
  world_.RunFrame(kFrame, &hooks_);
  // The old scene is torn down object by object before the new one wakes. The listener is called
  // after OnEnable but before Start, and all of the switch comes ahead of the input sampling.
  EXPECT_EQ(log_, (HookLog{"a1.OnDisable", "a1.OnDestroy", "a2.OnDisable", "a2.OnDestroy", "b1.Awake", "b1.OnEnable",
                           "loaded B", "hooks.SampleInput", "b1.Start", "b1.Update", "hooks.EndOfFrame"}));
  EXPECT_EQ(world_.scenes().sceneName(), "B");
  EXPECT_EQ(world_.objectCount(), 1u);
}

TEST_F(Scenes, ReloadBuildsTheSceneAfresh) {
  // The name cannot tell the old a1 from its replacement, but a Ref turns false once its own
  // object is destroyed.
  Ref<GameObject> old(world_.Find("a1"));
  world_.scenes().ReloadScene();
  world_.RunFrame(kFrame);
  EXPECT_FALSE(old);
  EXPECT_NE(world_.Find("a1"), nullptr);
  EXPECT_EQ(world_.scenes().sceneName(), "A");
  EXPECT_EQ(Only(log_, "Awake"), (HookLog{"a1.Awake", "a2.Awake"}));
  EXPECT_EQ(Only(log_, "OnDestroy"), (HookLog{"a1.OnDestroy", "a2.OnDestroy"}));
  EXPECT_EQ(world_.objectCount(), 2u);
}

TEST_F(Scenes, PersistentObjectsAndTheirChildrenSurviveLoads) {
  Recorder* keeper = AddRecorded(world_, log_, "keeper");
  Recorder* kept = AddRecorded(world_, log_, "kept", &keeper->transform());
  Recorder* other = AddRecorded(world_, log_, "other");
  AddRecorded(world_, log_, "otherChild", &other->transform());
  world_.DontDestroyOnLoad(&kept->gameObject());  // marks the whole tree, from its root
  Ref<Recorder> keeperRef(keeper), keptRef(kept);
  world_.RunFrame(kFrame);
  log_.clear();

  world_.scenes().LoadScene("B");
  world_.RunFrame(kFrame);
  world_.scenes().LoadScene("A");
  world_.RunFrame(kFrame);
  EXPECT_TRUE(keeperRef);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(world_.FindPath("keeper/kept"), &kept->gameObject());
  EXPECT_EQ(world_.Find("other"), nullptr);
  EXPECT_EQ(world_.Find("otherChild"), nullptr);
  EXPECT_EQ(world_.Find("b1"), nullptr);
  const HookLog destroyed = Only(log_, "OnDestroy");
  // The log covers both loads. a1 and a2 appear once because their second copies are still alive,
  // and the unmarked tree goes with scene A, the parent before its child.
  EXPECT_EQ(destroyed,
            (HookLog{"a1.OnDestroy", "a2.OnDestroy", "other.OnDestroy", "otherChild.OnDestroy", "b1.OnDestroy"}));
  EXPECT_EQ(Count(log_, "keeper.Update"), 2) << "once in each scene";
  EXPECT_EQ(Count(log_, "kept.Update"), 2);
  EXPECT_EQ(Only(log_, "Awake"), (HookLog{"b1.Awake", "a1.Awake", "a2.Awake"})) << "survivors do not wake again";
}

TEST_F(Scenes, PersistenceFollowsAnObjectMovedBetweenTrees) {
  Recorder* keeper = AddRecorded(world_, log_, "keeper");
  AddRecorded(world_, log_, "leaver", &keeper->transform());
  world_.DontDestroyOnLoad(&keeper->gameObject());
  Recorder* drifter = AddRecorded(world_, log_, "drifter");
  world_.DontDestroyOnLoad(&drifter->gameObject());
  // Moved out of the persistent tree: still persistent, as a root of its own.
  Get("leaver")->transform().SetParent(nullptr);
  // Moved into a scene tree: it goes with that scene.
  drifter->transform().SetParent(&Get("a2")->transform());
  log_.clear();

  world_.scenes().LoadScene("B");
  world_.RunFrame(kFrame);
  // drifter was marked persistent itself, yet under a2 it goes with the scene: the tree an object
  // is in at the time of the load decides.
  EXPECT_EQ(Only(log_, "OnDestroy"), (HookLog{"a1.OnDestroy", "a2.OnDestroy", "drifter.OnDestroy"}));
  EXPECT_NE(world_.Find("leaver"), nullptr);
  world_.scenes().LoadScene("A");
  world_.RunFrame(kFrame);
  EXPECT_NE(world_.Find("leaver"), nullptr) << "and it survives every later load";
  EXPECT_NE(world_.Find("keeper"), nullptr);
}

TEST_F(Scenes, BackgroundLoadReportsProgressThenSwitches) {
  // The handle is shared and read-only here; the world updates it as frames run, so the test just
  // reads it again.
  std::shared_ptr<const AsyncLoad> load = world_.scenes().LoadSceneAsync("Slow");
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->progress, 0.0f);
  EXPECT_FALSE(load->isDone);
  std::vector<float> progress;
  for (int i = 0; i < 3; ++i) {
    world_.RunFrame(kFrame);
    progress.push_back(load->progress);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world_.scenes().sceneName(), "A") << "the current scene runs on while the next one is prepared";
  }
  // Quarters are exact in binary floating point, so the values can be compared for equality.
  EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(Count(log_, "a1.Update"), 3);
  // The fourth frame finishes the preparation and makes the switch as well, with no extra frame in
  // between.
  world_.RunFrame(kFrame);
  EXPECT_EQ(load->progress, 1.0f);
  EXPECT_TRUE(load->isDone);
  EXPECT_FALSE(load->failed);
  EXPECT_EQ(world_.scenes().sceneName(), "Slow");
  EXPECT_NE(world_.Find("slow1"), nullptr);
  EXPECT_EQ(world_.Find("a1"), nullptr);
}

TEST_F(Scenes, NewerBackgroundLoadReplacesAnUnfinishedOne) {
  auto first = world_.scenes().LoadSceneAsync("Slow");
  world_.RunFrame(kFrame);
  auto second = world_.scenes().LoadSceneAsync("B");
  // The replaced load fails as soon as the newer one is asked for, before another frame runs.
  EXPECT_TRUE(first->failed);
  world_.RunFrame(kFrame);
  EXPECT_TRUE(second->isDone);
  // isDone means that the scene was switched to, so a replaced load stays at false even after the
  // newer one has finished.
  EXPECT_FALSE(first->isDone);
  EXPECT_EQ(world_.scenes().sceneName(), "B");
}

TEST_F(Scenes, DirectLoadWinsOverABackgroundLoadUnderWay) {
  std::shared_ptr<const AsyncLoad> load = world_.scenes().LoadSceneAsync("Slow");
  world_.RunFrame(kFrame);
  world_.scenes().LoadScene("B");
  // Slow needs four frames in all, so five more would let it switch if the direct load had only
  // paused it.
  for (int i = 0; i < 5; ++i) world_.RunFrame(kFrame);
  EXPECT_TRUE(load->failed);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(world_.scenes().sceneName(), "B");
  EXPECT_EQ(world_.Find("slow1"), nullptr);
}

TEST_F(Scenes, UnknownSceneLogsOneLineAndTheCurrentSceneStays) {
  CapturedLog captured;
  world_.scenes().LoadScene("Nowhere");
  world_.RunFrame(kFrame);
  EXPECT_EQ(captured.errors(), 1u);
  EXPECT_FALSE(world_.scenes().LoadSceneNow("Nowhere"));
  EXPECT_EQ(captured.errors(), 2u);
  // An unknown name still gives a handle, and it reads as failed before any frame has run.
  auto load = world_.scenes().LoadSceneAsync("Nowhere");
  EXPECT_TRUE(load->failed);
  EXPECT_EQ(captured.errors(), 3u);
  world_.scenes().LoadScene("a");
  world_.RunFrame(kFrame);
  EXPECT_EQ(captured.errors(), 4u) << "scene names compare exactly";
  EXPECT_EQ(world_.scenes().sceneName(), "A");
  EXPECT_NE(world_.Find("a1"), nullptr);
  EXPECT_TRUE(Only(log_, "OnDestroy").empty());
}

TEST_F(Scenes, SceneThatFailsToBuildLeavesTheCurrentSceneAsItWas) {
  CapturedLog captured;
  // The same broken scene is tried in each of the three ways: at once, in the background and at
  // the next frame. Each attempt may log just one error line.
  EXPECT_FALSE(world_.scenes().LoadSceneNow("Broken"));
  world_.RunFrame(kFrame);
  auto load = world_.scenes().LoadSceneAsync("Broken");
  world_.RunFrame(kFrame);
  EXPECT_TRUE(load->failed);
  EXPECT_FALSE(load->isDone);
  world_.scenes().LoadScene("Broken");
  world_.RunFrame(kFrame);

  EXPECT_EQ(world_.scenes().sceneName(), "A");
  EXPECT_NE(world_.Find("a1"), nullptr);
  EXPECT_EQ(world_.Find("HalfBuilt"), nullptr) << "no half-built scene";
  // The count also catches leftovers that have some other name than the one looked up above.
  EXPECT_EQ(world_.objectCount(), 2u);
  EXPECT_TRUE(Only(log_, "OnDestroy").empty());
  EXPECT_EQ(captured.errors(), 3u) << "the source's one line per attempt";
}

TEST_F(Scenes, ObjectsOfAFailedBuildNeverWakeAndTheListenerHearsNothing) {
  CapturedLog captured;
  scenes_.AddBroken("BrokenLate", [this](World& w) {
    // These objects carry recorders, so a hook run on them by mistake would land in the log.
    Recorder* half = AddRecorded(w, log_, "half");
    AddRecorded(w, log_, "halfChild", &half->transform());
  });
  EXPECT_FALSE(world_.scenes().LoadSceneNow("BrokenLate"));
  auto load = world_.scenes().LoadSceneAsync("BrokenLate");
  world_.RunFrame(kFrame);
  EXPECT_TRUE(load->failed);
  world_.scenes().LoadScene("BrokenLate");
  world_.RunFrame(kFrame);

  EXPECT_EQ(world_.scenes().sceneName(), "A");
  EXPECT_EQ(world_.objectCount(), 2u) << "a1 and a2 only";
  EXPECT_EQ(world_.Find("half"), nullptr);
  EXPECT_EQ(Count(log_, "half.Awake") + Count(log_, "halfChild.Awake"), 0) << "no hook of the failed scene runs";
  EXPECT_EQ(Count(log_, "half.OnDestroy"), 0);
  EXPECT_EQ(Count(log_, "loaded BrokenLate"), 0);
  // Two frames ran, one after the background request and one after LoadScene. The direct attempt
  // ran none.
  EXPECT_EQ(Count(log_, "a1.Update"), 2) << "the current scene ran on";
  EXPECT_EQ(captured.errors(), 3u);
  // A good load after three failures shows that nothing of them is left behind to block it or to
  // make the listener hear it twice.
  ASSERT_TRUE(world_.scenes().LoadSceneNow("B"));
  EXPECT_EQ(Count(log_, "loaded B"), 1) << "the next good load is heard once";
}

TEST_F(Scenes, BackgroundLoadAskedForByTheSceneBeingSwitchedToGoesOn) {
  std::shared_ptr<const AsyncLoad> next;
  scenes_.Add("Relay", [&](World& w) {
    // Awake runs in the middle of the switch to Relay, so the new request arrives while the first
    // load is still being completed. The handle is stored outside to outlive that scene.
    AddRecorded(w, log_, "relay")->On("Awake", [&](Recorder& r) { next = r.world().scenes().LoadSceneAsync("B"); });
  });
  std::shared_ptr<const AsyncLoad> first = world_.scenes().LoadSceneAsync("Relay");
  world_.RunFrame(kFrame);
  EXPECT_TRUE(first->isDone);
  EXPECT_EQ(world_.scenes().sceneName(), "Relay");
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->failed) << "the finished load does not cancel the one its scene asked for";
  world_.RunFrame(kFrame);
  EXPECT_TRUE(next->isDone);
  EXPECT_EQ(world_.scenes().sceneName(), "B");
  // The log covers both frames: Relay lives for exactly one of them, with one Update, before B
  // replaces it.
  EXPECT_EQ(log_, (HookLog{"a1.OnDisable", "a1.OnDestroy", "a2.OnDisable", "a2.OnDestroy", "relay.Awake",
                           "relay.OnEnable", "loaded Relay", "relay.Start", "relay.Update", "relay.OnDisable",
                           "relay.OnDestroy", "b1.Awake", "b1.OnEnable", "loaded B", "b1.Start", "b1.Update"}));
}

TEST_F(Scenes, DestructionsAskedForJustBeforeADirectLoadGoWithTheOldScene) {
  // The destructions are still waiting when the load tears the scene down, so each object could be
  // reached twice. The log must show one OnDestroy for each.
  world_.Destroy(world_.Find("a1"));
  world_.Destroy(Get("a2"));
  Recorder* keeper = AddRecorded(world_, log_, "keeper");
  world_.DontDestroyOnLoad(&keeper->gameObject());
  world_.Destroy(keeper);  // a behaviour of a surviving object
  ASSERT_TRUE(world_.scenes().LoadSceneNow("B"));
  world_.RunFrame(kFrame);
  // The two objects are b1 and keeper.
  EXPECT_EQ(world_.objectCount(), 2u);
  EXPECT_EQ(Only(log_, "OnDestroy"), (HookLog{"a1.OnDestroy", "a2.OnDestroy", "keeper.OnDestroy"})) << "each once";
  ASSERT_NE(world_.Find("keeper"), nullptr);
  // Only the behaviour was to be destroyed, so the surviving object stays and has lost its
  // Recorder. The keeper.OnDestroy above came from that behaviour.
  EXPECT_EQ(world_.Find("keeper")->GetComponent<Recorder>(), nullptr);
}

TEST_F(Scenes, DirectLoadAskedForInsideTheFrameWaitsForTheNextFrame) {
  CapturedLog captured;
  bool accepted = false;
  // Inside a frame the result says only that the request was accepted. The switch has not happened
  // yet, and a2 still gets its Update from the old scene.
  Get("a1")->Once("Update", [&](Recorder& r) { accepted = r.world().scenes().LoadSceneNow("B"); });
  world_.RunFrame(kFrame);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(captured.errors(), 1u) << "one line saying it waits";
  EXPECT_EQ(Only(log_, "Update"), (HookLog{"a1.Update", "a2.Update"}));
  EXPECT_EQ(world_.scenes().sceneName(), "A");
  world_.RunFrame(kFrame);
  EXPECT_EQ(world_.scenes().sceneName(), "B");
}

TEST_F(Scenes, DirectLoadInsideTheFrameOfAnUnknownSceneIsRefused) {
  CapturedLog captured;
  // Starts as true so that the test also fails if the callback never runs.
  bool accepted = true;
  Get("a1")->Once("Update", [&](Recorder& r) {
    // B is already waiting when the unknown scene is asked for, so the answer must be about the
    // scene named in the call and not about whether some load is pending.
    r.world().scenes().LoadScene("B");
    accepted = r.world().scenes().LoadSceneNow("Nowhere");
  });
  world_.RunFrame(kFrame);
  EXPECT_FALSE(accepted) << "though a load of another scene is waiting";
  EXPECT_EQ(captured.errors(), 1u) << "no such scene";
  world_.RunFrame(kFrame);
  EXPECT_EQ(world_.scenes().sceneName(), "B") << "the earlier request stands";
}

TEST_F(Scenes, DirectLoadFromTheAwakeOfTheSceneBeingLoadedWaitsForTheNextFrame) {
  CapturedLog captured;
  scenes_.Add("Relay", [this](World& w) {
    AddRecorded(w, log_, "relay")->On("Awake", [](Recorder& r) { r.world().scenes().LoadSceneNow("B"); });
  });
  // No frame is running here, so it is the load under way that makes the nested request wait. The
  // outer call still succeeds and leaves Relay as the current scene until the next frame.
  EXPECT_TRUE(world_.scenes().LoadSceneNow("Relay"));
  EXPECT_EQ(world_.scenes().sceneName(), "Relay");
  EXPECT_EQ(captured.errors(), 1u);
  world_.RunFrame(kFrame);
  EXPECT_EQ(world_.scenes().sceneName(), "B");
}

TEST_F(Scenes, TemplatesAreInstantiatedAtAPlaceAndWakeWhole) {
  CapturedLog captured;
  scenes_.AddTemplate("Bullet", [this](World& w) {
    Recorder* body = AddRecorded(w, log_, "Bullet");
    AddRecorded(w, log_, "Trail", &body->transform());
    // The builder returns the root of what it made, and that root is the object that gets placed.
    return &body->gameObject();
  });
  GameObject* bullet = world_.Instantiate("Bullet", Vec3(1, 2, 3), EulerDegrees(Vec3(0, 90, 0)));
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->transform().position(), Vec3(1, 2, 3));
  // Both objects exist before the first Awake, and the parent wakes before its child.
  EXPECT_EQ(Only(log_, "Awake"), (HookLog{"Bullet.Awake", "Trail.Awake"}));
  EXPECT_EQ(world_.Instantiate("Nothing", Vec3(0), IdentityQuat()), nullptr);
  EXPECT_EQ(captured.errors(), 1u);

  // This world was never given a scene source, so it cannot find the template although the
  // fixture's source has it.
  World bare;
  EXPECT_EQ(bare.Instantiate("Bullet", Vec3(0), IdentityQuat()), nullptr);
  EXPECT_EQ(captured.errors(), 2u);
}

TEST_F(Scenes, QuitIsRecordedAndTheFrameLoopLeavesItToTheFrontend) {
  EXPECT_FALSE(world_.quitRequested());
  // On, unlike Once, asks to quit again in the second frame, and a repeated request must do no
  // harm.
  Get("a2")->On("Update", [](Recorder& r) { r.world().Quit(); });
  world_.RunFrame(kFrame);
  world_.RunFrame(kFrame);
  EXPECT_TRUE(world_.quitRequested());
  // Two objects over two frames give four updates, so the frame after the request still ran in
  // full.
  EXPECT_EQ(Only(log_, "Update").size(), 4u);
}

TEST(NoSceneSource, LoadsFailWithOneLine) {
  World world;
  CapturedLog captured;
  EXPECT_FALSE(world.scenes().LoadSceneNow("A"));
  world.scenes().LoadScene("A");
  world.RunFrame(kFrame);
  EXPECT_TRUE(world.scenes().LoadSceneAsync("A")->failed);
  // One line for each of the three ways to load. The background load still returns a handle here,
  // marked as failed.
  EXPECT_EQ(captured.errors(), 3u);
}

}  // namespace
}  // namespace rl::test
