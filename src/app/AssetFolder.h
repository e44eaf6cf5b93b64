#pragma once
// Where the game's assets are when no --assets is given. In order:
//   1. RIDGELINE_ASSETS from the environment, as it stands;
//   2. beside the program: `assets/` in its folder, or `share/ridgeline/assets` in the folder
//      above it (an installed tree moved as a whole, a package unpacked anywhere);
//   3. a program run from the build folder it was built in: the source tree's assets;
//   4. `ridgeline/assets` under $XDG_DATA_HOME (~/.local/share when unset, empty or relative),
//      then under each absolute folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share when unset
//      or empty).
// A folder counts when it has a `scenes` folder.

#include <filesystem>
#include <string>
#include <vector>

namespace rl {

struct AssetSearch {
  std::string assetsVariable;                       // RIDGELINE_ASSETS
  std::filesystem::path program;                    // the running program's own file (empty: unknown)
  std::filesystem::path buildFolder, sourceAssets;  // where this program was built, and its source's assets
  std::string dataHome, dataDirs, home;             // XDG_DATA_HOME, XDG_DATA_DIRS, HOME
};

// The search from this process's environment and program file.
AssetSearch AssetSearchFromEnvironment();

// Every folder looked at, in order (the variable, when set, is the only one).
std::vector<std::filesystem::path> AssetCandidates(const AssetSearch& search);

// The first candidate with a `scenes` folder; none: the installed place beside the program (or
// the source tree's assets for a program of unknown place), so that errors name where they belong.
std::filesystem::path FindAssets(const AssetSearch& search);

}  // namespace rl
