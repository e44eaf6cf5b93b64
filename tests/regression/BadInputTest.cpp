// Bad input and faults found by probing the program as a hostile user would: one row per case,
// each with its own small fixture (tests/regression/fixtures, or files a row writes itself), run
// through the ridgeline program. Every row once crashed, lost a save or gave a wrong value.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ProgramRun.h"
#include "platform/engine/Clock.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

// One run of the program. In arguments and files "{F}" is the fixtures folder, "{D}" the row's
// scratch folder.
struct Step {
  // The program's arguments, the subcommand first; Make expands the placeholders in each of them.
  std::vector<std::string> args = {};
  // In the table, 1 goes with refused assets and scene files and with a campaign that was not
  // cleared, 2 with refused arguments, scripts and device profiles. A run stopped by a signal is
  // expected to end with 128 plus the signal's number, such as 130 for SIGINT (2) and 143 for
  // SIGTERM (15).
  int exit = 0;
  std::vector<std::string> shows = {};                        // each must appear, in this order
  // Plain pieces of text, looked for in the whole output: "ERR" rules out every error line, and
  // "-2147483" a counter that wrapped round to -2147483648.
  std::vector<std::string> never = {};                        // none may appear
  // Called in the test's own process, before the first copy of the step starts, and so with the
  // test's rights even when the program itself runs as nobody.
  std::function<void(const fs::path& dir)> before = nullptr;  // changes files before the run
  // Used twice: Make passes it to the harness as the time limit, and Judge compares the measured
  // time with it.
  double underSeconds = 60;
  // The copies share the row's scratch folder, which is how several runs come to work on one
  // store.
  int atOnce = 1;                     // copies of the run started at the same moment, each judged
  std::vector<std::string> env = {};  // NAME=value entries besides TMPDIR
};

// How the test drives a row's steps. FourAtOnce has a path of its own; the other modes take the
// sequential path, where Make turns the mode into a signal or a user, and the test itself mounts
// the file system for FullDisk.
enum class Mode {
  Once,        // the steps one after another
  AsNobody,    // the same, as the user nobody, so that permissions hold for root too
  FourAtOnce,  // each step four times at the same moment, in ten fresh folders
  Interrupt,   // each step stopped by SIGINT after a second
  Terminate,   // each step stopped by SIGTERM after a second
  FullDisk,  // the steps one after another, with a 160 KiB file system at {D}/full (skipped where none can be mounted)
  Hangup,    // each step stopped by SIGHUP after a second (the terminal closed)
  UserSignal,  // each step stopped by SIGUSR1 after a second
  BrokenPipe,  // each step stopped by SIGPIPE after a second
};

// One case of the table. Of its functions, prepare runs once before the first step, outputs sees
// what the runs printed and is called only if each step passed, and after looks at what is left on
// disk.
struct Row {
  // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
  // but letters, digits and underscores, as GoogleTest demands.
  const char* name;
  std::vector<Step> steps;
  Mode mode = Mode::Once;
  std::function<void(const fs::path& dir)> prepare = nullptr;  // writes the row's own files
  // Checks after the last step; the first failure in words, "" when all held.
  std::function<std::string(const fs::path& dir)> after = nullptr;
  // Checks over the output of every run of every step, in order.
  std::function<std::string(const std::vector<std::string>& outputs)> outputs = nullptr;
};
// GoogleTest finds this function through the type's namespace; without it, a failure would show
// the row as raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const fs::path kFixtures = fs::path(RIDGELINE_TEST_DATA) / "fixtures";

// Make passes each argument through here, so a placeholder may stand in the middle of one, as in
// "{D}/store/prefs.db", and may occur more than once.
std::string Expand(std::string text, const fs::path& dir) {
  for (auto [key, value] : {std::pair{"{F}", kFixtures.string()}, std::pair{"{D}", dir.string()}}) {
    // Both placeholders are three characters long, hence the 3. The search starts again from the
    // beginning after each replacement, so a folder's own path must not contain the placeholder it
    // stands for.
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, 3, value);
  }
  return text;
}

// Makes the folders above the file first, so a row can name a deep path in a scratch folder that
// is still empty. Binary mode keeps the bytes as they are given, which the WAV data needs.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// assets/scenes/Top.json uses T0; T<i> holds `fanOut` children from T<i+1>; T<last> is plain.
void WriteTemplateChain(const fs::path& assets, int length, int fanOut) {
  // With a length of 3 and a fan-out of 2, T0 holds two T1 and each of those two T2: 1 + 2 + 4 = 7
  // objects from three small files. The rows use 1000 files with one child each for depth alone,
  // 23 files with two children, which would expand to 8,388,607 objects, and 8 files with ten,
  // which would expand to 11,111,111.
  WriteFile(assets / "scenes" / "Top.json", R"({ "objects": [ { "name": "Top", "template": "T0" } ] })");
  for (int i = 0; i < length; ++i) {
    std::string children;
    // The last file gets no children, because i + 1 < length is false before the first turn.
    // Without that test it would name a template that is never written, and the rows would fail
    // for the wrong reason.
    for (int c = 0; i + 1 < length && c < fanOut; ++c)
      children += fmt::format(R"({}{{ "name": "C{}", "template": "T{}" }})", c ? ", " : "", c, i + 1);
    WriteFile(assets / "resources" / fmt::format("T{}.json", i),
              fmt::format(R"({{ "object": {{ "name": "T{}", "children": [ {} ] }} }})", i, children));
  }
}

// Used as a row's after check. Make points TMPDIR at the scratch folder, so a temporary folder of
// the program lands directly in dir and is found by the start of its name; deeper folders are not
// searched.
std::string NoTemporaryFolderLeft(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    for (const char* prefix : {"ridgeline-run-", "ridgeline-campaign-"})
      if (entry.path().filename().string().rfind(prefix, 0) == 0)
        return "the temporary store folder was left behind: " + entry.path().string();
  return {};
}

// A script that signs in, goes offline and keeps `count` achievement reports (ach-01 to ach-05 in
// turn, five a frame), then quits.
std::string KeepScenario(int count) {
  // Each line of a script begins with its frame. Report i falls in frame 31 + i / 5 and names
  // achievement 1 + i % 5, so report 7 is ach-03 in frame 32. The device never comes back online
  // here, so sending is left to a later run on the same store.
  std::string text = "2 press GPG:GPGManager.GPGSignIn\n30 device {\"network\": {\"online\": false}}\n";
  for (int i = 0; i < count; ++i)
    text += fmt::format("{} press GPG:GPGManager.UnlockAchievment0{}\n", 31 + i / 5, 1 + i % 5);
  // For 200 reports the last ones fall in frame 70 and the quit in frame 72, so one whole frame
  // lies between them.
  return text + fmt::format("{} quit\n", 32 + count / 5);
}

