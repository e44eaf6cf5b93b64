// The ridgeline program: the game in a window (`play`, also without a subcommand), `run` for
// scripted headless runs, `demo` for the demo level played headless, and `check` for the
// assets. CLI11 is included here only: it is slow to compile.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/AssetCheck.h"
#include "app/AssetFolder.h"
#include "app/DemoRun.h"
#include "app/GameTypes.h"
#include "app/StopSignals.h"
#include "app/desktop/PlayCommand.h"
#include "app/desktop/Screenshot.h"
#include "app/headless/Campaign.h"
#include "app/headless/CampaignSummary.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/Replay.h"
#include "app/web/WebGlue.h"
#include "platform/prefs/Prefs.h"

namespace {

// Command-line values as typed, before Finish turns them into RunOptions. `run` and `play` each
// fill their own copy. CLI11 keeps references to these fields, so the object must outlive the
// parse.
struct RunArguments {
  rl::RunOptions options;
  // An empty string means the option was not given; Finish then leaves the matching optional
  // unset.
  std::string sceneFile, prefs, device, now, script, assets, log;
  int64_t frames = 0;
  // Kept apart from `frames` because 0 is a legal count and cannot also mean "not given". Finish
  // reads `frames` only when this is true.
  bool framesGiven = false;
  bool autoplay = false;
  std::string replay, record;
  std::optional<rl::ReplayHeader> replayHeader;  // --replay's, once checked (CheckReplayOption)
};

// A CLI11 validator answers with an empty string to accept the text and with the error message to
// refuse it; the other validators here work the same way.
CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // strtod stops at the first character it cannot use, so `end` shows trailing text: "0.5s"
        // stops at the "s" and is refused. 1e-60 is more than 0 as a double but 0 as a float, so
        // it is refused as well.
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // The frame time is a float: a value that becomes infinite or 0 as one is refused too.
        const bool fits =
            std::isfinite(v) && v > 0.0 && v <= std::numeric_limits<float>::max() && static_cast<float>(v) > 0.0f;
        if (text.empty() || *end != '\0' || !fits)
          return text + " is not a number of seconds more than 0 that fits a float";
        return {};
      },
      "SECONDS>0");
}

// Used through transform(), so the text edited here is what CLI11 converts or checks next.
CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Digits only, which also refuses signs, spaces and decimal points.
        bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return "must be a whole number from 0";
        // Always decimal: without this a leading 0 would be read as octal ("010" as 8).
        text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
        return {};
      },
      "N>=0");
}

// A seed: a whole number that fits 64 bits; a larger one is refused rather than taken as the largest.
CLI::Validator SeedNumber() {
  // Hands CLI11 the value rewritten as plain decimal, so "007" arrives as "7" and the seed field
  // receives exactly the number checked here.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        uint64_t value = 0;
        const char* last = text.data() + text.size();
        // from_chars reads base 10 and reports overflow instead of clamping: 18446744073709551616,
        // one past the largest, sets `ec` and is refused.
        auto [end, ec] = std::from_chars(text.data(), last, value);
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || ec != std::errc() ||
            end != last)
          return fmt::format("must be a whole number from 0 to {}", std::numeric_limits<uint64_t>::max());
        text = std::to_string(value);  // decimal, without leading zeros
        return {};
      },
      "N>=0");
}

// Only checks the text and leaves it unchanged; Finish parses the same string again for the value.
CLI::Validator DateTime() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return rl::LocalDateTime::Parse(text) ? std::string() : "must be a date and time as YYYY-MM-DDTHH:MM:SS";
      },
      "YYYY-MM-DDTHH:MM:SS");
}

