#include "app/AssetFolder.h"

#include <cstdlib>
#include <system_error>

namespace rl {
namespace fs = std::filesystem;

namespace {

std::string Variable(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// `inner` is `outer` or lies under it (by their names, without touching links).
bool Inside(const fs::path& inner, const fs::path& outer) {
  if (inner.empty() || outer.empty()) return false;
  const fs::path r = inner.lexically_normal().lexically_relative(outer.lexically_normal());
  return !r.empty() && *r.begin() != "..";
}

fs::path Beside(const AssetSearch& s) { return s.program.parent_path().parent_path() / "share/ridgeline/assets"; }

}  // namespace

AssetSearch AssetSearchFromEnvironment() {
  AssetSearch s;
  s.assetsVariable = Variable("RIDGELINE_ASSETS");
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) s.program = self;
#ifdef RIDGELINE_BUILD_FOLDER
  // The program's path comes with its links resolved; the build folder's name may hold some.
  s.buildFolder = fs::weakly_canonical(RIDGELINE_BUILD_FOLDER, ec);
  if (ec) s.buildFolder = RIDGELINE_BUILD_FOLDER;
#endif
#ifdef RIDGELINE_DEFAULT_ASSETS
  s.sourceAssets = RIDGELINE_DEFAULT_ASSETS;
#endif
  s.dataHome = Variable("XDG_DATA_HOME");
  s.dataDirs = Variable("XDG_DATA_DIRS");
  s.home = Variable("HOME");
  return s;
}

std::vector<fs::path> AssetCandidates(const AssetSearch& s) {
  if (!s.assetsVariable.empty()) return {fs::path(s.assetsVariable)};
  std::vector<fs::path> out;
  if (!s.program.empty()) {
    out.push_back(s.program.parent_path() / "assets");
    out.push_back(Beside(s));
  }
  // A program of unknown place may be the one in the build folder: the source tree is its best guess.
  if (!s.sourceAssets.empty() && (s.program.empty() || Inside(s.program, s.buildFolder))) out.push_back(s.sourceAssets);
  // XDG: relative folders are not meant to be used.
  const fs::path dataHome(s.dataHome);
  if (dataHome.is_absolute()) out.push_back(dataHome / "ridgeline/assets");
  else if (fs::path(s.home).is_absolute()) out.push_back(fs::path(s.home) / ".local/share/ridgeline/assets");
  const std::string dirs = s.dataDirs.empty() ? std::string("/usr/local/share:/usr/share") : s.dataDirs;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const fs::path dir(dirs.substr(start, end - start));
    if (dir.is_absolute()) out.push_back(dir / "ridgeline/assets");
    start = end + 1;
  }
  return out;
}

fs::path FindAssets(const AssetSearch& s) {
  const std::vector<fs::path> candidates = AssetCandidates(s);
  if (!s.assetsVariable.empty()) return candidates.front();
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_directory(c / "scenes", ec)) return c;
  }
  if (!s.program.empty() && !Inside(s.program, s.buildFolder)) return Beside(s);
  return s.sourceAssets.empty() ? Beside(s) : s.sourceAssets;
}

}  // namespace rl
