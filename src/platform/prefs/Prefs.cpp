/*
 * Gives the game a working key store: an SQLite file where possible, a map in memory otherwise.
 * OpenPrefs creates the folder, opens the file through sql::OpenOrReplace and turns the outcome
 * into a store and a log line. The open callback writes into a local of OpenPrefs, which the code
 * after the call reads. DefaultPrefsPath works out a path from the environment and opens nothing.
 */
#include "platform/prefs/Prefs.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/prefs/Sqlite.h"
#include "platform/prefs/SqlitePrefs.h"

namespace rl {

namespace fs = std::filesystem;

// When a key occurs twice in the list the first pair wins, because inserting a range into a map
// skips keys it already holds: {"a", 1}, {"a", 2} reads 1.
MemoryPrefs::MemoryPrefs(const std::vector<std::pair<std::string, int32_t>>& values)
    : values_(values.begin(), values.end()) {}

int32_t MemoryPrefs::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void MemoryPrefs::SetInt(std::string_view key, int32_t value) {
  // std::less<> lets find take the string_view as it is, so a std::string is built for a new key
  // but not for an update.
  if (auto it = values_.find(key); it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
}

bool MemoryPrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::pair<std::string, int32_t>> MemoryPrefs::All() const { return {values_.begin(), values_.end()}; }

namespace {

fs::path HomeDir() {
  // An empty or relative HOME is passed over, since it would tie the path to the working
  // directory.
  if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with a null `found` when the user has no entry, so both are checked.
  // pw_dir points into `buffer`; the return copies it into a path before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      fs::path(found->pw_dir).is_absolute()) {
    return found->pw_dir;
  }
  // No home at all (a bare service account): keep saves beside wherever the game was started.
  return fs::path(".");
}

std::unique_ptr<PrefsStore> Unsaved(std::string_view message,
                                    const std::vector<std::pair<std::string, int32_t>>& values = {}) {
  Log::Error(fmt::format("{}; progress will not be saved this run", message));
  return std::make_unique<MemoryPrefs>(values);
}

std::unique_ptr<PrefsStore> Opened(SqlitePrefs::OpenResult result, const fs::path& path) {
  if (result.ignored_rows > 0) {
    Log::Error(
        fmt::format("prefs: '{}' has {} entries that are not a text key with a 32-bit integer value; they read "
                    "as not saved until the game writes them again",
                    path.string(), result.ignored_rows));
  }
  Log::Info(fmt::format("prefs: saving to '{}'", path.string()));
  return std::move(result.store);
}

}  // namespace

std::unique_ptr<PrefsStore> OpenPrefs(const fs::path& path) {
  const std::string shown = path.string();
  if (const fs::path dir = path.parent_path(); !dir.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Unsaved(fmt::format("prefs: cannot create the folder for '{}': {}", shown, ec.message()));
  }

  // A file that is not a store is closed again by Open, so it can be moved aside.
  SqlitePrefs::OpenResult result;
  // The callback may run twice; `result` then describes the second file, while recovery.damage
  // keeps the first one's reason. ReadOnly falls under default and counts as opened, so a store
  // that cannot be written is not moved aside.
  const sql::Recovery recovery = sql::OpenOrReplace(path, [&] {
    result = SqlitePrefs::Open(path);
    switch (result.status) {
      case SqlitePrefs::OpenStatus::NotAStore: return sql::Attempt{sql::Attempt::Result::NotAStore, result.reason};
      case SqlitePrefs::OpenStatus::Failed: return sql::Attempt{sql::Attempt::Result::Failed, result.reason};
      default: return sql::Attempt{sql::Attempt::Result::Opened, {}};
    }
  });
  switch (recovery.outcome) {
    case sql::Recovery::Outcome::Opened: break;
    case sql::Recovery::Outcome::Failed:
      return Unsaved(fmt::format("prefs: cannot open '{}': {}", shown, result.reason));
    case sql::Recovery::Outcome::NotMoved:
      return Unsaved(fmt::format("prefs: '{}' is not a valid store ({}) and could not be moved aside: {}", shown,
                                 recovery.damage, recovery.error));
    case sql::Recovery::Outcome::FreshFailed:
      return Unsaved(
          fmt::format("{} but could not start a fresh one: {}", recovery.MovedLine("prefs", path), recovery.error));
    case sql::Recovery::Outcome::Replaced:
      // Replaced says that the callback reported Opened, which includes ReadOnly, so the status is
      // checked again here.
      if (result.status != SqlitePrefs::OpenStatus::Ok) {
        return Unsaved(
            fmt::format("{} but could not start a fresh one: {}", recovery.MovedLine("prefs", path), result.reason));
      }
      Log::Error(recovery.MovedLine("prefs", path) + " and started a fresh one");
      return Opened(std::move(result), path);
  }
  // The values go into a MemoryPrefs, so reads still find them and changes last for this run.
  if (result.status == SqlitePrefs::OpenStatus::ReadOnly) {
    return Unsaved(fmt::format("prefs: '{}' cannot be written ({}); using the {} values it has", shown, result.reason,
                               result.values.size()),
                   result.values);
  }
  return Opened(std::move(result), path);
}

fs::path DefaultPrefsPath() {
  fs::path data_home;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    data_home = xdg;
  } else {
    data_home = HomeDir() / ".local" / "share";
  }
  return data_home / "ridgeline" / "prefs.db";
}

}  // namespace rl