// The options `run` and `play` share.
void AddRunOptions(CLI::App* run, RunArguments& a) {
  auto* scene = run->add_option("--scene", a.options.scene, "Scene of the assets, by name");
  auto* sceneFile = run->add_option("--scene-file", a.sceneFile, "Scene file anywhere")->check(CLI::ExistingFile);
  // Giving both is a parse error, so Finish never has to choose between two scenes typed by the
  // user.
  scene->excludes(sceneFile);
  run->add_option("--frames", a.frames, "Frames to run (without it, the script must quit)")->transform(WholeNumber());
  run->add_option("--dt", a.options.dt, "Real seconds per frame")->check(PositiveSeconds())->capture_default_str();
  run->add_option("--seed", a.options.seed, "Seed of the random generator")
      ->transform(SeedNumber())
      ->capture_default_str();
  run->add_option("--prefs", a.prefs, "Saved-keys store file (default: a fresh temporary store)");
  run->add_option("--device", a.device, "Device profile (a JSON object) for the service stand-ins")
      ->check(CLI::ExistingFile);
  run->add_option("--now", a.now, "Device clock at start (default: the machine's local time)")->check(DateTime());
  run->add_option("--script", a.script, "Scenario script")->check(CLI::ExistingFile);
  run->add_option("--assets", a.assets, "Assets folder")->check(CLI::ExistingDirectory);
  run->add_option("--log", a.log, "Also append the engine's log to this file");
  run->add_flag("--ad-test-panel", a.options.adTestPanel, "Show the main menu's ad test panel");
  // The transform runs before the range check, so "08" becomes "8" and passes, while 0 and 65 are
  // refused.
  run->add_option("--threads", a.options.threads,
                  "Threads the physics step's sweeps share, 1 to 64 (the same trace at any number)")
      ->transform(WholeNumber())
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  run->add_option("--record", a.record,
                  "Write the run's replay to this file (docs/replays.md); a person's run in the window "
                  "is always kept in the data folder too");
}

// The app owns the returned subcommand; main tests the pointer after parsing to see whether `run`
// was chosen.
CLI::App* AddRun(CLI::App& app, RunArguments& a) {
  CLI::App* run =
      app.add_subcommand("run", "Headless run with a fixed frame time; prints a trace (docs/scenario-format.md)");
  AddRunOptions(run, a);
  run->add_option("--replay", a.replay, "Play a recorded run headless (it starts as recorded) and print its trace");
  run->add_flag("--autoplay", a.autoplay,
                "The autopilot plays the player's part (after the script's lines each frame)");
  return run;
}

// The shared run options plus those of the window. FinishPlay folds both into one PlayOptions.
struct PlayArguments {
  RunArguments run;
  // 0 bench frames means no benchmark, and benchSkip then has no effect on the frame count.
  int64_t benchFrames = 0, benchSkip = 0;
  std::string size;
  bool fullscreen = false, touch = false, noVsync = false, debugView = false;
};

CLI::App* AddPlay(CLI::App& app, PlayArguments& a) {
  CLI::App* play =
      app.add_subcommand("play", "The game in a window (the default); with --script, a scripted desktop run");
  AddRunOptions(play, a.run);
  play->add_option("--bench-frames", a.benchFrames,
                   "Play this many frames and print the mean and 99th-percentile frame time")
      ->transform(WholeNumber());
  play->add_option("--bench-skip", a.benchSkip,
                   "With --bench-frames: play this many frames first, not measured (a script's way to the screen)")
      ->transform(WholeNumber());
  play->add_option("--size", a.size, "Window size as WIDTHxHEIGHT (default 1280x720)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The last %c catches trailing text, so exactly three conversions must succeed:
            // "1280x720" gives 3, "1280x720p" gives 4 and "1280x" gives 2.
            if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 64 || h < 64 ||
                w > 16384 || h > 16384)
              return "must be WIDTHxHEIGHT, each from 64 to 16384";
            return {};
          },
          "WxH"));
  play->add_flag("--fullscreen", a.fullscreen, "Start in fullscreen (F11 toggles)");
  play->add_flag("--touch", a.touch, "Touch controls on screen, driven by the mouse as a finger");
  play->add_flag("--no-vsync", a.noVsync, "Do not wait for the display's refresh");
  play->add_flag("--debug-view", a.debugView, "Start with the level makers' debug view on (F3 toggles it)");
  play->add_option("--replay", a.run.replay,
                   "Show a recorded run in the window at its pace: space pauses, the right arrow steps a frame, up and "
                   "down change the speed");
  return play;
}

