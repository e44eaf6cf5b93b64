#pragma once
// `ridgeline play` (and `ridgeline` alone): the game in a window, through the same run as
// `ridgeline run` with the desktop frontend driving the frames.

#include <iosfwd>

#include "app/desktop/DesktopFrontend.h"
#include "app/headless/HeadlessRunner.h"

namespace rl {

inline constexpr int kPlayNoWindow = 4;  // no display, or no OpenGL 3.3: the message says which

struct PlayOptions {
  RunOptions run;
  DesktopOptions desktop;
};

// The scene the game opens on: the splash screen, or the game scene while the assets have none.
std::string FirstScene(const std::filesystem::path& assets);

// Plays and returns the run's exit status; kPlayNoWindow with one line on `err` when no window
// could be opened. A benchmark run prints its frame times to `err` at the end.
int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rl
