/*
 * Chooses where saved keys live and opens a store there, falling back to memory so that the game
 * can still run. OpenPrefs tries the SQLite store and, if the file turns out not to be one,
 * renames it out of the way and tries once more. Other failures end in a MemoryPrefs, filled with
 * the file's values when they could be read. The path helpers work out the default location from
 * the environment and the user database, without creating anything.
 */
#include "platform/prefs/Prefs.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/prefs/SqlitePrefs.h"

namespace rl {

namespace fs = std::filesystem;

// If a key occurs twice in the list, the first value wins, as map's range insertion skips keys it
// already has.
MemoryPrefs::MemoryPrefs(const std::vector<std::pair<std::string, int32_t>>& values)
    : values_(values.begin(), values.end()) {}

// A stored 0 and a missing key look the same here; HasKey tells them apart. The map's transparent
// comparison lets the view be looked up without building a string.
int32_t MemoryPrefs::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void MemoryPrefs::SetInt(std::string_view key, int32_t value) {
  if (auto it = values_.find(key); it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
}

bool MemoryPrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::pair<std::string, int32_t>> MemoryPrefs::All() const { return {values_.begin(), values_.end()}; }

namespace {

// Relative homes are refused, since they would move with the working directory. The order is HOME,
// then the user's passwd entry, then the current directory.
fs::path HomeDir() {
  if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) return home;
  // sysconf gives -1 when the system states no limit, hence the fallback size. The buffer holds
  // the text that pw_dir points to, so it must live until the path has been copied from it.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      fs::path(found->pw_dir).is_absolute()) {
    return found->pw_dir;
  }
  // No home at all (a bare service account): keep saves beside wherever the game was started.
  return fs::path(".");
}

// Anything but "no such file" counts as taken, so a name is never reused over an existing file.
bool Taken(const fs::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as taken.
  const fs::file_status st = fs::symlink_status(p, ec);
  return fs::exists(st) || (ec && ec != std::errc::no_such_file_or_directory);
}

// Appends to the whole file name rather than replacing the extension: prefs.db becomes
// prefs.db-wal, the name SQLite uses.
fs::path WithSuffix(const fs::path& p, std::string_view suffix) { return fs::path(p.string() + std::string(suffix)); }

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The target name is filled in as soon as a free one is found, before any rename, so only ok says
// that the move succeeded.
struct MoveResult {
  bool ok = false;
  fs::path to;
  std::string error;
};

// Renames the store and its -wal/-shm to <name>.corrupt-<time>[-N] beside it; never deletes anything.
MoveResult MoveAside(const fs::path& path) {
  MoveResult out;
  const std::string base = fmt::format("{}.corrupt-{}", path.string(), Timestamp());
  // A name is used only if its -wal and -shm forms are free too, which keeps the three files
  // together under one name. The time has one-second resolution, so a second move within the same
  // second gets "-2".
  for (int n = 1; n <= 1000 && out.to.empty(); ++n) {
    fs::path candidate = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
    if (!Taken(candidate) && !Taken(WithSuffix(candidate, "-wal")) && !Taken(WithSuffix(candidate, "-shm"))) {
      out.to = std::move(candidate);
    }
  }
  if (out.to.empty()) {
    out.error = "no free name to move it to";
    return out;
  }
  // The -wal goes first: one left beside a fresh store would be replayed into it.
  for (std::string_view suffix : {"-wal", "-shm"}) {
    const fs::path from = WithSuffix(path, suffix);
    // A side file that does not exist is skipped. One whose state cannot be read counts as taken,
    // so its rename is tried and any error is reported.
    if (!Taken(from)) continue;
    std::error_code ec;
    fs::rename(from, WithSuffix(out.to, suffix), ec);
    if (ec) {
      out.error = fmt::format("could not rename '{}': {}", from.string(), ec.message());
      return out;
    }
  }
  std::error_code ec;
  // The main file goes last: if a side file could not be renamed, the function has already
  // returned and the store is still at its own path.
  fs::rename(path, out.to, ec);
  if (ec) {
    out.error = fmt::format("could not rename it: {}", ec.message());
    return out;
  }
  out.ok = true;
  return out;
}

std::unique_ptr<PrefsStore> Unsaved(std::string_view message,
                                    const std::vector<std::pair<std::string, int32_t>>& values = {}) {
  Log::Error(fmt::format("{}; progress will not be saved this run", message));
  return std::make_unique<MemoryPrefs>(values);
}

// Rows that cannot be used are reported but do not stop the store from opening. The result is
// taken by value because its store is moved out to the caller.
std::unique_ptr<PrefsStore> Opened(SqlitePrefs::OpenResult result, const fs::path& path) {
  if (result.ignored_rows > 0) {
    Log::Error(fmt::format("prefs: '{}' has {} entries that are not a text key with a 32-bit integer value; they read "
                           "as not saved until the game writes them again",
                           path.string(), result.ignored_rows));
  }
  Log::Info(fmt::format("prefs: saving to '{}'", path.string()));
  return std::move(result.store);
}

}  // namespace

