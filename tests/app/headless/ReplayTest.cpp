/*
 * Checks that a recorded run can be played again with the same result, and that files which cannot
 * do so are refused. In the key test, actions change an Input, the recorder turns that Input into
 * script lines, and the parsed lines drive a second Input whose answers must match. A whole demo
 * run is compared by its trace in the same way. For each frame the recorder needs its notes first,
 * then EndInput, and only then the Input's BeginFrame. Further tests cover the JSON patches, the
 * saved store, the header check and the pruning of the replays folder, all within one temporary
 * directory per test.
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
#include "app/headless/HeadlessRunner.h"
#include "app/headless/Replay.h"
#include "app/headless/Script.h"
#include "platform/data/Json.h"
#include "platform/services/PlayGamesStore.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

// The folder name carries the process id, so test processes running side by side do not share
// files. Within one process the tests run in turn, and TearDown empties the place for the next.
class ReplayTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
  // comparison in the caller.
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. An existing file of that name is overwritten.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // The header a recording of this build writes, then `lines`.
  std::string Replay(const std::string& lines,
                     const std::string& first = "#! --scene Splash --seed 1 --now 2026-01-01T10:00:00 --dt 0.02") {
    // The options line has to come first, then the format and the build. Both are taken from the
    // running build, so these texts stay acceptable when either changes.
    return first + "\n# ridgeline replay " + std::to_string(kReplayFormat) + "\n# build " + BuildId() + "\n" + lines;
  }

  fs::path dir;
};

// What the game can ask of one key.
struct KeySeen {
  // Both the plain and the fed answers are kept, so a replay that restored only one of the two
  // sets would fail the comparison.
  bool down, held, up, fedDown, fedHeld, fedUp;
  friend bool operator==(const KeySeen&, const KeySeen&) = default;
};
KeySeen Seen(const Input& in, KeyCode k) {
  return {in.GetKeyDown(k), in.GetKey(k), in.GetKeyUp(k), in.FedKeyDown(k), in.FedKey(k), in.FedKeyUp(k)};
}

enum Op { Press, Release, Take };
struct KeyCase {
  const char* name;
  // The outer index is the frame, counted from 0 here and from 1 in the file. An empty inner list
  // is a frame in which nothing happens to the key, which checks that its state carries over.
  std::vector<std::vector<Op>> frames;  // what the frontend did to the key in each frame
};

// Whatever a frontend does to a key within a frame, the lines written give the game the same
// answers when they are played again, frame after frame.
TEST_F(ReplayTest, TheWrittenKeyLinesGiveTheGameWhatItSaw) {
  const std::vector<KeyCase> cases = {
      {"pressed, held, released", {{Press}, {}, {Release}, {}}},
      {"pressed and released in one frame", {{Press, Release}, {}}},
      {"released and pressed again in one frame", {{Press}, {Release, Press}, {Release}}},
      {"pressed, released, pressed in one frame", {{Press, Release, Press}, {Release}}},
      {"released, pressed, released in one frame", {{Press}, {Release, Press, Release}, {}}},
      {"a press the UI took", {{Press, Take}, {}, {Release}}},
      {"a click the UI took within one frame", {{Press, Release, Take}, {}}},
      {"taken while held, then released and pressed", {{Press}, {Take}, {Release, Press}, {Release}}},
  };
  const KeyCode key = KeyCode::Mouse0;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses this name, so opening a recorder must start the file afresh; lines left
    // from the case before would be played too.
    const fs::path file = dir / "keys.replay";
    ReplayStart start;
    start.scene = "Splash";
    std::string error;
    std::unique_ptr<ReplayRecorder> recorder = ReplayRecorder::Open(file, start, error);
    ASSERT_TRUE(recorder) << error;
    Input original;
    std::vector<KeySeen> seen;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      for (Op op : c.frames[f]) {
        if (op == Press) original.PressKey(key);
        if (op == Release) original.ReleaseKey(key);
        if (op == Take) original.TakeKey(key);
      }
      // The answers are taken after all of the frame's actions and before BeginFrame, which moves
      // the Input on to the next frame.
      seen.push_back(Seen(original, key));
      // The recorder is handed the Input and not the list of actions, so it must work out lines
      // that lead to the same state. They need not be the same actions; only the answers are
      // compared.
      recorder->EndInput(original, static_cast<int64_t>(f) + 1);
      original.BeginFrame();
    }
    // There is no Finish here, so destroying the recorder is what completes the file before it is
    // read.
    recorder.reset();
    ScriptParse parse = ParseScript(Read(file), "keys.replay");
    ASSERT_TRUE(parse.ok()) << testing::PrintToString(parse.errors);
    Input replayed;
    size_t next = 0;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      // The index runs on across frames and stops at the first line of a later frame. A frame
      // without lines plays nothing but is still compared.
      for (; next < parse.script.lines.size() && parse.script.lines[next].frame == static_cast<int64_t>(f) + 1;
           ++next) {
        const ScriptLine& l = parse.script.lines[next];
        ASSERT_EQ(KeyFromName(l.name), key) << l.text;
        if (l.command == ScriptCommand::KeyDown) replayed.PressKey(key);
        else if (l.command == ScriptCommand::KeyUp) replayed.ReleaseKey(key);
        else if (l.command == ScriptCommand::Take) replayed.TakeKey(key);
        else ADD_FAILURE() << "unexpected line " << l.text;
      }
      EXPECT_EQ(Seen(replayed, key), seen[f]) << "frame " << f + 1;
      replayed.BeginFrame();
    }
  }
}

TEST_F(ReplayTest, AFrameWritesItsTimeAxesPointerAndCanvasOnlyWhenTheyChange) {
  const fs::path file = dir / "frames.replay";
  ReplayStart start;
  start.scene = "Splash";
  start.dt = 0.02f;
  std::string error;
  std::unique_ptr<ReplayRecorder> recorder = ReplayRecorder::Open(file, start, error);
  ASSERT_TRUE(recorder) << error;
  Input in;
  // The step equals start.dt, which the header already gives, so frame 1 leaves no line at all.
  recorder->FrameTime(0.02f);  // as --dt: nothing
  recorder->EndInput(in, 1);
  in.BeginFrame();
  recorder->FrameTime(0.0166f);
  // Mouse movement is written as one look line with both axes, so setting X alone gives "look 0.1
  // 0". Other axes get a line each under their own name.
  in.SetAxis("Mouse X", 0.1f);
  in.SetAxis("Horizontal", -1.0f);
  in.SetPointer({10.5f, 20.0f});
  // Text given to Did is written as it stands after the frame number, while Pressed puts the path
  // in quotes, which keeps the space in "Canvas/A b" inside one name.
  recorder->Did("answer yes");
  recorder->Pressed("Canvas/A b");
  recorder->EndInput(in, 2);
  in.BeginFrame();
  // This is the same step as frame 2, whose dt line ends in "on" and so still holds; frame 3
  // writes only its canvas.
  recorder->FrameTime(0.0166f);
  in.SetCanvasSize({1600.0f, 720.0f});
  recorder->EndInput(in, 3);
  in.BeginFrame();
  recorder->Finish(4);
  const std::string text = Read(file);
  // The header holds the build's id and so differs between builds. The body is taken from after
  // its last line, the one starting "# A recorded run".
  const std::string body = text.substr(text.find('\n', text.find("# A recorded run")) + 1);
  EXPECT_EQ(body,
            "2 dt 0.0166 on\n"
            "2 look 0.1 0\n"
            "2 axis Horizontal -1\n"
            "2 pointer 10.5 20\n"
            "2 answer yes\n"
            "2 button \"Canvas/A b\"\n"
            "3 canvas 1600 720\n"
            "4 quit\n");
  // The count covers the header as well as the body.
  EXPECT_EQ(recorder->bytes(), text.size());
}

// A recorded headless run (the demo: presses, sets, prints, a frame-0 saved key, varying frame
// times) played again from its replay alone gives the same trace.
TEST_F(ReplayTest, AReplayedRunWritesTheTraceOfTheRecordedOne) {
  RunOptions o = DemoRunOptions();
  o.assets = RIDGELINE_ASSETS;
  // The demo's lines with frame times of their own, in frame order.
  std::vector<std::string> lines = {"1 dt 0.016 20", "30 dt 0.031", "40 dt 0.0125 on"};
  std::istringstream demo(o.scriptText);
  for (std::string l; std::getline(demo, l);) lines.push_back(l);
  // std::stoi reads the leading frame number and stops at the space. The sort must be stable:
  // lines of one frame keep their order, with the added dt lines ahead of the demo's own.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
  o.scriptText.clear();
  for (const std::string& l : lines) o.scriptText += l + "\n";
  o.record = dir / "demo.replay";
  std::ostringstream recorded, replayed, err;
  ASSERT_EQ(RunHeadless(o, recorded, err), kRunOk) << err.str();
  std::string error;
  std::optional<ReplayHeader> h = CheckReplay(*o.record, error);
  ASSERT_TRUE(h) << error;
  EXPECT_TRUE(h->quits);
  RunOptions again;
  // The second run takes its settings from the header and its input from the file. Only the assets
  // path is given by hand, so anything the recording failed to keep would show as a different
  // trace.
  again.scene = *h->scene;
  again.seed = h->seed;
  again.now = h->now;
  again.dt = h->dt;
  again.script = *o.record;
  again.assets = RIDGELINE_ASSETS;
  ASSERT_EQ(RunHeadless(again, replayed, err), kRunOk) << err.str();
  EXPECT_EQ(replayed.str(), recorded.str());
  // Two traces could also agree by both being nearly empty; this line shows that the demo really
  // ran as far as frame 150.
  EXPECT_THAT(recorded.str(), testing::HasSubstr("VAL 150 tag:Enemy = 0"));
  // The script's 0.016 for 20 frames covers frames 1 to 20, so 0.02 returns at 21. The 0.031 has
  // no length and covers frame 30 alone, so 0.02 returns at 31. The step from frame 40 has "on"
  // and lasts to the end.
  const std::string text = Read(*o.record);
  EXPECT_THAT(text, testing::HasSubstr("\n0 set pref:LevelDescription 1\n"));
  // A frame time is written where it changes, and holds on until the next one.
  for (const char* line :
       {"\n1 dt 0.016 on\n", "\n21 dt 0.02 on\n", "\n30 dt 0.031 on\n", "\n31 dt 0.02 on\n", "\n40 dt 0.0125 on\n"})
    EXPECT_THAT(text, testing::HasSubstr(line));
  // The total includes the header. A recorder that repeated an unchanged value in each frame would
  // still pass the checks above but not this count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 27);
}

TEST_F(ReplayTest, MergePatchBetweenTurnsOneValueIntoTheOther) {
  struct Case {
    const char* from;
    const char* to;
    const char* patch;
  };
  // The patch holds only what differs. A member that is gone becomes null, objects are compared
  // member by member, and an array is replaced whole. From {"x":1,"y":2} to {"x":1,"z":3}, x is
  // left out, y is null and z is 3; equal values give an empty object.
  const std::vector<Case> cases = {
      {R"({"a":1,"b":{"c":2}})", R"({"a":1,"b":{"c":2}})", "{}"},
      {R"({"a":1})", R"({"a":2})", R"({"a":2})"},
      {R"({"a":1,"b":2})", R"({"a":1})", R"({"b":null})"},
      {R"({"a":{"x":1,"y":2}})", R"({"a":{"x":1,"z":3}})", R"({"a":{"y":null,"z":3}})"},
      {R"({"a":[1,2]})", R"({"a":[1]})", R"({"a":[1]})"},
      {R"({})", R"({"n":{"deep":true}})", R"({"n":{"deep":true}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + std::string(" -> ") + c.to);
    // The expected patch is parsed and written out again, so both sides have the same formatting
    // and only their content can differ.
    EXPECT_EQ(ToJson(MergePatchBetween(*ParseJson(c.from), *ParseJson(c.to))), ToJson(*ParseJson(c.patch)));
  }
}

TEST_F(ReplayTest, ThePlayGamesStoreComesBackAsItWas) {
  std::unique_ptr<PlayGamesStore> store = PlayGamesStore::Open({});
  store->RecordScore("board", 1200);
  store->RecordProgress("ach1", 40.5);
  PlayGamesStore::Submission s;
  s.kind = PlayGamesStore::Submission::Kind::Progress;
  s.id = "ach2";
  s.progress = 100;
  std::string error;
  ASSERT_TRUE(store->AddPending(s, &error)) << error;
  s.kind = PlayGamesStore::Submission::Kind::Score;
  s.id = "board";
  s.score = 7;
  ASSERT_TRUE(store->AddPending(s, &error)) << error;
  const Value value = PlayGamesStoreValue(*store);
  ASSERT_TRUE(CheckPlayGamesValue(value, error)) << error;
  std::unique_ptr<PlayGamesStore> copy = PlayGamesStore::Open({});
  FillPlayGamesStore(value, *copy);
  // The copy is turned back into a value and compared as text. A loss on the way out would be
  // missing from both texts, so the lines below also ask the copy directly.
  EXPECT_EQ(ToJson(PlayGamesStoreValue(*copy)), ToJson(value));
  EXPECT_EQ(copy->BestScore("board"), 1200);
  ASSERT_EQ(copy->Pending().size(), 2u);
  // Pending submissions keep the order in which they were added, so the progress for ach2 stays
  // ahead of the score.
  EXPECT_EQ(copy->Pending()[0].id, "ach2");
  // A store with nothing in it is written as null, not as an object with empty members.
  EXPECT_TRUE(PlayGamesStoreValue(*PlayGamesStore::Open({})).isNull());
  // Refused in turn: a value that is not an object, a score that is not whole, a pending score
  // without its number, and a member of unknown name.
  for (const char* bad :
       {R"([])", R"({"scores":{"b":1.5}})", R"({"pending":[{"kind":"score","id":"b"}]})", R"({"other":1})"})
    EXPECT_FALSE(CheckPlayGamesValue(*ParseJson(bad), error)) << bad;
}

TEST_F(ReplayTest, AReplayThatCannotPlayTheSameIsRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::string text;  // empty: no file at all
    std::string reason;
  };
  // Where a header is present, one thing in it is wrong, so that the reason can only come from the
  // check meant. The format 99 case, for one, names the right build. Version 1 is written out in
  // these texts, so a change of kReplayFormat must be made here too.
  const std::vector<Case> cases = {
      {"missing", "", "no such replay file"},
      {"a script", "1 quit\n", "not a replay (no \"# ridgeline replay <version>\" line)"},
      {"another format", "#! --scene Splash\n# ridgeline replay 99\n# build " + BuildId() + "\n",
       "replay format version 99, this build plays version 1"},
      {"another build", "#! --scene Splash\n# ridgeline replay 1\n# build 0.1.0-000000000000\n1 quit\n",
       "recorded by build 0.1.0-000000000000, this is build " + BuildId() +
           "; a replay plays the same only on the build that recorded it"},
      {"no options line", "# ridgeline replay 1\n# build " + BuildId() + "\n", "not the first line of a replay"},
      {"an unknown option", Replay("", "#! --scene Splash --fast 1"),
       "not the first line of a replay: unknown option --fast"},
      {"no scene", Replay("", "#! --seed 3"), "not the first line of a replay: it names no scene, or two"},
      {"its scene file gone", Replay("", "#! --scene-file /nonexistent/level.json"),
       "the scene file it was recorded on, /nonexistent/level.json, is not there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty text picks a name that is never written; the other cases overwrite one file in turn.
    const fs::path file = c.text.empty() ? dir / "none.replay" : Write("r.replay", c.text);
    std::string error;
    EXPECT_FALSE(CheckReplay(file, error));
    EXPECT_THAT(error, testing::HasSubstr(c.reason));
    // The message starts with the path, whatever the reason, so the user can tell which file was
    // refused.
    EXPECT_THAT(error, testing::StartsWith(file.string() + ":"));
  }
}

TEST_F(ReplayTest, AReplayCutShortPlaysToItsLastWholeLine) {
  // The last line has no newline, as when a run ends in the middle of a write. Its frame number
  // can be read, but the line is dropped whole: the last frame is 9, not 12, and with no quit line
  // quits is false.
  const fs::path file = Write("cut.replay", Replay("1 dt 0.0166 on\n5 keydown W\n9 keyup W\n12 keydo"));
  std::string error;
  std::optional<ReplayHeader> h = CheckReplay(file, error);
  ASSERT_TRUE(h) << error;
  EXPECT_FALSE(h->quits);
  EXPECT_EQ(h->lastFrame, 9);
  EXPECT_EQ(h->scene, "Splash");
  EXPECT_EQ(h->now->ToString(), "2026-01-01T10:00:00");
  // The second argument makes the loader drop the unfinished line, which leaves the three whole
  // ones.
  ScriptParse parse = LoadScript(file.string(), true);
  EXPECT_TRUE(parse.ok()) << testing::PrintToString(parse.errors);
  EXPECT_EQ(parse.script.lines.size(), 3u);
  // As a plain script the cut line is a fault like any other.
  EXPECT_FALSE(LoadScript(file.string()).ok());
}

// A name of its own for each new run; the newest five stay once a new one is written.
TEST_F(ReplayTest, TheReplaysFolderKeepsTheNewestFive) {
  const fs::path folder = dir / "replays";
  std::string error;
  for (int i = 0; i < 7; ++i) {
    // The folder does not exist on the first pass, so this call has to make it, or the write below
    // would fail.
    std::optional<fs::path> next = NextReplayFile(folder, error);
    ASSERT_TRUE(next) << error;
    EXPECT_FALSE(fs::exists(*next));
    std::ofstream(*next) << i;
    // Older names than any the clock makes now: each new one is the newest.
    if (i < 6) fs::rename(*next, folder / ("2000-01-01T00-00-0" + std::to_string(i) + ".replay"));
  }
  std::ofstream(folder / "notes.txt") << "not a replay";
  EXPECT_EQ(ListReplays(folder).size(), 7u) << "a name alone removes nothing";
  // Files 0 to 5 now have names from the year 2000 and file 6 keeps its name from the clock.
  // Keeping five leaves 6, 5, 4, 3 and 2, listed newest first.
  PruneReplays(folder, kKeptReplays);
  const std::vector<fs::path> kept = ListReplays(folder);
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(Read(kept[0]), "6");
  EXPECT_EQ(kept[1].filename(), "2000-01-01T00-00-05.replay");
  EXPECT_EQ(kept[4].filename(), "2000-01-01T00-00-02.replay");
  // Only replays are listed and pruned; another file in the folder is neither counted nor removed.
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  // A plain file stands where the parent folder should be, so the folder cannot be made whatever
  // rights the user has.
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(NextReplayFile(dir / "file" / "replays", error));
  EXPECT_THAT(error, testing::HasSubstr("cannot make the replays folder"));
}

// A run that records keeps only the newest replays of its folder; one that records nothing, or
// records elsewhere, takes none away.
TEST_F(ReplayTest, ARecordingRunPrunesItsFolder) {
  const fs::path folder = dir / "kept";
  fs::create_directories(folder);
  for (int i = 0; i < 6; ++i) std::ofstream(folder / ("2000-01-01T00-00-0" + std::to_string(i) + ".replay")) << i;
  RunOptions o = DemoRunOptions();
  o.assets = RIDGELINE_ASSETS;
  o.frames = 3;
  std::ostringstream out, err;
  ASSERT_EQ(RunHeadless(o, out, err), kRunOk) << err.str();
  // With no record file set, the run must leave all six replays, one more than the limit.
  EXPECT_EQ(ListReplays(folder).size(), 6u);
  // This name sorts after the six others, so the new recording counts as the newest.
  o.record = folder / "2999-01-01T00-00-00.replay";
  o.keepReplays = kKeptReplays;
  ASSERT_EQ(RunHeadless(o, out, err), kRunOk) << err.str();
  const std::vector<fs::path> kept = ListReplays(folder);
  // Six old files and the new one make seven. The two oldest, ending in 00 and 01, go, and the
  // recording itself is among the five that stay.
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0], *o.record);
  EXPECT_EQ(kept[4].filename(), "2000-01-01T00-00-02.replay");
}

}  // namespace
}  // namespace rl
