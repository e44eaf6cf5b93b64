/*
 * Settles where a run's keys live, opens the store there and removes what it made. The constructor
 * only chooses the path; a failure to make the folder waits in folderError_ until Open logs it.
 */
#include "app/RunPrefs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "app/web/WebGlue.h"
#include "platform/engine/Log.h"

namespace rl {

RunPrefs::RunPrefs(const std::optional<std::filesystem::path>& path) : file_(path) {
  if (file_) return;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "ridgeline-run-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern then holds the real folder name.
  if (mkdtemp(pattern.data())) {
    temporary_ = pattern;
    file_ = temporary_ / "prefs.db";
  } else {
    folderError_ = fmt::format("no temporary folder for the saved keys in {}: {}", base.string(), std::strerror(errno));
  }
}

RunPrefs::~RunPrefs() {
  Close();  // the file closes before its folder goes
  if (temporary_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(temporary_, ec);
}

PrefsStore& RunPrefs::Open() {
  // A second call before Close returns the same store.
  if (store_) return *store_;
  if (file_) {
    store_ = OpenPrefs(*file_);
  } else {
    Log::Error(folderError_ + "; progress will not be saved this run");
    store_ = std::make_unique<MemoryPrefs>();
  }
  if (web::kBrowser) store_ = std::make_unique<web::SyncedPrefs>(std::move(store_));
  return *store_;
}

}  // namespace rl