std::unique_ptr<PrefsStore> OpenPrefs(const fs::path& path) {
  const std::string shown = path.string();
  // A bare file name has no parent folder, and asking to create an empty path would be an error.
  if (const fs::path dir = path.parent_path(); !dir.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Unsaved(fmt::format("prefs: cannot create the folder for '{}': {}", shown, ec.message()));
  }

  SqlitePrefs::OpenResult result = SqlitePrefs::Open(path);
  switch (result.status) {
    case SqlitePrefs::OpenStatus::Ok:
      return Opened(std::move(result), path);
    // The values already in the file seed the in-memory store, so earlier progress shows during
    // this run although changes to it are not kept.
    case SqlitePrefs::OpenStatus::ReadOnly:
      return Unsaved(fmt::format("prefs: '{}' cannot be written ({}); using the {} values it has", shown, result.reason,
                                 result.values.size()),
                     result.values);
    // The file stays where it is: this status covers errors such as a locked database, which do
    // not show that its contents are bad.
    case SqlitePrefs::OpenStatus::Failed:
      return Unsaved(fmt::format("prefs: cannot open '{}': {}", shown, result.reason));
    case SqlitePrefs::OpenStatus::NotAStore:
      break;
  }

  // Open has already closed the file, so it can be renamed.
  const std::string why = result.reason;
  const MoveResult moved = MoveAside(path);
  if (!moved.ok) {
    return Unsaved(fmt::format("prefs: '{}' is not a valid store ({}) and could not be moved aside: {}", shown, why,
                               moved.error));
  }
  // The path is free now, so this creates an empty store. It is the only retry: any status but Ok,
  // even another NotAStore, ends in memory, so files cannot be moved aside in a loop.
  SqlitePrefs::OpenResult fresh = SqlitePrefs::Open(path);
  if (fresh.status != SqlitePrefs::OpenStatus::Ok) {
    return Unsaved(fmt::format("prefs: '{}' is not a valid store ({}); moved it to '{}' but could not start a fresh "
                               "one: {}",
                               shown, why, moved.to.string(), fresh.reason));
  }
  Log::Error(fmt::format("prefs: '{}' is not a valid store ({}); moved it to '{}' and started a fresh one", shown, why,
                         moved.to.string()));
  return Opened(std::move(fresh), path);
}

// Close the database before calling this: a connection still open would go on using the renamed
// files.
MovedAside MoveDamagedAside(const fs::path& path) {
  MoveResult moved = MoveAside(path);
  return {moved.ok, std::move(moved.to), std::move(moved.error)};
}

fs::path DefaultPrefsPath() {
  fs::path data_home;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    data_home = xdg;
  } else {
    // When HomeDir falls back to the current directory, the result is
    // ./.local/share/ridgeline/prefs.db. The folders need not exist yet, as OpenPrefs creates
    // them.
    data_home = HomeDir() / ".local" / "share";
  }
  return data_home / "ridgeline" / "prefs.db";
}

}  // namespace rl
