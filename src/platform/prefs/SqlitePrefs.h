#pragma once
// The saved keys kept in an SQLite file: WAL journal, every write its own transaction, so a write
// that returned survives the process being killed right after.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace rl {

class SqlitePrefs final : public PrefsStore {
 public:
  enum class OpenStatus {
    Ok,         // `store` is ready
    NotAStore,  // the file is not a store of ours; it was left as it was
    ReadOnly,   // a good store that cannot be written; `values` holds what it has
    Failed,     // could not be opened or created at all
  };
  struct OpenResult {
    OpenStatus status = OpenStatus::Failed;
    std::unique_ptr<SqlitePrefs> store;
    std::vector<std::pair<std::string, int32_t>> values;
    std::string reason;    // what went wrong, in words, for the log line
    int ignored_rows = 0;  // rows whose key is not text or whose value is not a 32-bit integer
  };

  // Opens or creates the store at `path` (its folder must exist); a store that cannot be written (or
  // whose folder cannot be) is read from a private copy, as ReadOnly. Doesn't log; a file that fails
  // the checks is closed again untouched, so the caller can move it aside.
  static OpenResult Open(const std::filesystem::path& path);

  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int32_t GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int32_t value) override;
  bool HasKey(std::string_view key) const override;
  std::vector<std::pair<std::string, int32_t>> All() const override;

 private:
  struct Db;  // the connection and its prepared statements

  SqlitePrefs(std::filesystem::path path, std::unique_ptr<Db> db);
  // The values of a store that cannot be written, read from a copy in a temporary folder.
  static OpenResult ReadCopy(const std::filesystem::path& path, const std::string& unwritable);
  // Reads the key from the file; false when it has no such row or the read failed.
  bool Lookup(std::string_view key, int32_t* value) const;
  bool Write(std::string_view key, int32_t value, std::string* error);
  void SaveUnsaved();
  bool FileWasReplaced() const;
  void Detach();

  std::filesystem::path path_;
  std::unique_ptr<Db> db_;  // null once the file was removed or replaced while open
  // Writes the file refused (or, once detached, everything); reads see them first so the run stays
  // consistent, and the next successful write retries them.
  std::map<std::string, int32_t, std::less<>> unsaved_;
  mutable bool read_failing_ = false;
  // What reads and writes through this connection last saw in the file, absent keys as nullopt, so
  // a read the game repeats every frame does not go to the file each time. The game is the only
  // writer of its store while it runs; a write through any other store of this process drops the
  // cache (see writes_ below), and a failed read is never kept.
  mutable std::map<std::string, std::optional<int32_t>, std::less<>> cache_;
  mutable uint64_t cache_writes_ = 0;  // the process's write count the cache was filled at
  void ForgetIfOthersWrote() const;
  void Remember(std::string_view key, std::optional<int32_t> value) const;
};

}  // namespace rl
