/*
 * Runs RunHeadless in process and compares its exit status and the text on two string streams with
 * what a user of the command would see. Bad input, be it an option, a script or a device profile,
 * has to give kRunBadInput, a message on err and nothing on out, and the empty out is what shows
 * that no frame ran. The fixture supplies a scratch folder and options that pass, and a test
 * changes what it is about before it calls Run. Other tests follow saved data from run to run,
 * compare whole traces, and check when RunPrefs deletes its store.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/DemoRun.h"
#include "app/RunPrefs.h"
#include "app/headless/HeadlessRunner.h"
#include "platform/services/DeviceProfile.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so both streams start empty; the folder on
// disk is shared by name and has to be removed in TearDown.
class RunnerTest : public testing::Test {
 public:  // the option table below reaches the helpers
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir = fs::path(testing::TempDir()) / ("runner-" + std::to_string(::getpid()));
    fs::create_directories(dir / "assets" / "scenes");
    Write("scene.json", "{}");
  }
  void TearDown() override { fs::remove_all(dir); }

  // A folder within name has to exist already, since ofstream creates none. The unnamed stream
  // closes at the end of its statement, so the text is on disk before the path is returned.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }

  // Options that pass every check; each case breaks one thing.
  RunOptions Valid() {
    RunOptions o;
    o.sceneFile = dir / "scene.json";
    o.frames = 1;
    o.assets = dir / "assets";
    return o;
  }

  // Output adds up in the two member streams, so a test that runs more than once clears what it
  // checks with str("") in between.
  int Run(const RunOptions& o) { return RunHeadless(o, out, err); }

  fs::path dir;
  std::ostringstream out, err;
};

struct BadOption {
  const char* name;
  // The fixture is passed in because some cases need its folder or write a script file first.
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
      {"endless", [](RunOptions& o, RunnerTest&) { o.frames.reset(); },
       "without --frames the run needs a script with a quit line, or it would never end"},
      {"screenshot headless",
       [](RunOptions& o, RunnerTest& t) { o.script = t.Write("w", "1 pointer 5 5\n2 screenshot a.png\n"); },
       "DIR/w:2: click and screenshot lines need a window: use ridgeline play"},
      {"click headless", [](RunOptions& o, RunnerTest& t) { o.script = t.Write("c", "1 click Canvas/Play\n"); },
       "DIR/c:1: click and screenshot lines need a window: use ridgeline play"},
      {"endless script",
       [](RunOptions& o, RunnerTest& t) {
         // Valid's single frame would end the run by itself; with it cleared, a quit line is the
         // one thing left that could, and this script has none.
         o.frames.reset();
         o.script = t.Write("s", "1 print scene:name\n");
       },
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
    // Replaces one DIR per pass until none is left. This relies on the folder's own path not
    // containing "DIR", or the search would find it again and never end.
    for (size_t at; (at = expected.find("DIR")) != std::string::npos;) expected.replace(at, 3, dir.string());
    EXPECT_EQ(err.str(), expected);
    EXPECT_EQ(out.str(), "");
  }
}

struct BadProfile {
  const char* name;
  std::string text;     // the profile's content
  // Only the start of the message, so a case can stop where the JSON parser's own words or a list
  // of known names begin.
  std::string problem;  // after "DIR/device.json:"
};

// A broken device profile is one line per problem, placed in its file as scene data's problems
// are, and the run stops before its first frame.
TEST_F(RunnerTest, BrokenDeviceProfileStopsBeforeAnyFrameWithItsPlace) {
  const std::vector<BadProfile> cases = {
      {"not JSON", "{\"network\": ", "1: /network: not JSON: "},
      {"not an object", "[1, 2]", "1: /: a device profile is a JSON object, got a list"},
      {"bytes after the object", "{}\n{}", "2: /: not JSON: "},
      {"duplicate key", "{\"network\": {\"online\": true,\n \"online\": false}}",
       "2: /network/online: duplicate key \"online\" (first at line 1)"},
      {"unknown section", "{\n\"netwrok\": {}}", "2: /netwrok: unknown section \"netwrok\" (known: \"network\""},
      {"unknown setting", "{\"network\": {\"onlin\": true}}", "1: /network/onlin: unknown setting \"onlin\""},
      {"wrong type", "{\"network\": {\n\"online\": 1}}", "2: /network/online: expected true or false, got an integer"},
      {"oversized", std::string(kMaxDeviceProfileBytes + 1, ' '), "1: /: larger than 1048576 bytes"},
  };
  for (const BadProfile& c : cases) {
    SCOPED_TRACE(c.name);
    out.str("");
    err.str("");
    RunOptions o = Valid();
    o.device = Write("device.json", c.text);
    EXPECT_EQ(Run(o), kRunBadInput);
    const std::string lines = err.str();
    EXPECT_THAT(lines, testing::StartsWith(o.device->string() + ":" + c.problem));
    // The prefix match leaves the rest of the text open; counting line breaks makes sure that no
    // second problem follows.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(RunnerTest, DeviceProfileThatIsNoFileOrEndlessIsRefusedWithoutReadingItAll) {
  // /dev/zero never reaches an end, so a reader that collected the whole file before checking its
  // size would hang here instead of failing.
  for (const fs::path& file : {dir / "none.json", fs::path("/dev/zero")}) {
    SCOPED_TRACE(file.string());
    err.str("");
    RunOptions o = Valid();
    o.device = file;
    EXPECT_EQ(Run(o), kRunBadInput);
    EXPECT_THAT(err.str(), testing::StartsWith(file.string() + ":1: /: "));
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(RunnerTest, DevicePatchThatWouldBreakTheProfileIsRefusedBeforeAnyFrame) {
  RunOptions o = Valid();
  // Both lines are well-formed JSON objects, so the second fails only when held against the
  // profile's types. It is meant for frame 3 while Valid runs one frame, so patches have to be
  // checked up front, not when their frame comes.
  o.script = Write("patch.scenario",
                   "1 device {\"network\": {\"online\": false}}\n3 device {\"network\": {\"online\": \"no\"}}\n");
  EXPECT_EQ(Run(o), kRunBadInput);
  EXPECT_EQ(err.str(), o.script->string() + ":2: device: /network/online: expected true or false, got a string\n");
  EXPECT_EQ(out.str(), "");
}

// A score or an unlock made while the device is offline is answered with failure but kept by the
// service beside the saved keys; the next run that signs in online sends it.
TEST_F(RunnerTest, AnOfflineSubmissionIsKeptAcrossARestartAndSentOnceOnline) {
  RunOptions o = Valid();
  o.sceneFile = Write("gpg.json", R"({"objects": [{"name": "GPG", "components": [{"type": "GPGManager",
      "fields": {"LeaderboardID": "lb", "AchievementIDs": ["ach-01"]}}]}]})");
  // SetUp makes no "saves" folder, so the run has to create it. The service's file takes its name
  // from this one: prefs.db gives prefs.playgames.db.
  o.prefs = dir / "saves" / "prefs.db";
  o.frames = 70;
  // The frames leave room for delayed answers: a sign-in pressed at 2 is answered at 27, before
  // the network goes at 40, and the unlock pressed at 41 fails at 56, before the run ends at 70.
  o.script = Write("offline.scenario",
                   "2 press GPG:GPGManager.GPGSignIn\n"
                   "40 device {\"network\": {\"online\": false}}\n"
                   "41 press GPG:GPGManager.UnlockAchievment01\n");
  ASSERT_EQ(Run(o), kRunOk) << err.str();
  EXPECT_THAT(out.str(), testing::HasSubstr("SVC 41 playgames kept \"ReportProgress\" \"ach-01\"\n"));
  EXPECT_THAT(out.str(), testing::HasSubstr("LOG 56 1st achievement Failed\n"));
  EXPECT_THAT(out.str(), testing::Not(testing::HasSubstr(" sent ")));
  EXPECT_TRUE(fs::exists(dir / "saves" / "prefs.playgames.db"));

  out.str("");
  // The scene and the prefs path stay the same, so the kept submission is found again. No device
  // line is needed, as the first script's offline patch does not outlast its run.
  o.script = Write("online.scenario", "2 press GPG:GPGManager.GPGSignIn\n");
  ASSERT_EQ(Run(o), kRunOk) << err.str();
  EXPECT_THAT(out.str(), testing::HasSubstr("SVC 27 playgames ->Authenticate true\n"
                                            "SVC 27 playgames sent \"ReportProgress\" \"ach-01\" 100\n"));

  out.str("");  // sent once: a third run has nothing left to send
  ASSERT_EQ(Run(o), kRunOk) << err.str();
  EXPECT_THAT(out.str(), testing::Not(testing::HasSubstr(" sent ")));
}

TEST_F(RunnerTest, WithoutDeviceOptionTheAssetsProfileIsRead) {
  RunOptions o = Valid();
  // Has to come before Write, which cannot create the folder.
  fs::create_directories(o.assets / "config");
  Write("assets/config/device.json", "{\"network\": 3}");
  EXPECT_EQ(Run(o), kRunBadInput);
  EXPECT_EQ(err.str(),
            (o.assets / "config" / "device.json").string() + ":1: /network: expected an object, got an integer\n");
}

TEST_F(RunnerTest, ScriptThatCannotBeParsedListsEveryBadLineAndRunsNothing) {
  RunOptions o = Valid();
  // The first line is valid, yet its print must not show up on out: one bad line stops the whole
  // script.
  o.script = Write("bad.scenario", "1 print scene:name\nfive quit\n2 fly\n");
  EXPECT_EQ(Run(o), kRunBadInput);
  std::string file = o.script->string();
  EXPECT_EQ(err.str(), file + ":2: bad frame number \"five\" (expected a whole number from 0)\n" + file +
                           ":3: unknown command \"fly\" (expected press, tap, key, axis, set, print, device, dialog, "
                           "quit, pointer, click, screenshot, shoot, dt, keydown, keyup, take, canvas, button, look, "
                           "pref, answer, adclose, viewclose, playgames or ads)\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(RunnerTest, TheLogFileHoldsEveryLineOfTheRunAsTheTraceShowsIt) {
  RunOptions o = DemoRunOptions();
  o.scene = "Splash";
  o.scriptText = "4 press Canvas/MainPanel/Rate:Button.Click\n6 quit\n";  // a store page: one line in frame 4
  o.prefs = dir / "prefs.db";  // a named store: its path is not masked in the trace
  o.logFile = dir / "run.log";
  ASSERT_EQ(Run(o), kRunOk);
  std::vector<std::string> traced;
  bool inAFrame = false;
  std::istringstream trace(out.str());
  for (std::string line; std::getline(trace, line);) {
    const bool info = line.rfind("LOG ", 0) == 0, error = line.rfind("ERR ", 0) == 0;
    if (!info && !error) continue;
    // Splits a trace line into kind, frame and text. In "LOG 56 1st achievement Failed" the search
    // from 4 stops at 6, so the frame is "56" and the text from 7 on becomes "[info] 1st
    // achievement Failed".
    const size_t text = line.find(' ', 4);
    inAFrame |= line.substr(4, text - 4) != "0";
    traced.push_back((info ? "[info] " : "[error] ") + line.substr(text + 1));
  }
  std::vector<std::string> logged;
  std::ifstream file(*o.logFile);
  for (std::string line; std::getline(file, line);) logged.push_back(line);
  // Guards the front() below, which is undefined on an empty vector.
  ASSERT_FALSE(traced.empty());
  EXPECT_EQ(traced.front(), "[info] prefs: saving to '" + o.prefs->string() + "'")
      << "said before the platform set exists";
  EXPECT_TRUE(inAFrame) << "lines of the world's frames too";
  // Compares order and number as well as text, so a line missing from either side fails.
  EXPECT_EQ(logged, traced);
}

TEST(DemoRun, PlaysToItsQuitTheSameWayEveryTime) {
  std::ostringstream first, second, err;
  EXPECT_EQ(RunHeadless(DemoRunOptions(), first, err), kRunOk);
  // A dependence on the clock, on unseeded randomness or on anything the first run left behind
  // would make the two traces differ.
  EXPECT_EQ(RunHeadless(DemoRunOptions(), second, err), kRunOk);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(first.str(), second.str());
  // Equal traces could still both be wrong, so fixed points are checked too: the scene, a saved
  // value at frame 210 and the end at 220.
  EXPECT_THAT(first.str(), testing::HasSubstr("SCENE 0 Demo\n"));
  EXPECT_THAT(first.str(), testing::HasSubstr("VAL 210 pref:L1 = 1\n"));
  EXPECT_THAT(first.str(), testing::Not(testing::HasSubstr("ERR ")));
  EXPECT_THAT(first.str(), testing::EndsWith("END 220\n"));
}

TEST(RunPrefs, TemporaryStoreIsDeletedAfterTheRun) {
  fs::path folder;
  {
    RunPrefs prefs(std::nullopt);
    // Copied out while prefs is alive, because the folder is looked up again after the scope has
    // destroyed it.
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
    // The first object is gone by now, so the value can only come from the file.
    RunPrefs again(file);
    EXPECT_EQ(again.Open().GetInt("L1"), 1);
  }
  fs::remove(file);
  // SQLite's write-ahead log and shared-memory files may sit beside the database; fs::remove just
  // returns false when one is not there.
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
}

}  // namespace
}  // namespace rl
