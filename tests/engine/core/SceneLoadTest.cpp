// Scene loads: when they take effect, what survives them, background loads and loads that fail.

#include <gtest/gtest.h>

#include "CoreSupport.h"

namespace rl::coretest {
namespace {

// Two small scenes, "Town" (objects "mayor" and "baker") and "Field" (object "farmer"), each
// object with a probe of its name; "Slow" takes three preparation steps; "Broken" never builds.
class CoreScenes : public ::testing::Test {
 protected:
  // Puts the fixture in a known state: "Town" is loaded and its Awake lines are cleared, so a
  // test's log holds just what the test causes. The objects have not started yet; their Start
  // lines come with the first frame.
  CoreScenes() {
    scenes.Add("Town", [this](World& w) {
      AddProbe(w, log, "mayor");
      AddProbe(w, log, "baker");
    });
    scenes.Add("Field", [this](World& w) { AddProbe(w, log, "farmer"); });
    scenes.Add("Slow", [this](World& w) { AddProbe(w, log, "snail"); }, 3);
    scenes.AddBroken("Broken");
    world.SetSceneSource(&scenes);
    // The listener writes into the same log as the hooks, so a test can check where "loaded" falls
    // between the last Awake and the first Start.
    world.SetSceneLoadedListener([this](const std::string& name) { log.push_back("loaded " + name); });
    EXPECT_TRUE(world.LoadSceneNow("Town"));
    log.clear();
  }

  // Dereferences the result of Find unchecked, so use it just for objects known to be in the world
  // at that moment.
  Probe& Get(const char* name) { return *world.Find(name)->GetComponent<Probe>(); }

