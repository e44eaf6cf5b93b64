/*
 * Drives headless runs inside the test process and checks the returned code and the text on both
 * streams. The fixture supplies options that pass; a case spoils one of them and expects
 * kRunBadInput, a message on err and nothing on out. The remaining tests play the demo twice to
 * compare its output, load a device profile, and check how long a preference store outlives its
 * RunPrefs.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/DemoRun.h"
#include "app/GameTypes.h"
#include "app/HeadlessRunner.h"
#include "app/RunPrefs.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

// Both streams keep collecting across calls to Run, so a test that runs more than once has to
// empty them in between.
class RunnerTest : public testing::Test {
  public:  // the option table below reaches the helpers
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder;
    // within one process, TearDown clears it before the next test.
    dir = fs::path(testing::TempDir()) / ("runner-" + std::to_string(::getpid()));
    fs::create_directories(dir / "assets" / "scenes");
    Write("scene.json", "{}");
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path Write(const std::string& name, const std::string& text) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner opens it.
    std::ofstream(dir / name) << text;
    return dir / name;
  }

  // Options that pass every check; each case breaks one thing.
  RunOptions Valid() {
    RunOptions o;
    o.sceneFile = dir / "scene.json";
    // Gives the run an end: without a frame count it would need a script with a quit line.
    o.frames = 1;
    o.assets = dir / "assets";
    return o;
  }

  int Run(const RunOptions& o) { return RunHeadless(o, out, err); }

  fs::path dir;
  std::ostringstream out, err;
};

struct BadOption {
  const char* name;
  // Gets the fixture as well as the options, so a case can write a file or name a path in the
  // temporary folder.
  std::function<void(RunOptions&, RunnerTest&)> change;
  std::string message;  // after "ridgeline run: "; the temporary folder is written as DIR
};

TEST_F(RunnerTest, BadOptionsStopBeforeAnyFrameWithOneLineEach) {
  const std::vector<BadOption> cases = {
      {"no scene", [](RunOptions& o, RunnerTest&) { o.sceneFile.reset(); },
       "give exactly one of --scene NAME or --scene-file PATH"},
      {"two scenes", [](RunOptions& o, RunnerTest&) { o.scene = "Demo"; },
       "give exactly one of --scene NAME or --scene-file PATH"},
      {"missing scene file", [](RunOptions& o, RunnerTest& t) { o.sceneFile = t.dir / "gone.json"; },
       "--scene-file DIR/gone.json: no such file"},
      {"zero dt", [](RunOptions& o, RunnerTest&) { o.dt = 0.0f; }, "--dt 0: must be more than 0"},
      {"negative frames", [](RunOptions& o, RunnerTest&) { o.frames = -3; }, "--frames -3: must be 0 or more"},
      {"missing assets", [](RunOptions& o, RunnerTest& t) { o.assets = t.dir / "nothing"; },
       "--assets DIR/nothing: no such folder"},
      {"missing device", [](RunOptions& o, RunnerTest& t) { o.device = t.dir / "none.json"; },
       "--device DIR/none.json: cannot read the file"},
      {"device not an object", [](RunOptions& o, RunnerTest& t) { o.device = t.Write("list.json", "[1, 2]"); },
       "--device DIR/list.json: expected a JSON object, got a list"},
      {"endless", [](RunOptions& o, RunnerTest&) { o.frames.reset(); },
       "without --frames the run needs a script with a quit line, or it would never end"},
      {"endless script", [](RunOptions& o, RunnerTest& t) { o.frames.reset(); o.script = t.Write("s", "1 print scene:name\n"); },
       "without --frames the run needs a script with a quit line, or it would never end"},
  };
  for (const BadOption& c : cases) {
    SCOPED_TRACE(c.name);
    out.str("");
    err.str("");
    RunOptions o = Valid();
    c.change(o, *this);
    EXPECT_EQ(Run(o), kRunBadInput);
    std::string expected = "ridgeline run: " + c.message + "\n";
    // Puts the real folder in for each DIR, so that folder's path must not itself contain "DIR",
    // or the loop would not end.
    for (size_t at; (at = expected.find("DIR")) != std::string::npos;) expected.replace(at, 3, dir.string());
    EXPECT_EQ(err.str(), expected);
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(RunnerTest, DeviceProfileThatIsNotJsonNamesTheParsersReason) {
  RunOptions o = Valid();
  o.device = Write("broken.json", "{\"fill\": ");
  EXPECT_EQ(Run(o), kRunBadInput);
  // Only the start is compared, because the rest of the line is the JSON parser's own wording.
  EXPECT_THAT(err.str(), testing::StartsWith("ridgeline run: --device " + (dir / "broken.json").string() + ": not JSON: "));
}

TEST_F(RunnerTest, ScriptThatCannotBeParsedListsEveryBadLineAndRunsNothing) {
  RunOptions o = Valid();
  o.script = Write("bad.scenario", "1 print scene:name\nfive quit\n2 fly\n");
  EXPECT_EQ(Run(o), kRunBadInput);
  std::string file = o.script->string();
  EXPECT_EQ(err.str(), file + ":2: bad frame number \"five\" (expected a whole number from 0)\n" + file +
                           ":3: unknown command \"fly\" (expected press, key, axis, set, print or quit)\n");
  EXPECT_EQ(out.str(), "");
}

// Both runs share one process, so anything the first leaves behind that changes the second shows
// up as a difference in the text. They also share err, which must stay empty through both.
TEST(DemoRun, PlaysToItsQuitTheSameWayEveryTime) {
  RegisterGameTypes();
  std::ostringstream first, second, err;
  EXPECT_EQ(RunHeadless(DemoRunOptions(), first, err), kRunOk);
  EXPECT_EQ(RunHeadless(DemoRunOptions(), second, err), kRunOk);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(first.str(), second.str());
  EXPECT_THAT(first.str(), testing::HasSubstr("SCENE 0 Demo\n"));
  // The newline is part of the match, so a value such as 10 would not pass for 1.
  EXPECT_THAT(first.str(), testing::HasSubstr("VAL 210 pref:L1 = 1\n"));
  EXPECT_THAT(first.str(), testing::Not(testing::HasSubstr("ERR ")));
  EXPECT_THAT(first.str(), testing::EndsWith("END 220\n"));
}

TEST(LoadDeviceProfile, KeepsTheObject) {
  fs::path file = fs::path(testing::TempDir()) / "device-profile.json";
  std::ofstream(file) << R"({"playGamesInstalled": true, "fill": [1, 0]})";
  std::string error;
  std::optional<Value> v = LoadDeviceProfile(file, error);
  ASSERT_TRUE(v) << error;
  ASSERT_NE(v->Member("playGamesInstalled"), nullptr);
  EXPECT_TRUE(v->Member("playGamesInstalled")->asBool());
  fs::remove(file);
}

TEST(RunPrefs, TemporaryStoreIsDeletedAfterTheRun) {
  fs::path folder;
  {
    // The inner block ends the life of prefs, and with it the store's folder; the path is copied
    // out first so it can be checked afterwards.
    RunPrefs prefs(std::nullopt);
    folder = prefs.temporaryFolder();
    ASSERT_FALSE(folder.empty());
    prefs.Open().SetInt("Score", 3);
    EXPECT_EQ(prefs.store().GetInt("Score"), 3);
    EXPECT_TRUE(fs::exists(folder));
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST(RunPrefs, NamedStoreIsKept) {
  fs::path file = fs::path(testing::TempDir()) / ("named-prefs-" + std::to_string(::getpid()) + ".db");
  {
    RunPrefs prefs(file);
    EXPECT_TRUE(prefs.temporaryFolder().empty());
    prefs.Open().SetInt("L1", 1);
  }
  {
    // A second object reads the value after the first is gone, so it must have come from the file.
    RunPrefs again(file);
    EXPECT_EQ(again.Open().GetInt("L1"), 1);
  }
  fs::remove(file);
  // SQLite may leave these write-ahead files beside the database; removing one that does not exist
  // is not an error.
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
}

}  // namespace
}  // namespace rl