// A script that signs in, then four times goes offline, keeps 25 achievement reports and comes back
// online (which sends what the store keeps, whichever run kept it), then quits.
std::string KeepAndSendScenario() {
  // The cycles begin at frames 30, 40, 50 and 60. In the first, the device goes offline at 30, the
  // 25 reports fall in frames 31 to 35 and the device is back at 36, before the next cycle takes
  // it offline at 40. That makes 100 reports a run, and the 600 that the row with six runs
  // expects. The last return is at 66, which leaves nine frames for sending before the quit at 75.
  std::string text = "2 press GPG:GPGManager.GPGSignIn\n";
  for (int cycle = 0, frame = 30; cycle < 4; ++cycle, frame += 10) {
    text += fmt::format("{} device {{\"network\": {{\"online\": false}}}}\n", frame);
    for (int i = 0; i < 25; ++i)
      text += fmt::format("{} press GPG:GPGManager.UnlockAchievment0{}\n", frame + 1 + i / 5, 1 + i % 5);
    text += fmt::format("{} device {{\"network\": {{\"online\": true}}}}\n", frame + 6);
  }
  return text + "75 quit\n";
}

// The play-games store of a run with "--prefs {D}/prefs.db", copied from a fixture.
std::function<void(const fs::path&)> PlayGamesStoreFrom(const char* fixture) {
  // Gives back a function for Row::prepare. The program derives the store's name from the prefs
  // file, prefs.db giving prefs.playgames.db, so the copy must carry exactly this name to be
  // opened by the run.
  return [fixture](const fs::path& dir) {
    fs::copy_file(kFixtures / fixture, dir / "prefs.playgames.db");
    // The copy may take over a fixture's read-only permissions, while the run has to write to its
    // store.
    fs::permissions(dir / "prefs.playgames.db", fs::perms::owner_read | fs::perms::owner_write);
  };
}

// Every offline report kept ("kept" records) is sent exactly once ("sent" records) over all the
// runs, counted per call and id, and no run sends more than `perFrame` in one frame.
std::function<std::string(const std::vector<std::string>&)> EachKeptReportSentOnce(size_t expectedKept,
                                                                                   int perFrame = 64) {
  // The function returned here is kept in the static table long after this call has ended, so it
  // holds its own copies of the two numbers.
  return [=](const std::vector<std::string>& outputs) -> std::string {
    // The groups are the frame, the word kept or sent, the call and the id; a number between the
    // call and the id is skipped. From the line SVC 31 playgames sent "ReportProgress" "ach-02"
    // 100 it takes 31, sent, ReportProgress and ach-02.
    static const std::regex record(R"re(SVC (\d+) playgames (kept|sent) "(\w+)" (?:-?\d+ )?"([^"]*)")re");
    std::map<std::string, int> kept, sent;
    // The run is part of the key because each run counts its own frames: frame 31 of one run and
    // frame 31 of another must not be added together.
    std::map<std::pair<size_t, long>, int> sentInFrame;  // (run, frame)
    size_t keptTotal = 0;
    for (size_t run = 0; run < outputs.size(); ++run) {
      std::istringstream lines(outputs[run]);
      for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, record)) continue;
        // Reports that agree in call and id cannot be told apart, so it is their counts that are
        // compared: of 200 kept reports over five achievements, each id must be kept 40 times and
        // sent 40 times.
        const std::string key = m[3].str() + " " + m[4].str();
        if (m[2] == "kept") {
          ++kept[key];
          ++keptTotal;
        } else {
          ++sent[key];
          // Checked at each line as it is counted, so the message names the first frame that went
          // over. The rows with six runs pass a limit as large as their whole number of reports,
          // which leaves the totals as their real check.
          if (++sentInFrame[{run, std::stol(m[1].str())}] > perFrame)
            return fmt::format("run {} sent more than {} reports in frame {}", run + 1, perFrame, m[1].str());
        }
      }
    }
    // Without this check, runs that kept nothing and sent nothing would pass, since two empty maps
    // agree.
    if (keptTotal != expectedKept) return fmt::format("{} reports kept, expected {}", keptTotal, expectedKept);
    // Looking up a key that was never sent adds it to the other map with a count of 0, which then
    // differs from n. The loop walks kept, so the insertion into sent does not disturb it.
    for (const auto& [key, n] : kept)
      if (sent[key] != n) return fmt::format("{}: kept {} times, sent {} times", key, n, sent[key]);
    // The second pass finds what the first cannot: a report that was sent although no run ever
    // kept it.
    for (const auto& [key, n] : sent)
      if (kept[key] != n) return fmt::format("{}: sent {} times, kept {} times", key, n, kept[key]);
    return {};
  };
}
// A device patch line with `units` ad units, each as short as a unit can be written.
std::string ManyUnitsPatch(int units) {
  // A unit such as u79999 takes 12 bytes with its comma, quotes, colon and braces. The units of
  // 80000 come to about 949,000 bytes, which stays under the limit of 1,048,576, while those of
  // 120000 come to about 1,449,000 and go over it. The two rows that use this function depend on
  // lying on either side of that limit.
  std::string line = R"(1 device {"mobileads": {"units": {)";
  for (int i = 0; i < units; ++i) line += fmt::format(R"({}"u{}":{{}})", i ? "," : "", i);
  return line + "}}}\n2 quit\n";
}

// A WAV header for `dataBytes` of 16-bit mono PCM at 22050 Hz, the data zeros.
std::string Wav(uint32_t dataBytes) {
  std::string w = "RIFF";
  // WAV numbers are stored lowest byte first. Shifting the value writes them that way on any
  // machine: 22050, which is 0x5622, becomes the bytes 22 and 56, then two zeros.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i) & 0xff);
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) w += static_cast<char>(v >> (8 * i) & 0xff);
  };
  // The RIFF size counts what follows its own field: 36 bytes of the remaining header and the
  // data. The data chunk's size further down counts the data alone.
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  // The format chunk is 16 bytes long: PCM, one channel, 22050 samples a second, 44100 bytes a
  // second (22050 samples of 2 bytes), 2 bytes for a sample of all channels, and 16 bits a sample.
  // These values depend on each other and have to change together.
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  w += "data";
  u32(dataBytes);
  return w + std::string(dataBytes, '\0');
}

