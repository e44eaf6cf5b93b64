#pragma once
// `ridgeline check`: validates every scene and template without starting the game.

#include <filesystem>
#include <iosfwd>

namespace rl {

// Prints each problem to `out`, one a line, and returns 1 when there is any; otherwise prints a
// one-line summary and returns 0. A missing assets folder is reported to `err` and returns 2.
int RunAssetCheck(const std::filesystem::path& assets, std::ostream& out, std::ostream& err);

}  // namespace rl