// Builds the final options in two layers: first what the user gave, then, for a replay, the
// recorded start on top. framesGiven and replayHeader must be set before this call.
rl::RunOptions Finish(RunArguments& a) {
  rl::RunOptions o = a.options;
  // Otherwise the frame count stays unset and the run lasts until its script quits.
  if (a.framesGiven) o.frames = a.frames;
  if (!a.sceneFile.empty()) o.sceneFile = a.sceneFile;
  if (!a.prefs.empty()) o.prefs = a.prefs;
  if (!a.device.empty()) o.device = a.device;
  // The DateTime validator has already accepted this text.
  if (!a.now.empty()) o.now = rl::LocalDateTime::Parse(a.now);
  if (!a.script.empty()) o.script = a.script;
  if (!a.log.empty()) o.logFile = a.log;
  if (!a.record.empty()) o.record = a.record;
  o.assets = a.assets.empty() ? rl::DefaultAssetsFolder() : std::filesystem::path(a.assets);
  // The header is present only after CheckReplayOption accepted the file. That check refused the
  // options overwritten here, so nothing the user typed is lost silently.
  if (const std::optional<rl::ReplayHeader>& h = a.replayHeader) {
    // A replay starts as it was recorded, with itself as the script; one cut short by a crash
    // or a kill plays up to its last whole frame.
    o.scene = h->scene.value_or("");
    o.sceneFile = h->sceneFile;
    o.seed = h->seed;
    o.now = h->now;
    o.dt = h->dt;
    // Setting the script also makes FinishPlay treat a replay as a scripted run: fixed frame time,
    // no default save file and no automatic recording.
    o.script = a.replay;
    // A recording that ends in a quit stops by itself; one that doesn't needs a limit. If its last
    // whole frame is 812, the run gets 812 frames, unless --frames sets another count.
    if (!h->quits && !a.framesGiven) o.frames = h->lastFrame;
  }
  return o;
}

// --replay FILE: the file must be a replay of this build, and the options it sets itself are
// not given too. False with the reason on `err`.
bool CheckReplayOption(CLI::App* command, RunArguments& a, std::ostream& err) {
  // Without --replay there is nothing to check and replayHeader stays empty, which Finish and
  // FinishPlay read as "not a replay".
  if (a.replay.empty()) return true;
  const std::string& name = command->get_name();
  // CLI11 throws when asked to count an option the command doesn't have, so each name listed must
  // be one that AddRunOptions registers. --frames, --threads, --log and --record are not listed
  // and may go with a replay.
  for (const char* own : {"--scene", "--scene-file", "--seed", "--now", "--dt", "--script", "--prefs", "--device"})
    if (command->count(own) > 0) {
      err << "ridgeline " << name << ": " << own << " cannot go with --replay: a replay starts as it was recorded\n";
      return false;
    }
  // Only `run` registers this flag; for `play` it stays false.
  if (a.autoplay) {
    err << "ridgeline " << name
        << ": --autoplay cannot go with --replay: the replay's input is the recorded player's\n";
    return false;
  }
  std::string error;
  // Kept in the arguments so that Finish can use the header without reading the file again.
  a.replayHeader = rl::CheckReplay(a.replay, error);
  if (!a.replayHeader) err << "ridgeline " << name << ": " << error << '\n';
  return a.replayHeader.has_value();
}