  // The order of these members matters: they are destroyed in reverse, so the world goes first,
  // while the scene source it points to and the log its probes write to are still there.
  HookLog log;
  StubScenes scenes;
  World world;
};

TEST_F(CoreScenes, LoadTakesEffectAtTheStartOfTheNextFrame) {
  // The count already reads 1 during the Update of the first frame, so the request comes once, in
  // the middle of that frame.
  Get("mayor").On("Update", [](Probe& p) {
    if (p.world().time().frameCount == 1) p.world().LoadScene("Field");
  });
  // A zero delay makes the timer due in the first frame, after the Updates. Its line shows that
  // the frame went on past the request.
  world.StartTimer(nullptr, 0.0f, [this] { log.push_back("timer"); });
  RunFrames(world, log, 1);
  EXPECT_EQ(world.sceneName(), "Town") << "the frame that asks runs to its end in the old scene";
  RunFrames(world, log, 1);
  // The swap stands before the "#2" mark: the old objects go one by one, each with OnDisable then
  // OnDestroy, then the new scene wakes and the listener is told. The farmer still gets Start and
  // Update in that same frame.
  EXPECT_EQ(log, (HookLog{"#1", "mayor.Start", "baker.Start", "mayor.Update", "baker.Update", "timer",
                          "mayor.OnDisable", "mayor.OnDestroy", "baker.OnDisable", "baker.OnDestroy", "farmer.Awake",
                          "farmer.OnEnable", "loaded Field", "#2", "farmer.Start", "farmer.Update"}));
  EXPECT_EQ(world.sceneName(), "Field");
  EXPECT_EQ(world.Find("mayor"), nullptr);
}

TEST_F(CoreScenes, ReloadBuildsTheSceneAfresh) {
  // A Ref turns false once its object is gone, which tells the old mayor from the new one of the
  // same name.
  Ref<GameObject> oldMayor(world.Find("mayor"));
  world.ReloadScene();
  RunFrames(world, log, 1);
  EXPECT_FALSE(oldMayor);
  ASSERT_NE(world.Find("mayor"), nullptr);
  EXPECT_EQ(world.sceneName(), "Town");
  EXPECT_EQ(HooksNamed(log, "Awake"), (HookLog{"mayor.Awake", "baker.Awake"}));
  // Two roots, not four: the reload replaced the old objects rather than adding to them.
  EXPECT_EQ(world.Roots().size(), 2u);
}

TEST_F(CoreScenes, PersistentTreesSurviveLoadsWithTheirChildren) {
  Probe& keeper = AddProbe(world, log, "keeper");
  AddProbe(world, log, "pocket", &keeper.transform());
  AddProbe(world, log, "leaver", &keeper.transform());
  world.DontDestroyOnLoad(&Get("pocket").gameObject());  // a child marks its whole tree
  Probe& drifter = AddProbe(world, log, "drifter");
  world.DontDestroyOnLoad(&drifter.gameObject());
  // Moved out of the persistent tree: still persistent, as a root of its own.
  Get("leaver").transform().SetParent(nullptr);
  // Moved into a scene tree: it goes with that scene.
  drifter.transform().SetParent(&Get("baker").transform());
  // Drops the Awake lines of the objects added above, so that the Awake check below sees just the
  // load.
  log.clear();

  world.LoadScene("Field");
  RunFrames(world, log, 1);
  // The drifter was marked persistent, yet it goes as a child of the baker, right after its new
  // parent. The keeper, pocket and leaver have no line here.
  EXPECT_EQ(HooksNamed(log, "OnDestroy"), (HookLog{"mayor.OnDestroy", "baker.OnDestroy", "drifter.OnDestroy"}));
  EXPECT_NE(world.FindPath("keeper/pocket"), nullptr);
  EXPECT_NE(world.Find("leaver"), nullptr);
  EXPECT_NE(world.Find("farmer"), nullptr);
  EXPECT_TRUE(HooksNamed(log, "Awake") == (HookLog{"farmer.Awake"})) << "survivors do not wake again";

  // A second load shows that the mark is not used up by the first one.
  world.LoadScene("Town");
  RunFrames(world, log, 1);
  EXPECT_NE(world.FindPath("keeper/pocket"), nullptr) << "and they survive every later load";
  EXPECT_NE(world.Find("leaver"), nullptr);
}

TEST_F(CoreScenes, BackgroundLoadReportsProgressThenSwitches) {
  std::shared_ptr<const AsyncLoad> load = world.LoadSceneAsync("Slow");
  ASSERT_TRUE(load);
  EXPECT_EQ(load->progress, 0.0f);
  std::vector<float> progress;
  std::vector<std::string> scene;
  // One frame per preparation step. The switch comes in the third frame, together with progress 1,
  // and the fourth shows that the finished load stays as it is.
  for (int i = 0; i < 4; ++i) {
    RunFrames(world, log, 1);
    progress.push_back(load->progress);
    scene.push_back(world.sceneName());
    if (!load->isDone) {
      EXPECT_NE(world.Find("mayor"), nullptr) << "the current scene plays on while it loads";
    }
  }
  EXPECT_EQ(progress, (std::vector<float>{1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f}));
  EXPECT_EQ(scene, (std::vector<std::string>{"Town", "Town", "Slow", "Slow"}));
  EXPECT_TRUE(load->isDone);
  EXPECT_FALSE(load->failed);
  EXPECT_NE(world.Find("snail"), nullptr);
  // The town updates in frames 1 and 2 and the snail in 3 and 4, so the frame that switches
  // updates the new scene and not the old one.
  EXPECT_EQ(HooksNamed(log, "Update"), (HookLog{"mayor.Update", "baker.Update", "mayor.Update", "baker.Update",
                                                "snail.Update", "snail.Update"}));
}

TEST_F(CoreScenes, DirectLoadWinsOverABackgroundLoadUnderWay) {
  std::shared_ptr<const AsyncLoad> load = world.LoadSceneAsync("Slow");
  RunFrames(world, log, 1);
  world.LoadScene("Field");
  // Two preparation steps were left, so five frames are more than enough for a background load
  // that was still running to show itself.
  RunFrames(world, log, 5);
  EXPECT_TRUE(load->failed);
  // A load that was overtaken ends as failed and never as done, so code that waits on the handle
  // has to look at both flags.
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(world.sceneName(), "Field");
  EXPECT_EQ(world.Find("snail"), nullptr);
}

// Ways of asking for a scene that is not there; each logs one line and the town stays.
struct UnknownCase {
  const char* name;
  // Makes the request and, for calls that answer at once, checks the answer too.
  std::function<void(World&)> ask;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const UnknownCase& c, std::ostream* os) { *os << c.name; }

class CoreUnknownScene : public CoreScenes, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(CoreUnknownScene, LogsOneLineAndTheCurrentSceneStays) {
  LogCapture captured;
  GetParam().ask(world);
  // Three frames give a deferred request time to be tried. One that was tried again each frame
  // would log more than the single line expected below.
  RunFrames(world, log, 3);
  EXPECT_EQ(captured.errors().size(), 1u);
  EXPECT_EQ(world.sceneName(), "Town");
  EXPECT_NE(world.Find("mayor"), nullptr);
  EXPECT_TRUE(HooksNamed(log, "OnDestroy").empty());
}

// The lambdas capture nothing and get the world as an argument, because the table is built before
// a fixture exists. The last case shows that scene names are matched with their case: "town" is
// not "Town".
const UnknownCase kUnknownCases[] = {
    {"LoadScene", [](World& w) { w.LoadScene("Nowhere"); }},
    {"LoadSceneNow", [](World& w) { EXPECT_FALSE(w.LoadSceneNow("Nowhere")); }},
    {"LoadSceneAsync", [](World& w) { EXPECT_TRUE(w.LoadSceneAsync("Nowhere")->failed); }},
    {"NameOfAnotherCase", [](World& w) { w.LoadScene("town"); }},
};

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Requests, CoreUnknownScene, ::testing::ValuesIn(kUnknownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreScenes, SceneThatFailsToBuildLeavesTheCurrentSceneAsItWas) {
  LogCapture captured;
  world.LoadScene("Broken");
  RunFrames(world, log, 2);
  // The same failure by the background route; the direct call below is the third attempt.
  std::shared_ptr<const AsyncLoad> load = world.LoadSceneAsync("Broken");
  RunFrames(world, log, 2);
  EXPECT_TRUE(load->failed);
  EXPECT_FALSE(world.LoadSceneNow("Broken"));
  EXPECT_EQ(captured.errors().size(), 3u) << "the build's own line, once per attempt";
  EXPECT_EQ(world.sceneName(), "Town");
  EXPECT_EQ(world.FindPath("BrokenHalf"), nullptr) << "nothing of the broken scene is kept";
  EXPECT_EQ(world.Roots().size(), 2u);
  EXPECT_TRUE(HooksNamed(log, "OnDestroy").empty());
  // Two frames after each of the two deferred requests make four, times two probes: 8.
  EXPECT_EQ(HooksNamed(log, "Update").size(), 8u) << "the town played on through every attempt";
}

TEST_F(CoreScenes, DirectLoadFromInsideAFrameWaitsForTheNextFrame) {
  LogCapture captured;
  Get("mayor").On("Update", [](Probe& p) {
    if (p.world().time().frameCount == 1) {
      // True here means that the request was accepted, not that the scene is loaded: the name is
      // still "Town" after this frame, and the call logs one error.
      EXPECT_TRUE(p.world().LoadSceneNow("Field"));
    }
  });
  RunFrames(world, log, 1);
  EXPECT_EQ(world.sceneName(), "Town");
  EXPECT_EQ(HooksNamed(log, "Update"), (HookLog{"mayor.Update", "baker.Update"}));
  EXPECT_EQ(captured.errors().size(), 1u);
  RunFrames(world, log, 1);
  EXPECT_EQ(world.sceneName(), "Field");
}

TEST_F(CoreScenes, DirectLoadFromTheAwakeOfTheSceneBeingLoadedWaitsForTheNextFrame) {
  LogCapture captured;
  // Added after the world got its source, and still found, because the world holds a pointer to
  // the fixture's stub. The inner request comes while "Relay" itself is being loaded.
  scenes.Add("Relay", [this](World& w) {
    AddProbe(w, log, "relay").On("Awake", [](Probe& p) { p.world().LoadSceneNow("Field"); });
  });
  EXPECT_TRUE(world.LoadSceneNow("Relay"));
  // The outer load finishes first; the inner one is kept for the next frame and not lost.
  EXPECT_EQ(world.sceneName(), "Relay");
  EXPECT_EQ(captured.errors().size(), 1u);
  RunFrames(world, log, 1);
  EXPECT_EQ(world.sceneName(), "Field");
}

TEST_F(CoreScenes, DestructionsAskedForBeforeADirectLoadGoWithTheOldScene) {
  Probe& mayor = Get("mayor");
  // Destroys just the behaviour, while the next line destroys a whole object. Neither has been
  // carried out when the load begins.
  world.Destroy(&mayor);
  world.Destroy(&Get("baker").gameObject());
  Probe& keeper = AddProbe(world, log, "keeper");
  world.DontDestroyOnLoad(&keeper.gameObject());
  world.Destroy(&keeper);  // a behaviour of a surviving object
  log.clear();
  ASSERT_TRUE(world.LoadSceneNow("Field"));
  RunFrames(world, log, 1);
  // The mayor's probe is both waiting for removal and part of the scene that goes, so it could be
  // torn down twice; one line per name rules that out.
  EXPECT_EQ(HooksNamed(log, "OnDestroy"), (HookLog{"mayor.OnDestroy", "baker.OnDestroy", "keeper.OnDestroy"}))
      << "each once";
  // The object outlives the load, but the removal asked for its behaviour is still carried out.
  ASSERT_NE(world.Find("keeper"), nullptr);
  EXPECT_EQ(world.Find("keeper")->GetComponent<Probe>(), nullptr);
}

TEST_F(CoreScenes, QuitIsRecordedAndTheFrameLoopLeavesItToTheFrontend) {
  EXPECT_FALSE(world.quitRequested());
  Get("baker").On("Update", [](Probe& p) { p.world().Quit(); });
  RunFrames(world, log, 2);
  EXPECT_TRUE(world.quitRequested());
  // Two probes over two frames: the frame after the request runs in full.
  EXPECT_EQ(HooksNamed(log, "Update").size(), 4u);
}

TEST(CoreNoScenes, LoadsWithoutASceneSourceFailWithOneLineEach) {
  World world;
  LogCapture captured;
  EXPECT_FALSE(world.LoadSceneNow("Town"));
  EXPECT_TRUE(world.LoadSceneAsync("Town")->failed);
  world.LoadScene("Town");
  world.RunFrame(0.02f);
  EXPECT_EQ(world.Instantiate("Bullet", Vec3(0), IdentityQuat()), nullptr);
  // One line each from the direct load, the background load, the deferred load and Instantiate.
  // The count is taken after a frame, so the deferred load has had its turn.
  EXPECT_EQ(captured.errors().size(), 4u);
  EXPECT_EQ(world.sceneName(), "");
}

}  // namespace
}  // namespace rl::coretest
