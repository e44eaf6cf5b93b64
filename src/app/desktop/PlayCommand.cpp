/*
 * Opens the desktop frontend, hands it to the shared runner for the whole run, and afterwards
 * prints a benchmark line if one was asked for; it also picks the opening scene.
 */
#include "app/desktop/PlayCommand.h"

#include <ostream>
#include <system_error>

#include <fmt/format.h>

namespace rl {

std::string FirstScene(const std::filesystem::path& assets) {
  std::error_code ec;
  // With ec given, a file that cannot be checked counts as missing instead of throwing.
  if (std::filesystem::is_regular_file(assets / "scenes" / "Splash.json", ec)) return "Splash";
  return "MainGameScene";
}

int RunPlay(const PlayOptions& o, std::ostream& out, std::ostream& err) {
  std::string error;
  std::unique_ptr<DesktopFrontend> frontend = DesktopFrontend::Open(o.desktop, error);
  if (!frontend) {
    err << "ridgeline play: " << error << '\n';
    return kPlayNoWindow;
  }
  const int status = RunWithFrontend(o.run, *frontend, "play", out, err);
  if (o.desktop.bench) {
    const FrameStats s = frontend->stats();
    // A scene file, when given, names the run in place of the scene.
    const std::string scene = o.run.sceneFile ? o.run.sceneFile->filename().string() : o.run.scene;
    err << fmt::format(
        "bench: {} frames of {} at {}x{} on {}: mean {:.2f} ms ({:.1f} fps), 99th percentile {:.2f} ms, "
        "longest {:.2f} ms\n",
        s.frames, scene, o.desktop.window.width, o.desktop.window.height, frontend->describe(), s.meanMs,
        s.meanMs > 0 ? 1000.0 / s.meanMs : 0.0, s.p99Ms, s.maxMs);
  }
  return status;
}

}  // namespace rl
