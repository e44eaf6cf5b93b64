// The ridgeline program: the game (for now the demo scene, headless), `run` for scripted headless
// runs and `check` for the assets. CLI11 is included here only: it is slow to compile.

#include <cmath>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/AssetCheck.h"
#include "app/DemoRun.h"
#include "app/GameTypes.h"
#include "app/HeadlessRunner.h"

namespace {

struct RunArguments {
  rl::RunOptions options;
  std::string sceneFile, prefs, device, now, script, assets, log;
  int64_t frames = 0;
  bool framesGiven = false;
};

CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0.0) return "must be a number of seconds more than 0";
        return {};
      },
      "SECONDS>0");
}

CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::string() : "must be a whole number from 0";
      },
      "N>=0");
}

CLI::Validator DateTime() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return rl::LocalDateTime::Parse(text) ? std::string() : "must be a date and time as YYYY-MM-DDTHH:MM:SS";
      },
      "YYYY-MM-DDTHH:MM:SS");
}

CLI::App* AddRun(CLI::App& app, RunArguments& a) {
  CLI::App* run = app.add_subcommand("run", "Headless run with a fixed frame time; prints a trace (docs/scenario-format.md)");
  auto* scene = run->add_option("--scene", a.options.scene, "Scene of the assets, by name");
  auto* sceneFile = run->add_option("--scene-file", a.sceneFile, "Scene file anywhere")->check(CLI::ExistingFile);
  scene->excludes(sceneFile);
  run->add_option("--frames", a.frames, "Frames to run (without it, the script must quit)")
      ->check(WholeNumber());
  run->add_option("--dt", a.options.dt, "Real seconds per frame")->check(PositiveSeconds())->capture_default_str();
  run->add_option("--seed", a.options.seed, "Seed of the random generator")->check(WholeNumber())->capture_default_str();
  run->add_option("--prefs", a.prefs, "Saved-keys store file (default: a fresh temporary store)");
  run->add_option("--device", a.device, "Device profile (a JSON object) for the service stand-ins")
      ->check(CLI::ExistingFile);
  run->add_option("--now", a.now, "Device clock at start (default: the machine's local time)")->check(DateTime());
  run->add_option("--script", a.script, "Scenario script")->check(CLI::ExistingFile);
  run->add_option("--assets", a.assets, "Assets folder")->check(CLI::ExistingDirectory);
  run->add_option("--log", a.log, "Also append the engine's log to this file");
  return run;
}

rl::RunOptions Finish(RunArguments& a) {
  rl::RunOptions o = a.options;
  if (a.framesGiven) o.frames = a.frames;
  if (!a.sceneFile.empty()) o.sceneFile = a.sceneFile;
  if (!a.prefs.empty()) o.prefs = a.prefs;
  if (!a.device.empty()) o.device = a.device;
  if (!a.now.empty()) o.now = rl::LocalDateTime::Parse(a.now);
  if (!a.script.empty()) o.script = a.script;
  if (!a.log.empty()) o.logFile = a.log;
  o.assets = a.assets.empty() ? rl::DefaultAssetsFolder() : std::filesystem::path(a.assets);
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Ridgeline, a single-player 3D shooter. Without a subcommand it runs the demo scene headless."};
  app.require_subcommand(0, 1);
  RunArguments runArgs;
  CLI::App* run = AddRun(app, runArgs);
  std::string checkAssets;
  CLI::App* check = app.add_subcommand("check", "Validate every scene and template; exit 1 on any problem");
  check->add_option("--assets", checkAssets, "Assets folder");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }

  // Anything thrown past the game is a fault of ours; it still ends with a message, not a crash.
  try {
    rl::RegisterGameTypes();
    if (*check) {
      std::filesystem::path assets = checkAssets.empty() ? rl::DefaultAssetsFolder() : std::filesystem::path(checkAssets);
      return rl::RunAssetCheck(assets, std::cout, std::cerr);
    }
    if (!*run) return rl::RunHeadless(rl::DemoRunOptions(), std::cout, std::cerr);
    runArgs.framesGiven = run->count("--frames") > 0;
    return rl::RunHeadless(Finish(runArgs), std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cout << std::flush;
    std::cerr << "ridgeline: internal error: " << e.what() << '\n';
    return 3;
  }
}
