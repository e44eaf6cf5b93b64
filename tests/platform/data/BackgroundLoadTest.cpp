// Background loads: the preparation spreads its work over several calls, reporting growing
// progress, and a broken file ends in a failed load that made nothing.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "DataFixtures.h"
#include "TestTypes.h"
#include "platform/data/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl::test {
namespace {

// A scene of `count` objects in chains of five, each pointing at the one before.
std::string ChainScene(int count) {
  // Writes one object per line after the opening line, so object i stands on line i + 2; the
  // broken-scene test relies on that. Object 0 has a null target and every later one names its
  // predecessor: object 2 gets count 2 and target "Object 1". Doubled braces are fmt's way to
  // print a single one.
  std::string objects;
  for (int i = 0; i < count; ++i) {
    std::string target = i ? fmt::format("\"Object {}\"", i - 1) : "null";
    objects += fmt::format(
        R"({}{{ "name": "Object {}", "components": [ {{ "type": "Probe", "fields": {{ "count": {}, "target": {} }} }} ] }})",
        i ? ",\n" : "", i, i, target);
  }
  return "{ \"objects\": [\n" + objects + "\n] }";
}

// Gives each test its own assets folder and a captured log. The sink is declared after the log it
// points to, so it is gone before the log is.
class BackgroundLoadTest : public testing::Test {
 protected:
  TempAssets assets_;
  CaptureLogSink log_;
  ScopedLogSink scoped_{&log_};
};

TEST_F(BackgroundLoadTest, ProgressGrowsToOneOverSeveralCalls) {
  assets_.Write("scenes/Big.json", ChainScene(300));
  AssetLibrary library(assets_.root(), DataTestTypes());
  std::unique_ptr<ScenePreparation> prep = library.PrepareScene("Big");
  ASSERT_TRUE(prep);
  std::vector<float> progress;
  for (float p = 0.0f; p < 1.0f;) {
    p = prep->Advance();
    progress.push_back(p);
    // Stops a preparation that never reaches 1 from looping forever.
    ASSERT_LT(progress.size(), 100u);
  }
  EXPECT_GT(progress.size(), 3u);
  // Strictly greater: every call to Advance has to move the progress, not just keep it from
  // falling.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << i;
  EXPECT_GT(progress.front(), 0.0f);
  // Compared exactly, because callers loop until progress is no longer below 1; a final value just
  // short of it would keep them waiting.
  EXPECT_EQ(progress.back(), 1.0f);
  World world;
  ASSERT_TRUE(prep->Build(world));
  EXPECT_EQ(world.objectCount(), 300u);
  // Compares pointers, so the last object's target must be the very object that the world holds
  // under that name, not a copy left behind in the preparation.
  EXPECT_EQ(world.FindPath("Object 299")->GetComponent<Probe>()->target.get(), world.FindPath("Object 298"));
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(BackgroundLoadTest, TheWorldSwitchesWhenThePreparationIsDone) {
  assets_.Write("scenes/Big.json", ChainScene(300));
  // Declared before the world, and so destroyed after it, because the world's scenes are given a
  // pointer to the library.
  AssetLibrary library(assets_.root(), DataTestTypes());
  World world;
  world.scenes().SetSceneSource(&library);
  std::shared_ptr<const AsyncLoad> load = world.scenes().LoadSceneAsync("Big");
  std::vector<float> seen;
  int frames = 0;
  // Nothing but RunFrame drives the load. The limit of 100 frames turns a load that hangs into a
  // failed check.
  while (!load->isDone && !load->failed && frames < 100) {
    world.RunFrame(0.02f);
    seen.push_back(load->progress);
    ++frames;
  }
  EXPECT_TRUE(load->isDone);
  EXPECT_GT(frames, 3);
  // Progress after the first frame is still below 1, so the work was not all done in one go.
  EXPECT_LT(seen.front(), 1.0f);
  EXPECT_EQ(world.scenes().sceneName(), "Big");
  EXPECT_EQ(world.objectCount(), 300u);
}

// A newer background load replaces one under way: the first one's half-built objects never
// reach the world, and the preparation they were in goes with them.
TEST_F(BackgroundLoadTest, ANewerLoadReplacesOneUnderWay) {
  assets_.Write("scenes/Big.json", ChainScene(300));
  assets_.Write("scenes/Small.json", ChainScene(3));
  AssetLibrary library(assets_.root(), DataTestTypes());
  World world;
  world.scenes().SetSceneSource(&library);
  std::shared_ptr<const AsyncLoad> big = world.scenes().LoadSceneAsync("Big");
  world.RunFrame(0.02f);
  world.RunFrame(0.02f);
  // Guards the setup: had the big scene finished within two frames, there would be nothing left to
  // replace.
  ASSERT_FALSE(big->isDone);
  std::shared_ptr<const AsyncLoad> small = world.scenes().LoadSceneAsync("Small");
  // The old load is marked failed by the new request itself, before another frame runs, so whoever
  // holds it is not left waiting.
  EXPECT_TRUE(big->failed);
  for (int frames = 0; !small->isDone && !small->failed && frames < 100; ++frames) world.RunFrame(0.02f);
  EXPECT_TRUE(small->isDone);
  EXPECT_EQ(world.scenes().sceneName(), "Small");
  EXPECT_EQ(world.objectCount(), 3u);
  // Only the big scene has an object with this number.
  EXPECT_FALSE(world.FindPath("Object 100"));
  // Being replaced counts as failed for the caller but is not logged as an error.
  EXPECT_TRUE(log_.lines.empty());
}

// The game may drop its asset library while a background load is under way: the preparation
// keeps what it needs, and its objects still arrive whole.
TEST_F(BackgroundLoadTest, APreparationOutlivesItsLibrary) {
  assets_.Write("scenes/Big.json", ChainScene(300));
  std::unique_ptr<ScenePreparation> prep;
  {
    // The library lives only inside this block. Two steps are taken while it exists, and the rest,
    // including Build, run after it is destroyed.
    AssetLibrary library(assets_.root(), DataTestTypes());
    prep = library.PrepareScene("Big");
    ASSERT_TRUE(prep);
    prep->Advance();
    prep->Advance();
  }
  while (prep->Advance() < 1.0f) {
  }
  World world;
  ASSERT_TRUE(prep->Build(world));
  // Dropped before the checks, so the objects must stand on their own once the world has them.
  prep.reset();
  EXPECT_EQ(world.objectCount(), 300u);
  EXPECT_EQ(world.FindPath("Object 299")->GetComponent<Probe>()->target.get(), world.FindPath("Object 298"));
  // This test never gives the world a type registry itself; Build has to leave it with the one the
  // library was made from.
  EXPECT_EQ(world.types(), &DataTestTypes());
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(BackgroundLoadTest, BuildFinishesAnUnfinishedPreparation) {
  assets_.Write("scenes/Big.json", ChainScene(300));
  AssetLibrary library(assets_.root(), DataTestTypes());
  std::unique_ptr<ScenePreparation> prep = library.PrepareScene("Big");
  ASSERT_TRUE(prep);
  prep->Advance();
  // Shows that work is still left after two steps, so Build has to do the remainder itself.
  EXPECT_LT(prep->Advance(), 1.0f);
  World world;
  ASSERT_TRUE(prep->Build(world));
  EXPECT_EQ(world.objectCount(), 300u);
}

// A preparation's objects go to one world: a second Build makes nothing and says so.
TEST_F(BackgroundLoadTest, APreparationHandsItsObjectsOverOnce) {
  assets_.Write("scenes/Small.json", ChainScene(3));
  AssetLibrary library(assets_.root(), DataTestTypes());
  std::unique_ptr<ScenePreparation> prep = library.PrepareScene("Small");
  ASSERT_TRUE(prep);
  World first, second;
  ASSERT_TRUE(prep->Build(first));
  // The first Build moved the objects out, so this one returns false, leaves the second world
  // empty and logs one line. The first world keeps its three.
  EXPECT_FALSE(prep->Build(second));
  EXPECT_EQ(first.objectCount(), 3u);
  EXPECT_EQ(second.objectCount(), 0u);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].text, assets_.Expand("{root}/scenes/Small.json: no checked objects to hand over (the file "
                                               "has problems, or they went already)"));
}

TEST_F(BackgroundLoadTest, AnEmptySceneIsReadyAtOnce) {
  assets_.Write("scenes/Empty.json", "{}");
  AssetLibrary library(assets_.root(), DataTestTypes());
  std::unique_ptr<ScenePreparation> prep = library.PrepareScene("Empty");
  ASSERT_TRUE(prep);
  // With no objects there is nothing to count, yet progress must come out as 1 at the first call,
  // or a loop waiting for it would never end.
  EXPECT_EQ(prep->Advance(), 1.0f);
  World world;
  EXPECT_TRUE(prep->Build(world));
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(BackgroundLoadTest, ABrokenSceneFailsWithItsProblemsAndMakesNothing) {
  std::string text = ChainScene(150);
  // The 11 is the length of the text searched for, from the opening quote to the comma. The comma
  // keeps counts such as 70 from matching, so only object 7 is damaged.
  text.replace(text.find("\"count\": 7,"), 11, "\"count\": \"seven\",");
  assets_.Write("scenes/Bad.json", text);
  AssetLibrary library(assets_.root(), DataTestTypes());
  World world;
  world.scenes().SetSceneSource(&library);
  Waker::awakened = 0;
  std::shared_ptr<const AsyncLoad> load = world.scenes().LoadSceneAsync("Bad");
  for (int frames = 0; !load->isDone && !load->failed && frames < 100; ++frames) world.RunFrame(0.02f);
  EXPECT_TRUE(load->failed);
  EXPECT_FALSE(load->isDone);
  // The objects before the broken one are fine, but none may arrive: a scene is loaded whole or
  // not at all.
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_EQ(world.scenes().sceneName(), "");
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].text,
            assets_.Expand(
                "{root}/scenes/Bad.json:9: /objects/7/components/0/fields/count: expected an integer, got a string"));
}

}  // namespace
}  // namespace rl::test
