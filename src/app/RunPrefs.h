#pragma once
// The saved-keys store of one headless run: the file named by --prefs, or a fresh store in a
// temporary folder that is deleted with it, so that runs never touch real saves.

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/prefs/Prefs.h"

namespace rl {

class RunPrefs {
 public:
  explicit RunPrefs(const std::optional<std::filesystem::path>& path);
  ~RunPrefs();
  RunPrefs(const RunPrefs&) = delete;
  RunPrefs& operator=(const RunPrefs&) = delete;

  PrefsStore& store() { return *store_; }
  // The temporary folder, while it exists; empty for a --prefs file.
  const std::filesystem::path& temporaryFolder() const { return temporary_; }

 private:
  std::filesystem::path temporary_;
  std::unique_ptr<PrefsStore> store_;
};

}  // namespace rl
