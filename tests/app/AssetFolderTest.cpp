/*
 * Checks where the search for the assets folder looks and which candidate wins. The first test
 * builds a real folder tree for each row of a table, fills an AssetSearch from it and compares the
 * path FindAssets returns. The second creates no folders and compares the whole list from
 * AssetCandidates, so order and repeats both count.
 */
#include "app/AssetFolder.h"

#include <gtest/gtest.h>

#include "support/SourcePaths.h"
#include "support/TempFolders.h"

namespace rl {
namespace {
namespace fs = std::filesystem;

// A tree laid out as the cases need: a build folder with the program, an install prefix, a home,
// data folders; each assets folder gets its `scenes` folder only when the case says so.
struct Tree {
  test::TempDir dir;
  fs::path Assets(const std::string& under, bool withScenes) const {
    fs::path a = dir / under;
    fs::create_directories(withScenes ? a / "scenes" : a);
    return a;
  }
};

TEST(AssetFolder, TheFirstFolderWithScenesInTheOrderOfTheSearch) {
  struct Case {
    const char* what;
    std::string program;                       // under the tree; "" unknown
    std::vector<std::string> withScenes;       // folders that have a scenes folder
    std::string dataHome, dataDirs, variable;  // "{t}" is the tree
    std::string want;                          // under the tree, or absolute
  };
  const std::vector<Case> cases = {
      {"beside the program",
       "opt/bin/ridgeline",
       {"opt/bin/assets", "opt/share/ridgeline/assets"},
       "",
       "",
       "",
       "opt/bin/assets"},
      {"an installed prefix moved as a whole",
       "opt/bin/ridgeline",
       {"opt/share/ridgeline/assets", "home/.local/share/ridgeline/assets"},
       "",
       "",
       "",
       "opt/share/ridgeline/assets"},
      {"the build folder's program takes its source tree's",
       "build/src/app/ridgeline",
       {"src/assets", "data/ridgeline/assets"},
       "",
       "{t}/data",
       "",
       "src/assets"},
      {"an installed program never looks into a source tree",
       "usr/bin/ridgeline",
       {"src/assets", "data/ridgeline/assets"},
       "",
       "{t}/data",
       "",
       "data/ridgeline/assets"},
      {"XDG_DATA_HOME before XDG_DATA_DIRS",
       "usr/bin/ridgeline",
       {"xh/ridgeline/assets", "data/ridgeline/assets"},
       "{t}/xh",
       "{t}/data",
       "",
       "xh/ridgeline/assets"},
      {"without XDG_DATA_HOME: ~/.local/share",
       "usr/bin/ridgeline",
       {"home/.local/share/ridgeline/assets", "data/ridgeline/assets"},
       "",
       "{t}/data",
       "",
       "home/.local/share/ridgeline/assets"},
      {"a relative XDG_DATA_HOME is not used",
       "usr/bin/ridgeline",
       {"home/.local/share/ridgeline/assets"},
       "relative/xh",
       "{t}/data",
       "",
       "home/.local/share/ridgeline/assets"},
      {"XDG_DATA_DIRS in order, relative and empty entries skipped",
       "usr/bin/ridgeline",
       {"d2/ridgeline/assets", "d3/ridgeline/assets"},
       "",
       "rel::{t}/d1:{t}/d2:{t}/d3",
       "",
       "d2/ridgeline/assets"},
      {"a folder without scenes does not count",
       "usr/bin/ridgeline",
       {"d2/ridgeline/assets"},
       "",
       "{t}/d1:{t}/d2",
       "",
       "d2/ridgeline/assets"},
      {"RIDGELINE_ASSETS as it stands, even without scenes",
       "opt/bin/ridgeline",
       {"opt/bin/assets"},
       "",
       "",
       "{t}/elsewhere",
       "elsewhere"},
      {"nothing found: the installed place beside the program",
       "usr/bin/ridgeline",
       {"src/assets"},
       "",
       "{t}/d1",
       "",
       "usr/share/ridgeline/assets"},
      {"nothing found from the build folder: its source tree's", "build/ridgeline", {}, "", "{t}/d1", "", "src/assets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    // This folder exists in each row's tree, so the rows that put d1 in dataDirs show that
    // existing is not enough: with "{t}/d1:{t}/d2" the answer lies under d2.
    t.Assets("d1/ridgeline/assets", false);  // a folder there, but no scenes
    for (const std::string& w : c.withScenes) t.Assets(w, true);
    auto expand = [&](std::string s) {
      // Replaces one "{t}", three characters, per pass until none is left, so the tree's own path
      // must not contain it. For a tree at /tmp/x, "rel::{t}/d1" becomes "rel::/tmp/x/d1", which
      // keeps the relative and the empty entry for the search to skip.
      for (size_t at; (at = s.find("{t}")) != std::string::npos;) s.replace(at, 3, t.dir.path().string());
      return s;
    };
    AssetSearch s;
    if (!c.program.empty()) s.program = t.dir / c.program;
    // These two are the same in every row, so the program's path alone decides whether the source
    // tree counts: build/src/app/ridgeline lies under build, usr/bin/ridgeline does not.
    s.buildFolder = t.dir / "build";
    s.sourceAssets = t.dir / "src/assets";
    s.home = (t.dir / "home").string();
    s.dataHome = expand(c.dataHome);
    s.dataDirs = expand(c.dataDirs);
    s.assetsVariable = expand(c.variable);
    // Normalising works on the text alone, so dot-dot steps in a path make no difference and the
    // wanted folder need not exist, as when nothing is found.
    EXPECT_EQ(FindAssets(s).lexically_normal(), (t.dir / c.want).lexically_normal());
  }
}

// From /usr/games/ridgeline come /usr/games/assets and, one folder up,
// /usr/share/ridgeline/assets. The program is outside the build folder, so the source assets do
// not appear in the list.
TEST(AssetFolder, TheDefaultDataFoldersWhenTheVariablesAreUnset) {
  AssetSearch s;
  s.program = "/usr/games/ridgeline";
  s.buildFolder = "/home/me/ridgeline/build";
  s.sourceAssets = "/home/me/ridgeline/assets";
  s.home = "/home/me";
  // /usr/share/ridgeline/assets is wanted twice, from the program's prefix and from the default
  // data folders: the list keeps repeats.
  const std::vector<fs::path> want = {"/usr/games/assets", "/usr/share/ridgeline/assets",
                                      "/home/me/.local/share/ridgeline/assets", "/usr/local/share/ridgeline/assets",
                                      "/usr/share/ridgeline/assets"};
  EXPECT_EQ(AssetCandidates(s), want);
}

}  // namespace
}  // namespace rl
