#include "app/RunPrefs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace rl {

RunPrefs::RunPrefs(const std::optional<std::filesystem::path>& path) {
  if (path) {
    store_ = OpenPrefs(*path);
    return;
  }
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "ridgeline-run-XXXXXX").string();
  if (mkdtemp(pattern.data())) {
    temporary_ = pattern;
    store_ = OpenPrefs(temporary_ / "prefs.db");
    return;
  }
  Log::Error(fmt::format("no temporary folder for the saved keys in {}: {}; keeping them in memory", base.string(),
                         std::strerror(errno)));
  store_ = std::make_unique<MemoryPrefs>();
}

RunPrefs::~RunPrefs() {
  store_.reset();  // closes the file before its folder goes
  if (temporary_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(temporary_, ec);
}

}  // namespace rl