// Call it after CheckReplayOption. It settles the frame count first, because Finish copies it, and
// then derives the window's settings from the finished run options.
rl::PlayOptions FinishPlay(PlayArguments& a, bool framesGiven) {
  // A benchmark supplies its own frame count, so it counts as given even without --frames.
  a.run.framesGiven = framesGiven || a.benchFrames > 0;
  // The skipped frames are played too: 600 measured after 120 skipped makes 720 in all, replacing
  // any --frames value. The subtraction tests for overflow before adding, and a sum that would not
  // fit becomes the largest count.
  if (a.benchFrames > 0)
    a.run.frames = a.benchSkip > std::numeric_limits<int64_t>::max() - a.benchFrames
                       ? std::numeric_limits<int64_t>::max()
                       : a.benchFrames + a.benchSkip;
  rl::PlayOptions p;
  p.run = Finish(a.run);
  // Neither --scene nor --scene-file was given, and no replay set a scene: start with the first
  // scene of the assets. It needs the assets folder Finish chose.
  if (p.run.scene.empty() && !p.run.sceneFile) p.run.scene = rl::FirstScene(p.run.assets);
  // Scripted runs play the same frames as `ridgeline run`: fixed frame time, the same seed.
  // The game keeps the player's progress; scripted runs get a fresh store, as headless runs do.
  if (!p.run.prefs && !p.run.script) p.run.prefs = rl::DefaultPrefsPath();
  // True for --script and for a replay, since Finish stores the replay file as the script.
  if (p.run.script) {
    p.desktop.fixedDt = p.run.dt;
    p.desktop.scriptedPointer = true;
  }
  // Tells the desktop side that the script is a recording to be shown.
  p.desktop.replay = a.run.replayHeader.has_value();
  // Every run a person plays is recorded; the data folder keeps the last five. One that cannot be
  // is still played (the reason is a line of its log).
  if (!p.run.record && !p.run.script && a.benchFrames == 0) {
    // A replay has its script set, so watching one does not record it again; a benchmark isn't
    // recorded either.
    std::string error;
    p.run.record = rl::NextReplayFile(rl::ReplayFolder(), error);
    // The record path is left unset here and the game goes on.
    if (!p.run.record) std::cerr << "ridgeline: " << error << "; this run is not recorded\n";
    p.run.recordQuietly = true;
    p.run.keepReplays = rl::kKeptReplays;
  }
  p.desktop.replayFolder = rl::ReplayFolder().string();
  p.desktop.bench = a.benchFrames > 0;
  p.desktop.benchSkip = a.benchSkip;
  p.desktop.touchControls = a.touch;
  p.desktop.debugView = a.debugView;
  p.desktop.window.fullscreen = a.fullscreen;
  // Waiting for the display would hide the real frame time, so a benchmark turns vsync off even
  // without --no-vsync.
  p.desktop.window.vsync = !a.noVsync && a.benchFrames == 0;
  if (rl::web::kBrowser) p.desktop.window.es = true;  // WebGL 2 is OpenGL ES 3.0
  // The validator has already checked this text. Without --size, the window keeps its default
  // width and height.
  if (!a.size.empty()) std::sscanf(a.size.c_str(), "%dx%d", &p.desktop.window.width, &p.desktop.window.height);
  return p;
}

}  // namespace

