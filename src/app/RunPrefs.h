#pragma once
// The saved-keys store of one headless run: the file named by --prefs, or a fresh store in a
// temporary folder that is deleted with it, so that runs never touch real saves.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/Prefs.h"

namespace rl {

class RunPrefs {
 public:
  // Makes the temporary folder when no path is given; the store opens with Open().
  explicit RunPrefs(const std::optional<std::filesystem::path>& path);
  ~RunPrefs();
  RunPrefs(const RunPrefs&) = delete;
  RunPrefs& operator=(const RunPrefs&) = delete;

  // Opens the store, logging as OpenPrefs does; without a temporary folder the keys stay in
  // memory for the run, with one error line.
  PrefsStore& Open();
  // Closes the store (it may log lost writes); the temporary folder goes with the RunPrefs.
  void Close() { store_.reset(); }
  // The open store; only between Open and Close.
  PrefsStore& store() { return *store_; }
  // The temporary folder, while it exists; empty for a --prefs file.
  const std::filesystem::path& temporaryFolder() const { return temporary_; }
  // The store file, when there is one (none: the keys are kept in memory).
  const std::optional<std::filesystem::path>& file() const { return file_; }

 private:
  std::optional<std::filesystem::path> file_;
  std::filesystem::path temporary_;
  std::string folderError_;  // why no temporary folder could be made
  std::unique_ptr<PrefsStore> store_;
};

}  // namespace rl