// The physics file with the pair World and Player ignored.
constexpr const char* kWorldIgnoresPlayer = R"({
  "layers": ["World", "Player", "EnemyHitBox", "EnemyBullet", "TankShell", "Effects"],
  "ignore": [["EnemyBullet", "EnemyHitBox"], ["Effects", "World"], ["World", "Player"]]
})";

// "F<finding>_<what>": the finding of the probe the row comes from.
const std::vector<Row>& Rows() {
  // Built on the first call. Most steps are filled by position: args, exit, shows, never, before,
  // underSeconds; those that need atOnce or env name their members instead. After the steps come
  // mode, prepare, after and outputs, with nullptr for one that is passed over. "SCENE" among the
  // texts that must not appear demands that the input was refused before any scene began, and
  // "END" with a number demands that the run got to that frame and closed its trace.
  static const std::vector<Row> rows = {
      {"F01_ButtonThatClicksItself",
       {{{"run", "--scene-file", "{F}/01-button-cycle.json", "--frames", "2", "--script",
          "{F}/01-button-cycle.scenario"},
         0,
         {"ERR 1 button \"Loop\": Click is already running", "VAL 2 Loop:Button.interactable = true", "END 2"}}}},
      {"F01_ButtonsThatClickEachOther",
       {{{"run", "--scene-file", "{F}/01-button-pair.json", "--frames", "3", "--script", "{F}/01-button-pair.scenario"},
         0,
         {"ERR 2 button \"A\": Click is already running", "VAL 3 A:Button.interactable = true", "END 3"}}}},
      {"F02_LongTemplateChainRun",
       {{{"run", "--assets", "{D}/assets", "--scene", "Top", "--frames", "1"},
         1,
         {"levels of templates", "END 0"},
         {"SCENE"},
         nullptr,
         20}},
       Mode::Once,
       [](const fs::path& dir) { WriteTemplateChain(dir / "assets", 1000, 1); }},
      {"F02_LongTemplateChainCheck",
       {{{"check", "--assets", "{D}/assets"}, 1, {"T0.json", "levels of templates"}, {}, nullptr, 20}},
       Mode::Once,
       [](const fs::path& dir) { WriteTemplateChain(dir / "assets", 1000, 1); }},
      {"F03_TemplateBombDeep",
       {{{"check", "--assets", "{D}/assets"}, 1, {"T0.json", "levels of templates"}, {}, nullptr, 30}},
       Mode::Once,
       [](const fs::path& dir) { WriteTemplateChain(dir / "assets", 23, 2); }},
      {"F03_TemplateBombWide",
       {{{"check", "--assets", "{D}/assets"}, 1, {"T1.json", "objects, more than a file may expand to"}, {}, nullptr, 30},
        {{"run", "--assets", "{D}/assets", "--scene", "Top", "--frames", "1"},
         1,
         {"objects, more than a file may expand to", "END 0"},
         {"SCENE"},
         nullptr,
         30}},
       Mode::Once,
       [](const fs::path& dir) { WriteTemplateChain(dir / "assets", 8, 10); }},
      {"F04_FourRunsCreateOneStore",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--prefs", "{D}/store/prefs.db", "--script",
          "{F}/04-set-pref.scenario"},
         0,
         {"VAL 1 pref:Score = 7", "END 1"},
         {"ERR"}}},
       Mode::FourAtOnce},
      {"F05_ReadOnlyStoreLeavesNothingBehind",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--prefs", "{D}/prefs.db", "--script",
          "{F}/04-set-pref.scenario"},
         0,
         {"VAL 1 pref:Score = 7"},
         {"ERR"}},
        {{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--prefs", "{D}/prefs.db", "--script",
          "{F}/06-print-pref.scenario"},
         0,
         {"cannot be written", "VAL 1 pref:Score = 7"},
         {},
         [](const fs::path& dir) { fs::permissions(dir / "prefs.db", fs::perms::owner_read | fs::perms::others_read); }},
        {{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--prefs", "{D}/prefs.db", "--script",
          "{F}/04-set-pref.scenario"},
         0,
         {"VAL 1 pref:Score = 7", "END 1"},
         {"ERR"},
         [](const fs::path& dir) {
           // The first run saved the value and the second could only read it. Writing is given
           // back for the third, which must save again without an error and so shows that the
           // read-only run left nothing in the way.
           fs::permissions(dir / "prefs.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
         }}},
       Mode::AsNobody},
      {"F06_StoreInReadOnlyFolderLoadsItsValues",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--prefs", "{D}/saves/prefs.db", "--script",
          "{F}/04-set-pref.scenario"},
         0,
         {"VAL 1 pref:Score = 7"},
         {"ERR"}},
        {{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--prefs", "{D}/saves/prefs.db", "--script",
          "{F}/06-print-pref.scenario"},
         0,
         {"cannot be written", "using the 1 values it has", "VAL 1 pref:Score = 7"},
         {},
         [](const fs::path& dir) { fs::permissions(dir / "saves", fs::perms::owner_read | fs::perms::owner_exec); }}},
       Mode::AsNobody,
       [](const fs::path& dir) {
         fs::create_directories(dir / "saves");
         // The first run creates its store in this folder as nobody, so the folder made by this
         // process is handed to that user.
         test::GiveToNobody(dir / "saves");
       },
       [](const fs::path& dir) -> std::string {
         // The second step took away the right to write in this folder. It is given back so that
         // TearDown can delete what is inside.
         fs::permissions(dir / "saves", fs::perms::owner_all);
         // SQLite keeps a file ending in -shm beside a database in WAL mode. None may remain from
         // a run that could only read.
         return fs::exists(dir / "saves" / "prefs.db-shm") ? "a -shm was left beside the store" : "";
       }},
      {"F07_HugeFrameTime",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "2", "--dt", "3e38", "--now", "2026-01-01T00:00:00"},
         0,
         {"END 2"}},
        {{"run", "--scene-file", "{F}/empty.json", "--frames", "10", "--dt", "1e12", "--now", "2026-01-01T00:00:00"},
         0,
         {"END 10"}}}},
      {"F08_ScriptFromDevZero",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--script", "/dev/zero"},
         2,
         {"/dev/zero: the script is larger than"},
         {"SCENE"},
         nullptr,
         20}}},
      {"F08_DeviceProfileFromDevZero",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--device", "/dev/zero"},
         2,
         {"/dev/zero:1: /: larger than 1048576 bytes"},
         {"SCENE"},
         nullptr,
         20}}},
      {"F08_HugeSceneFile",
       {{{"run", "--scene-file", "{D}/big.json", "--frames", "1"},
         1,
         {"big.json:1: /: the file is larger than"},
         {"SCENE"}}},
       Mode::Once,
       [](const fs::path& dir) { WriteFile(dir / "big.json", "{" + std::string(17u << 20, ' ') + "}"); }},
      {"F09_FramesAreDecimal",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "010"}, 0, {"END 10"}},
        {{"run", "--scene-file", "{F}/empty.json", "--frames", "09"}, 0, {"END 9"}}}},
      {"F10_InfiniteFrameTime",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--dt", "1e308"},
         2,
         {"--dt: 1e308 is not a number of seconds more than 0 that fits a float"},
         {"SCENE"}}}},
      {"F10_FrameTimeBelowFloat",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--dt", "1e-50"},
         2,
         {"--dt: 1e-50 is not a number of seconds more than 0 that fits a float"},
         {"SCENE", "--dt 0"}}}},
      {"F11_TimeScaleBeyondFloat",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "2", "--script", "{F}/11-time-scale.scenario"},
         2,
         {"11-time-scale.scenario:1: time:scale takes a number from 0"},
         {"null"}}}},
      {"F11_PositionBeyondFloat",
       {{{"run", "--scene-file", "{F}/11-position.json", "--frames", "1"},
         1,
         {"11-position.json:1: /objects/0/position: 1e+300 does not fit a number field"},
         {"SCENE"}}}},
      {"F11_SizeBeyondFloat",
       {{{"run", "--scene-file", "{F}/11-size.json", "--frames", "1"},
         1,
         {"11-size.json:1: /objects/0/components/0/fields/size: 1e+300 does not fit a number field"},
         {"SCENE"}}}},
      {"F11_ScriptPositionBeyondFloat",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "2", "--script", "{F}/11-set-position.scenario"},
         2,
         {"11-set-position.scenario:1: Box:position takes [x, y, z]: 1e+39 does not fit a number field"},
         {"null"}}}},
      {"F12_UnreadableScenesFolder",
       {{{"check", "--assets", "{D}/assets"}, 1, {"scenes: cannot read the folder"}, {"no problems"}}},
       Mode::AsNobody,
       [](const fs::path& dir) {
         WriteFile(dir / "assets" / "scenes" / "A.json", "{}");
         fs::create_directories(dir / "assets" / "resources");
         // Permissions go last: once they are gone, a test run by an ordinary user could not put
         // A.json into the folder. The check must then name the folder it cannot read instead of
         // finding nothing in it and reporting no problems.
         fs::permissions(dir / "assets" / "scenes", fs::perms::none);
       },
       [](const fs::path& dir) {
         // Gives access back so that TearDown can list the folder and delete it.
         fs::permissions(dir / "assets" / "scenes", fs::perms::owner_all);
         return std::string();
       }},
      {"F12_UnreadableResourcesFolder",
       {{{"check", "--assets", "{D}/assets"}, 1, {"resources: cannot read the folder"}, {"no problems"}}},
       Mode::AsNobody,
       [](const fs::path& dir) {
         WriteFile(dir / "assets" / "resources" / "T.json", R"({ "object": { "name": "T" } })");
         // The scenes folder exists and can be read, so the resources folder is the only one left
         // to complain about.
         fs::create_directories(dir / "assets" / "scenes");
         fs::permissions(dir / "assets" / "resources", fs::perms::none);
       },
       [](const fs::path& dir) {
         // TearDown needs access here as well, to delete T.json.
         fs::permissions(dir / "assets" / "resources", fs::perms::owner_all);
         return std::string();
       }},
      {"F13_ScriptFontSizeZero",
       {{{"run", "--scene-file", "{F}/13-ui.json", "--frames", "2", "--script", "{F}/13-font-size.scenario"},
         2,
         {"ERR 1 ", "13-font-size.scenario:1: cannot set Text.fontSize: must be at least 1, is 0",
          "VAL 2 Label:Text.fontSize = 12"}}}},
      {"F13_ScriptNegativeLayoutSize",
       {{{"run", "--scene-file", "{F}/13-ui.json", "--frames", "2", "--script", "{F}/13-layout-size.scenario"},
         2,
         {"13-layout-size.scenario:1: cannot set UiLayout.size: must not be negative",
          "VAL 2 Label:UiLayout.size = [100,40]"}}}},
      {"F13_ScriptUnknownAxis",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--script", "{F}/13-axis.scenario"},
         2,
         {"ERR 1 ", "13-axis.scenario:1: unknown axis \"Sideways\""}}}},
      {"F14_InterruptKeepsTraceAndCleansUp",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1000000000"}, 130, {"SCENE 0 Empty", "END "}}},
       Mode::Interrupt,
       nullptr,
       NoTemporaryFolderLeft},
      {"F14_TerminateKeepsTraceAndCleansUp",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1000000000"}, 143, {"SCENE 0 Empty", "END "}}},
       Mode::Terminate,
       nullptr,
       NoTemporaryFolderLeft},
      {"F15_ControlCharactersInNamesAreEscaped",
       {{{"run", "--scene-file", "{F}/15-control-names.json", "--frames", "1"},
         0,
         {"SCENE 0 Esc\\u001b[31m\\rName"},
         {"\x1b", "\r"}}}},
      {"F15_BytesAfterTheDocument",
       {{{"run", "--scene-file", "{F}/15-trailing-bytes.json", "--frames", "1"},
         1,
         {"15-trailing-bytes.json:2: /: a NUL byte"},
         {"SCENE"}}}},
      {"F15_DuplicateKeyInDeviceProfile",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--device", "{F}/15-duplicate-keys-device.json"},
         2,
         {"duplicate key \"playGamesInstalled\""},
         {"SCENE"}}}},
      // "N<finding>_<what>": the second probe's findings.
      {"N01_DiskFullWhileOfflineLosesNoReportAndSendsNoneTwice",
       {{{"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{F}/n01-keep-then-send.scenario", "--prefs",
          "{D}/full/prefs.db"},
         0,
         {"END 80"}},
        // Room again: a later run sends what is still kept.
        {{"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{F}/n02-send.scenario", "--prefs",
          "{D}/full/prefs.db"},
         0,
         {"END 60"},
         {},
         [](const fs::path& dir) {
           // Remounting raises the size limit from 160 KiB to 4 MiB and keeps the files, so the
           // second run finds the same store, now with room to write.
           if (mount("tmpfs", (dir / "full").c_str(), "tmpfs", MS_REMOUNT, "size=4m") != 0)
             ADD_FAILURE() << "could not make room on " << dir / "full";
         }}},
       Mode::FullDisk,
       nullptr,
       nullptr,
       [](const std::vector<std::string>& outputs) -> std::string {
         // Each report either kept (and then sent once) or refused with its line.
         static const std::regex refused("could not be kept");
         size_t kept = 0, lost = 0;
         // How many reports fit depends on when the disk fills, so the number kept is counted from
         // the output and not fixed in the row. If 3 are kept and 2 refused, the sum of 5 is
         // right, and the last check then wants exactly those 3 sent once each.
         for (const std::string& out : outputs) {
           for (size_t at = 0; (at = out.find(" playgames kept ", at)) != std::string::npos; ++at) ++kept;
           // Refusals are recognised by their wording, so the expression above has to follow any
           // change of that message.
           lost += static_cast<size_t>(
               std::distance(std::sregex_iterator(out.begin(), out.end(), refused), std::sregex_iterator()));
         }
         // Catches a report that disappeared with neither a kept line nor a refusal, and one that
         // was counted both ways.
         if (kept + lost != 5) return fmt::format("{} kept and {} refused of 5 reports", kept, lost);
         return EachKeptReportSentOnce(kept)(outputs);
       }},
      {"N02_SixRunsOnOneStoreSendEachKeptReportOnce",
       {{{"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{D}/keep200.scenario", "--prefs",
          "{D}/prefs.db"},
         0,
         {"END "}},
        {.args = {"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{F}/n02-send.scenario", "--prefs",
                  "{D}/prefs.db"},
         .exit = 0,
         .shows = {"END 60"},
         .never = {"ERR"},
         .atOnce = 6}},
       Mode::Once,
       [](const fs::path& dir) { WriteFile(dir / "keep200.scenario", KeepScenario(200)); },
       nullptr,
       EachKeptReportSentOnce(200, 200)},
      {"N02_SixRunsKeepingAndSendingInTurnSendEachReportOnce",
       {{.args = {"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{D}/keep-and-send.scenario", "--prefs",
                  "{D}/prefs.db"},
         .exit = 0,
         .shows = {"END 75"},
         .never = {"ERR"},
         .atOnce = 6}},
       Mode::Once,
       [](const fs::path& dir) { WriteFile(dir / "keep-and-send.scenario", KeepAndSendScenario()); },
       nullptr,
       EachKeptReportSentOnce(600, 600)},
      {"N05_ScoreAtItsLargestFromASaveStaysThere",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--prefs", "{D}/prefs.db", "--script",
          "{F}/n05-score-max-save.scenario"},
         0,
         {"END 1"}},
        {{"run", "--scene", "MainGameScene", "--now", "2026-01-01T12:00:00", "--autoplay", "--prefs", "{D}/prefs.db",
          "--script", "{F}/n05-score-kept.scenario"},
         0,
         {"postScore 2147483647", "VAL 1300 pref:Score = 2147483647", "END 1300"},
         {"-2147483", "runtime error"}}}},
      {"N05_ShotsAndHitsLandedStopAtTheirLargest",
       {{{"run", "--scene", "MainGameScene", "--script", "{F}/n05-shots.scenario"},
         0,
         {"VAL 6 Player/Camera/Rifle:Rifle.shotsFired = 2147483647",
          "VAL 6 Player/Camera/Rifle:Rifle.hitsLanded = 2147483647"},
         {"-2147483", "runtime error"}}}},
      {"N05_HitCountStopsAtItsLargest",
       {{{"run", "--scene", "MainGameScene", "--script", "{F}/n05-hitcount.scenario"},
         0,
         {"Hit_Body.hitCount = 2147483647"},
         {"-2147483", "runtime error"}}}},
      {"N05_DeathCounterStopsAtItsLargest",
       {{{"run", "--scene", "MainGameScene", "--script", "{F}/n05-isdead.scenario"},
         0,
         {"EnemyAINavMesh.isDead = 2147483647"},
         {"-2147483", "runtime error"}}}},
      {"N17_ALongOfflineQueueIsSentAFewReportsAFrame",
       {{{"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{D}/keep200.scenario", "--prefs",
          "{D}/prefs.db"},
         0,
         {"END "}},
        {{"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{F}/n02-send.scenario", "--prefs",
          "{D}/prefs.db"},
         0,
         {"SVC 27 playgames sent ", "SVC 30 playgames sent ", "END 60"},
         {"SVC 31 playgames sent "}}},
       Mode::Once,
       [](const fs::path& dir) { WriteFile(dir / "keep200.scenario", KeepScenario(200)); },
       nullptr,
       EachKeptReportSentOnce(200, 64)},
      {"N19_QueueNumbersAtTheirEndStillKeepReports",
       {{{"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{F}/n01-keep-then-send.scenario", "--prefs",
          "{D}/prefs.db"},
         0,
         {"sent \"ReportProgress\" \"old\" 100", "kept \"ReportProgress\" \"ach-05\"",
          "sent \"ReportProgress\" \"ach-05\" 100", "END 80"},
         {"full", "ERR"}}},
       Mode::Once,
       PlayGamesStoreFrom("n19-seq-at-end.playgames.db")},
      {"N19_KeptRowsThatAreNotReportsAreNeverSent",
       {{{"run", "--scene-file", "{F}/n01-playgames.json", "--script", "{F}/n02-send.scenario", "--prefs",
          "{D}/prefs.db"},
         0,
         {"keeps 2 offline report(s) that are not reports of ours", "sent \"ReportProgress\" \"ach-02\" 100", "END 60"},
         {"\"ach-01\"", "\"ach\"", "\"\""}}},
       Mode::Once,
       PlayGamesStoreFrom("n19-unknown-kind.playgames.db")},
      // Probe 2: the campaign's ends, signals, device patches, numbers' ranges, links, check.
      {"N03_CampaignWithAFrameTimeThatStopsTime",
       {{{"campaign", "--dt", "1e-30", "--levels", "1"},
         1,
         {"level 1: still in play after 100000 frames", "    1  timeout", "cleared 0 of 1"},
         {},
         nullptr,
         120}}},
      {"N04_CampaignInterruptedStopsWithTheRowsSoFar",
       {{{"campaign", "--dt", "0.0005"},
         130,
         {"level  outcome", "  interrupted", "cleared "},
         {"the run ended with status", "timeout"}}},
       Mode::Interrupt,
       nullptr,
       NoTemporaryFolderLeft},
      {"N04_CampaignTerminatedStopsWithTheRowsSoFar",
       {{{"campaign", "--dt", "0.0005"}, 143, {"  interrupted", "cleared "}, {"the run ended with status", "timeout"}}},
       Mode::Terminate,
       nullptr,
       NoTemporaryFolderLeft},
      {"N06_CampaignWithABrokenDeviceProfileStopsFirst",
       {{{"campaign", "--assets", "{D}/assets", "--levels", "1-3"},
         2,
         {"device.json:1: /network/online: expected true or false, got an integer", "no level was played"},
         {"error", "level  outcome"}}},
       Mode::Once,
       [](const fs::path& dir) {
         // An integer stands where true or false is expected. The profile must be refused before
         // the campaign begins, so the heading of the result table may not appear either.
         WriteFile(dir / "assets" / "config" / "device.json", R"({"network": {"online": 5}})");
       }},
      {"N07_LargeDevicePatchAppliesInLinearTime",
       {{{"run", "--scene-file", "{F}/empty.json", "--script", "{D}/units.scenario"},
         0,
         {"END 2"},
         {"ERR"},
         nullptr,
         15}},
       Mode::Once,
       [](const fs::path& dir) { WriteFile(dir / "units.scenario", ManyUnitsPatch(80000)); }},
      {"N07_DevicePatchOverTheFileLimit",
       {{{"run", "--scene-file", "{F}/empty.json", "--script", "{D}/units.scenario"},
         2,
         {"units.scenario:1: device: the patch is larger than 1048576 bytes, the limit of a device profile"},
         {"SCENE"}}},
       Mode::Once,
       [](const fs::path& dir) { WriteFile(dir / "units.scenario", ManyUnitsPatch(120000)); }},
      {"N08_ShotWithoutADirectionSaysSo",
       {{{"run", "--scene", "MainGameScene", "--script", "{F}/n08-shoot-camera.scenario"},
         0,
         {"shoot: the rifle did not fire (no direction: the point is where the view is)", "END 6"},
         {"empty magazine"}}}},
      {"N09_DevicePatchWithADuplicateKey",
       {{{"run", "--scene-file", "{F}/empty.json", "--script", "{F}/n09-device-duplicate.scenario"},
         2,
         {"n09-device-duplicate.scenario:1: device: /network/online: duplicate key \"online\""},
         {"SCENE"}}}},
      {"N10_HangupKeepsTraceAndCleansUp",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1000000000"}, 129, {"SCENE 0 Empty", "END "}}},
       Mode::Hangup,
       nullptr,
       NoTemporaryFolderLeft},
      {"N10_UserSignalKeepsTraceAndCleansUp",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1000000000"}, 138, {"SCENE 0 Empty", "END "}}},
       Mode::UserSignal,
       nullptr,
       NoTemporaryFolderLeft},
      {"N10_BrokenPipeKeepsTraceAndCleansUp",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1000000000"}, 141, {"SCENE 0 Empty", "END "}}},
       Mode::BrokenPipe,
       nullptr,
       NoTemporaryFolderLeft},
      {"N10_HangupStopsTheCampaign",
       {{{"campaign", "--dt", "0.0005"}, 129, {"  interrupted", "cleared "}, {"timeout"}}},
       Mode::Hangup,
       nullptr,
       NoTemporaryFolderLeft},
      {"N11_SeedBeyond64Bits",
       {{{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--seed", "18446744073709551616"},
         2,
         {"must be a whole number from 0 to 18446744073709551615"},
         {"SCENE"}},
        {{"campaign", "--seed", "99999999999999999999999999", "--levels", "1"},
         2,
         {"must be a whole number from 0 to 18446744073709551615"},
         {"level  outcome"}},
        {{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--seed", "18446744073709551615"}, 0, {"END 1"}}}},
      {"N12_CheckRefusesAWorldThatIgnoresThePlayer",
       {{{"check", "--assets", "{D}/assets"},
         1,
         {"physics.json: /ignore: \"World\" and \"Player\" must collide"},
         {"no problems"}},
        {{"run", "--assets", "{D}/assets", "--scene-file", "{F}/empty.json", "--frames", "1"},
         0,
         {"must collide", "(the built-in physics layers are used)", "END 1"}}},
       Mode::Once,
       [](const fs::path& dir) {
         // The two commands treat this file differently, and the steps hold them to it: check
         // refuses it with exit 1, while run reports the same problem, goes on with its built-in
         // layers and ends with 0.
         WriteFile(dir / "assets" / "config" / "physics.json", kWorldIgnoresPlayer);
         // The two asset folders are left empty, so the physics file is the only thing check can
         // find wrong.
         fs::create_directories(dir / "assets" / "scenes");
         fs::create_directories(dir / "assets" / "resources");
       }},
      {"N13_LinkWithAC1Control",
       {{{"run", "--scene", "MainMenu", "--script", "{F}/n13-c1-link.scenario"},
         2,
         {"cannot set StoreLinks.gameStorePage: \"https://x/\\u0085\" holds a space or a control character"},
         {"\xc2\x85", "OpenURL \"https://x"}}}},
      {"N13_LinkWithABidiOverride",
       {{{"run", "--scene", "MainMenu", "--script", "{F}/n13-bidi-link.scenario"},
         2,
         {"cannot set StoreLinks.gameStorePage: \"https://x/\\u202e\" holds a space or a control character"},
         {"\xe2\x80\xae", "OpenURL \"https://x"}}}},
      {"N14_TapBeyondAFloat",
       {{{"run", "--scene-file", "{F}/empty.json", "--script", "{F}/n14-tap-beyond-float.scenario"},
         2,
         {"n14-tap-beyond-float.scenario:1: bad x of the tap \"1e39\" (expected a decimal number that fits a float)"},
         {"SCENE"}}}},
      {"N14_PointerInHex",
       {{{"run", "--scene-file", "{F}/empty.json", "--script", "{F}/n14-pointer-hex.scenario"},
         2,
         {"n14-pointer-hex.scenario:1: bad x of the pointer \"0x10\" (expected a decimal number that fits a float)"},
         {"SCENE"}}}},
      {"N15_NumbersBeyondWhatTheirUseBears",
       {{{"run", "--scene", "MainGameScene", "--script", "{F}/n15-accelerate.scenario"},
         2,
         {"cannot set EnemyAINavMesh.accelerate: 3e+38 is out of range for a velocity (units a second) (-10000 to "
          "10000)"},
         {"null"}},
        {{"run", "--scene", "MainGameScene", "--script", "{F}/n15-walk-speed.scenario"},
         2,
         {"cannot set PlayerController.walkSpeed: 3e+38 is out of range for a speed (units a second) (0 to 10000)"},
         {"null"}},
        {{"run", "--scene", "MainGameScene", "--script", "{F}/n15-look-angles.scenario"},
         2,
         {"cannot set SmoothMouseLook.rotArrayX: entry 0: 1e+38 is out of range for an angle (degrees) (-100000 to "
          "100000)"},
         {"null"}},
        {{"run", "--scene-file", "{F}/empty.json", "--script", "{F}/n15-time-scale.scenario"},
         2,
         {"n15-time-scale.scenario:1: time:scale takes a number from 0 to 100"},
         {"SCENE"}},
        {{"run", "--scene-file", "{F}/n15-walk-speed.json", "--frames", "1"},
         1,
         {"n15-walk-speed.json:1: /objects/0/components/0/fields/walkSpeed: 3e+38 is out of range for a speed"},
         {"SCENE"}},
        {{"run", "--scene-file", "{F}/empty.json", "--frames", "1", "--device", "{F}/n15-device-latency.json"},
         2,
         {"/mobileads/latency: expected a number of seconds from 0 to 1e+12, got 1e+300"},
         {"SCENE"}}}},
      {"N16_CheckRefusesAnOversizedClip",
       {{{"check", "--assets", "{D}/assets"},
         1,
         {"Big.wav: cannot read the WAV file: the file is larger than 16 MiB"},
         {"no problems"}}},
       Mode::Once,
       [](const fs::path& dir) {
         // The data is 16 MiB plus 2 bytes, one more sample, so it is still a whole number of
         // 16-bit samples. With the header of 44 bytes the file has 16,777,262 bytes, just over
         // the limit of 16,777,216.
         WriteFile(dir / "assets" / "resources" / "sounds" / "Big.wav", Wav((16u << 20) + 2));
         fs::create_directories(dir / "assets" / "scenes");
       }},
      {"N18_NoSoundDeviceIsOneLine",
       {{.args = {"play", "--frames", "5", "--prefs", "{D}/prefs.db", "--scene-file", "{F}/empty.json"},
         .exit = 0,
         .shows = {"no sound"},
         .never = {"ALSA lib"},
         // The sanitizer build: the system's video and sound libraries keep memory to the end.
         .env = {"SDL_VIDEODRIVER=offscreen", "DISPLAY=", "SDL_AUDIODRIVER=alsa", "AUDIODEV=ridgeline-no-such-device",
                 "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}}}},
      {"N19_NullWaypointsAreNamedAsSuch",
       {{{"run", "--scene", "MainGameScene", "--script", "{F}/n19-null-waypoints.scenario"},
         0,
         {"waypoints entry ", " names no object (null, or removed)"},
         {"has no entry"}}}},
      {"N19_PhysicsFileThatIsAFolder",
       {{{"check", "--assets", "{D}/assets"}, 1, {"physics.json: a folder, not a file"}, {"syntax error"}}},
       Mode::Once,
       [](const fs::path& dir) {
         // Each part of the path becomes a folder, physics.json included, so the name exists but
         // there is no text to parse. The message has to say that and may not speak of a syntax
         // error.
         fs::create_directories(dir / "assets" / "config" / "physics.json");
         fs::create_directories(dir / "assets" / "scenes");
         fs::create_directories(dir / "assets" / "resources");
       }},
      {"N19_NulInAnExceptionMessage",
       {{{"run", "--scene-file", "{F}/../../scenarios/fixtures/PlayGames.json", "--script",
          "{F}/n19-nul-in-exception.scenario"},
         0,
         {"LOG 2 exceptionjava\\u0000tail\n"}}}},
  };
  return rows;
}

// Gives each row a scratch folder of its own and holds the two translations the test needs: Make
// turns a step into a run for the harness, and Judge turns the result of that run into words.
class BadInput : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ridgeline-regression-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why it gets the string's own
    // buffer; afterwards pattern holds the real name. The folder it creates is open to its owner
    // alone, hence the wider permissions set below.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Runs as nobody must reach the fixtures and write in the scratch folder.
    fs::permissions(dir_, fs::perms::all);
  }
  void TearDown() override {
    // Unmounting comes before deleting, because a folder with a file system mounted on it cannot
    // be removed. MNT_DETACH takes the file system out of the tree at once, even if something
    // still has a file open there.
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    std::error_code ec;
    // With the error code, a folder that cannot be deleted does not throw out of TearDown.
    fs::remove_all(dir_, ec);
  }

  // Checks one finished run against its step; the first failure in words.
  static std::string Judge(const Step& step, const test::ProgramResult& r) {
    // Reported before anything else, so that a run cut short by the harness is named as that and
    // not as a wrong exit code or a missing text.
    if (!r.killed.empty()) return fmt::format("the harness killed it: it {}", r.killed);
    if (r.exitCode != step.exit) return fmt::format("exit {}, expected {}", r.exitCode, step.exit);
    size_t from = 0;
    for (const std::string& s : step.shows) {
      const size_t at = r.output.find(s, from);
      if (at == std::string::npos) return fmt::format("\"{}\" not found (in order)", s);
      // The next search begins just behind this match. For the texts "A" and "B" and the output "B
      // A", A is found at 2, and the search for B goes on from 3 and fails, although a B came
      // earlier. A text listed twice must also occur twice.
      from = at + s.size();
    }
    for (const std::string& s : step.never)
      if (r.output.find(s) != std::string::npos) return fmt::format("\"{}\" must not appear", s);
    if (r.seconds > step.underSeconds)
      return fmt::format("took {:.1f} s, more than {:.0f} s", r.seconds, step.underSeconds);
    return {};
  }

  // Only describes the run; Start launches it. The caller can therefore launch several runs from
  // the same step before it waits for any of them.
  test::ProgramRun Make(const Step& step, Mode mode) const {
    test::ProgramRun run;
    for (const std::string& a : step.args) run.args.push_back(Expand(a, dir_));
    run.folder = dir_;
    // The step's own bound, not the harness's default: a step allowed 120 s is not killed at 60.
    run.timeLimit = std::chrono::milliseconds(static_cast<int64_t>(step.underSeconds * 1000.0));
    run.env = {"TMPDIR=" + dir_.string()};
    run.env.insert(run.env.end(), step.env.begin(), step.env.end());
    run.asNobody = mode == Mode::AsNobody;
    // At most one of these conditions holds. In the other modes the signal keeps its default
    // value.
    if (mode == Mode::Interrupt) run.signal = SIGINT;
    if (mode == Mode::Terminate) run.signal = SIGTERM;
    if (mode == Mode::Hangup) run.signal = SIGHUP;
    if (mode == Mode::UserSignal) run.signal = SIGUSR1;
    if (mode == Mode::BrokenPipe) run.signal = SIGPIPE;
    return run;
  }

  fs::path dir_;
  fs::path mounted_;  // the FullDisk row's file system, unmounted when the row ends
};

// Drives one row from the handing over of its folder to the check of what is left on disk.
// FourAtOnce is kept apart because a race may need several tries to show; on that path the step's
// before and atOnce and the row's outputs play no part.
TEST_P(BadInput, EndsWithOneClearMessageAndADefinedOutcome) {
  const Row& row = GetParam();
  // Only root may give files to another user; a test run by an ordinary user is bound by
  // permissions already. This comes before prepare, so what prepare creates belongs to the test's
  // own user unless prepare hands it over itself.
  if (row.mode == Mode::AsNobody && geteuid() == 0) test::GiveToNobody(dir_);
  if (row.prepare) row.prepare(dir_);
  if (row.mode == Mode::FourAtOnce) {
    for (int trial = 0; trial < 10; ++trial) {
      // Removes the store of the trial before. Otherwise only the first of the ten trials would
      // have four runs creating it at the same moment.
      fs::remove_all(dir_ / "store");
      for (const Step& step : row.steps) {
        std::vector<test::StartedRun> runs;
        // All four runs are started before the first is waited for. Finishing each one inside this
        // loop would run them in turn, and they would never meet.
        for (int i = 0; i < 4; ++i) runs.push_back(test::Start(Make(step, row.mode)));
        for (size_t i = 0; i < runs.size(); ++i) {
          const test::ProgramResult r = test::Finish(runs[i]);
          EXPECT_EQ(Judge(step, r), "") << "trial " << trial << ", run " << i << ":\n" << r.output;
        }
      }
    }
  } else {
    if (row.mode == Mode::FullDisk) {
      fs::create_directories(dir_ / "full");
      // Mounting needs rights that the test may not have. The row is then skipped, and mounted_
      // stays empty, so TearDown unmounts nothing.
      if (mount("tmpfs", (dir_ / "full").c_str(), "tmpfs", 0, "size=160k") != 0)
        GTEST_SKIP() << "no file system can be mounted here (" << std::strerror(errno) << ")";
      mounted_ = dir_ / "full";
    }
    std::vector<std::string> outputs;
    // A step builds on what the one before it left, so the first failed step ends the row. The
    // other copies of that step are still waited for and judged.
    bool failed = false;
    for (size_t i = 0; i < row.steps.size() && !failed; ++i) {
      const Step& step = row.steps[i];
      if (step.before) step.before(dir_);
      std::vector<test::StartedRun> runs;
      for (int copy = 0; copy < step.atOnce; ++copy) runs.push_back(test::Start(Make(step, row.mode)));
      // The copies are collected in the order they were started, however they finish, so the
      // outputs stand in the same order each time.
      for (size_t copy = 0; copy < runs.size(); ++copy) {
        const test::ProgramResult r = test::Finish(runs[copy]);
        const std::string failure = Judge(step, r);
        // The message quotes at most 4000 characters, since a run may print far more; the
        // judgement itself uses the whole output.
        EXPECT_EQ(failure, "") << "step " << i + 1 << ", run " << copy + 1 << ":\n" << r.output.substr(0, 4000);
        failed = failed || !failure.empty();
        outputs.push_back(r.output);
      }
    }
    // Left out after a failed step: the later runs are missing then, and the totals would report a
    // second failure that follows from the first.
    if (row.outputs && !failed) {
      EXPECT_EQ(row.outputs(outputs), "");
    }
  }
  // Called after a failed step too, because some of these functions give back the permissions that
  // TearDown needs for deleting.
  if (row.after) {
    EXPECT_EQ(row.after(dir_), "");
  }
}

// Makes one test of each row and ends its name with the row's, so that a single case can be run
// with a filter such as *F07_HugeFrameTime.
INSTANTIATE_TEST_SUITE_P(Probes, BadInput, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The device clock in the same process: a frame time near the float's end must not overflow it.
TEST(BadInputClock, HugeFrameTimesStopTheClockAtItsEndInsteadOfWrapping) {
  const LocalDateTime start = *LocalDateTime::Parse("2026-01-01T00:00:00");
  // Even the smallest of these values, 1e12, comes to 1e13 seconds over ten frames, about 317,000
  // years, so each of them must run into the clock's end.
  for (double dt : {3e38, 1e12, 9.3e12}) {
    // A new clock for each value, so that one which has reached its end does not carry over to the
    // next.
    DeviceClock clock;
    clock.SetStart(start);
    for (int frame = 0; frame < 10; ++frame) clock.Advance(dt);
    // A clock that wrapped round would show a time before its start, and one that ran past its
    // range a year above 9999; the two bounds catch both.
    EXPECT_GE(clock.Now(), start) << dt;
    EXPECT_LE(clock.Now().year, 9999) << dt;
  }
}

}  // namespace
}  // namespace rl