// Declares the commands, parses, then runs the one chosen. Commands that play no frames return
// before the stop signals are installed. Exit status 2 means bad usage, a refused replay or no
// assets, and 3 an exception; other values come from the command that ran.
int main(int argc, char** argv) {
  CLI::App app{"Ridgeline, a single-player 3D shooter. Without a subcommand it opens the game's window."};
  // At most one subcommand; none at all is allowed and opens the game.
  app.require_subcommand(0, 1);
  // Declared before parsing and kept to the end of main, since the options write into these
  // objects.
  RunArguments runArgs;
  CLI::App* run = AddRun(app, runArgs);
  PlayArguments playArgs;
  CLI::App* play = AddPlay(app, playArgs);
  CLI::App* demo = app.add_subcommand("demo", "The demo level played headless by a built-in script; prints its trace");
  rl::CampaignOptions campaignOptions;
  std::string campaignLevels, campaignAssets;
  CLI::App* campaign =
      app.add_subcommand("campaign", "The levels played headless in order by the autopilot; one row a level");
  campaign->add_option("--seed", campaignOptions.seed, "Seed of the random generator")
      ->transform(SeedNumber())
      ->capture_default_str();
  // The validator parses the range into throwaway variables just for its error message, empty when
  // the range is good; the range is parsed again for use once the command runs.
  campaign->add_option("--levels", campaignLevels, "Levels to play, A-B (default 1-10) or one level N")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            int32_t a = 0, b = 0;
            return rl::ParseLevelRange(text, a, b).value_or("");
          },
          "A-B"));
  campaign->add_option("--dt", campaignOptions.dt, "Game seconds per frame")
      ->check(PositiveSeconds())
      ->capture_default_str();
  campaign->add_flag("--hold-fire", campaignOptions.holdFire, "The autopilot aims and walks but never fires");
  campaign->add_flag("--no-cover", campaignOptions.noCover, "The autopilot never hides when hurt");
  campaign->add_option("--assets", campaignAssets, "Assets folder")->check(CLI::ExistingDirectory);
  // The initial "expert" is also the default shown in the help.
  std::string campaignSkill = "expert", campaignSeeds, campaignPng;
  bool campaignSummary = false;
  int campaignJobs = 6;
  campaign->add_option("--skill", campaignSkill, "Who plays: expert (the autopilot) or human (a person's limits)")
      ->check(CLI::IsMember({"expert", "human"}))
      ->capture_default_str();
  CLI::Option* summaryFlag = campaign->add_flag("--summary", campaignSummary,
                                                "Every level once per seed; one row a level of rates and medians");
  // needs() makes this option without --summary a parse error, as it does for --png and --jobs.
  campaign->add_option("--seeds", campaignSeeds, "Seeds of the summary, A-B or one seed N (default: --seed)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            uint64_t a = 0, b = 0;
            return rl::ParseSeedRange(text, a, b).value_or("");
          },
          "A-B"))
      ->needs(summaryFlag);
  campaign->add_option("--png", campaignPng, "With --summary: also draw it as a chart in this PNG file")
      ->needs(summaryFlag);
  campaign->add_option("--jobs", campaignJobs, "With --summary: worker processes at most")
      ->check(CLI::Range(1, 64))
      ->needs(summaryFlag)
      ->capture_default_str();
  CLI::App* replays =
      app.add_subcommand("replays", "List the replays of the last runs, newest first (the data folder keeps five)");
  std::string checkAssets;
  CLI::App* check = app.add_subcommand("check", "Validate every scene and template; exit 1 on any problem");
  // Has no folder check of its own, so a path given here goes to RunAssetCheck as typed.
  check->add_option("--assets", checkAssets, "Assets folder");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit() prints the help or the error. Asking for help gives 0; CLI11's various error codes
    // are all reduced to 2.
    int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }

  // Anything thrown past the game is a fault of ours; it still ends with a message, not a crash.
  try {
    // Handled first because listing replays needs no assets. The notice about an empty folder goes
    // to stderr, so stdout holds nothing but paths.
    if (*replays) {
      const std::vector<std::filesystem::path> kept = rl::ListReplays(rl::ReplayFolder());
      for (const std::filesystem::path& p : kept) std::cout << p.string() << '\n';
      if (kept.empty()) std::cerr << "ridgeline replays: none yet in " << rl::ReplayFolder().string() << '\n';
      return 0;
    }
    // A bad replay is refused before any search for assets or start of the game.
    if (*run && !CheckReplayOption(run, runArgs, std::cerr)) return 2;
    if (*play && !CheckReplayOption(play, playArgs.run, std::cerr)) return 2;
    // Without --assets, a game that finds its assets nowhere says where it looked.
    const bool assetsGiven = (*check && !checkAssets.empty()) || (*campaign && !campaignAssets.empty()) ||
                             (*run && !runArgs.assets.empty()) || (*play && !playArgs.run.assets.empty());
    // `demo` and the bare command have no assets option in use, so they always take this search.
    if (!assetsGiven) {
      const rl::AssetSearch search = rl::AssetSearchFromEnvironment();
      std::error_code ec;
      // A folder named in RIDGELINE_ASSETS skips this test. The error_code form of is_directory
      // returns false instead of throwing when the path can't be read.
      if (search.assetsVariable.empty() && !std::filesystem::is_directory(rl::FindAssets(search) / "scenes", ec)) {
        std::string places;
        for (const std::filesystem::path& p : rl::AssetCandidates(search))
          places += (places.empty() ? "" : ", ") + p.string();
        std::cerr << "ridgeline: the game's assets are not installed anywhere it looks (" << places
                  << "); give their folder with --assets DIR or RIDGELINE_ASSETS\n";
        return 2;
      }
    }
    // Returns before the stop signals are set up, since it plays no frames.
    if (*check) {
      std::filesystem::path assets =
          checkAssets.empty() ? rl::DefaultAssetsFolder() : std::filesystem::path(checkAssets);
      return rl::RunAssetCheck(assets, std::cout, std::cerr);
    }
    // From here on every command plays frames: a stop signal ends it after the frame under way,
    // even one that comes while it is still starting (StopSignals.h).
    rl::StopSignals stopSignals;
    if (*campaign) {
      // Without --levels the default range in CampaignOptions stands.
      if (!campaignLevels.empty())
        rl::ParseLevelRange(campaignLevels, campaignOptions.firstLevel, campaignOptions.lastLevel);
      campaignOptions.assets =
          campaignAssets.empty() ? rl::DefaultAssetsFolder() : std::filesystem::path(campaignAssets);
      // IsMember let through just the two words, so anything but "human" is "expert".
      campaignOptions.skill = campaignSkill == "human" ? rl::PilotSkill::Human : rl::PilotSkill::Expert;
      if (campaignSummary) {
        rl::SweepOptions sweep;
        sweep.campaign = campaignOptions;
        // The sweep covers the single --seed unless --seeds replaces both ends: with "--seed 7"
        // alone it runs from 7 to 7.
        sweep.firstSeed = sweep.lastSeed = campaignOptions.seed;
        if (!campaignSeeds.empty()) rl::ParseSeedRange(campaignSeeds, sweep.firstSeed, sweep.lastSeed);
        sweep.jobs = campaignJobs;
        // Passed in as a function, so RunSummary gets its PNG writer from here.
        auto write = [](const std::string& file, const rl::Picture& p, std::string& error) {
          return rl::WritePng(file, p.width, p.height, p.rgb.data(), error);
        };
        return rl::RunSummary(sweep, campaignPng, write, std::cout, std::cerr);
      }
      return rl::RunCampaign(campaignOptions, std::cout, std::cerr);
    }
    if (*demo) return rl::RunHeadless(rl::DemoRunOptions(), std::cout, std::cerr);
    // FinishPlay is told whether --frames was typed, as the count itself can't show it.
    if (*play) return rl::RunPlay(FinishPlay(playArgs, play->count("--frames") > 0), std::cout, std::cerr);
    // The other subcommands have returned by now, so "not run" means none was given, and playArgs
    // still holds its defaults.
    if (!*run) {
      // The game itself; where no window can be opened, the demo headless instead.
      int status = rl::RunPlay(FinishPlay(playArgs, false), std::cout, std::cerr);
      // Just the no-window status leads to the demo; any other result, failures included, is the
      // program's own.
      if (status != rl::kPlayNoWindow) return status;
      std::cerr << "ridgeline: playing the demo headless instead\n";
      return rl::RunHeadless(rl::DemoRunOptions(), std::cout, std::cerr);
    }
    // Must come before either Finish below, or a given --frames would be ignored.
    runArgs.framesGiven = run->count("--frames") > 0;
    if (runArgs.autoplay) return rl::RunAutoplay(Finish(runArgs), std::cout, std::cerr);
    return rl::RunHeadless(Finish(runArgs), std::cout, std::cerr);
  } catch (const std::exception& e) {
    // Pushes out the trace printed so far, so that it comes before the error message.
    std::cout << std::flush;
    std::cerr << "ridgeline: internal error: " << e.what() << '\n';
    return 3;
  }
}
