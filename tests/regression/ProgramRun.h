#pragma once
// Runs the ridgeline program as a child process for the regression table: output and error read
// together, a time limit and a memory limit (a run past either is killed and says so), optionally
// as the unprivileged user `nobody` (so that file permissions hold when the tests run as root) or
// stopped by a signal after a while.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace rl::test {

struct ProgramRun {
  std::vector<std::string> args;  // without the program itself
  std::filesystem::path folder;   // working folder
  std::vector<std::string> env;   // extra NAME=value entries
  bool asNobody = false;
  int signal = 0;  // sent once `signalAfter` has passed
  std::chrono::milliseconds signalAfter{1000};
  std::chrono::milliseconds timeLimit{60000};
  long memoryLimitMiB = 1024;  // resident memory
};

struct ProgramResult {
  std::string output;
  int exitCode = -1;   // 128 + signal when it died of one
  std::string killed;  // why the harness killed it, empty when it ended by itself
  double seconds = 0;
};

// The program under test: RIDGELINE_PROGRAM from the environment, else the one built beside.
std::string ProgramPath();

// Starts the run; Finish waits for it. Split so that several runs can be under way at once.
struct StartedRun {
  pid_t pid = -1;
  int outputFd = -1;
  ProgramRun run;
  std::chrono::steady_clock::time_point started;
};
StartedRun Start(const ProgramRun& run);
ProgramResult Finish(StartedRun& started);
inline ProgramResult Run(const ProgramRun& run) {
  StartedRun s = Start(run);
  return Finish(s);
}

// Gives `path` to `nobody` (for files a run as nobody must be able to change).
void GiveToNobody(const std::filesystem::path& path);

}  // namespace rl::test
