#pragma once
// `ridgeline run`: loads a scene, plays frames at a fixed frame time with a seed and an optional
// scenario script, and writes the trace (Trace.h) to `out`. Same options, same trace.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/Frontend.h"
#include "platform/data/Value.h"
#include "platform/engine/Clock.h"

namespace rl {

struct RunOptions {
  std::string scene;                               // a scene of the assets by name, or
  std::optional<std::filesystem::path> sceneFile;  // a scene file anywhere (exactly one of the two)
  std::optional<int64_t> frames;                   // without it the script must have a quit line
  float dt = 0.02f;                                // real seconds per frame, > 0
  uint64_t seed = 1;
  std::optional<std::filesystem::path> prefs;   // default: a fresh temporary store
  std::optional<std::filesystem::path> device;  // device profile; default: the assets' config/device.json
  std::optional<LocalDateTime> now;             // device clock at start; default: the machine's
  std::optional<std::filesystem::path> script;
  std::string scriptText;             // a built-in script, used when `script` is not given
  std::string scriptName = "script";  // names `scriptText` in messages
  std::filesystem::path assets;
  std::optional<std::filesystem::path> logFile;  // the engine's log is also appended here
  bool adTestPanel = false;                      // show the ad test panel of the main menu
  std::optional<std::filesystem::path> record;   // write the run's replay here (headless/Replay.h)
  bool recordQuietly = false;  // a replay that cannot be written is a warning, not a refusal (a person's run)
  int keepReplays = 0;         // > 0: once recording, only the newest this many replays stay in its folder
  int threads = 1;             // threads the physics step's sweeps share, 1 to 64 (the trace is the same at any)
};

enum RunExit : int {
  kRunOk = 0,                 // the run went to its end (the game may have logged errors)
  kRunSceneFailed = 1,        // the scene did not load; its errors are ERR lines
  kRunBadInput = 2,           // bad options, a script that cannot be read, or script lines that named nothing
  kRunStoppedBySignal = 128,  // plus the signal that ended the run early (StopSignals.h): SIGINT 130, SIGTERM 143
};

// Runs and returns the exit status. Problems found before the run starts go to `err`, one line
// each, and no frame runs.
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err);

// The same run with another frontend driving the frames (the desktop window); `command` names
// the subcommand in messages. `options.dt` is unused: the frontend gives each frame's time.
int RunWithFrontend(const RunOptions& options, Frontend& frontend, const char* command, std::ostream& out,
                    std::ostream& err);

// The assets folder when --assets is not given (the search is in app/AssetFolder.h).
std::filesystem::path DefaultAssetsFolder();

}  // namespace rl
