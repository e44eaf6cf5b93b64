#include "platform/prefs/SqlitePrefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <system_error>

#include "platform/engine/Log.h"

namespace rl {
namespace {

constexpr int kSchemaVersion = 1;
// Long enough to ride out another copy of the game committing a write, short enough not to hang.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kSwitchRetryMs = 10;

// IMMEDIATE takes the write lock first (waiting on a busy store), and IF NOT EXISTS lets another
// copy of the game create the same store at the same moment; the contents are checked again after.
constexpr const char* kCreateSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kSchemaVersion == 1, "kCreateSql writes user_version 1");

// Rows that are not a text key with a 32-bit value (put there by hand or by a tool) read as absent.
#define RL_VALID_ROW \
  "typeof(key) = 'text' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647"
constexpr const char* kGetSql = "SELECT value FROM prefs WHERE key = ?1 AND " RL_VALID_ROW;
constexpr const char* kAllSql = "SELECT key, value FROM prefs WHERE " RL_VALID_ROW " ORDER BY key";
constexpr const char* kIgnoredSql = "SELECT count(*) FROM prefs WHERE NOT (" RL_VALID_ROW ")";
#undef RL_VALID_ROW
constexpr const char* kSetSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

bool MeansNotAStore(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Describe(sqlite3* db, int rc) {
  return fmt::format("{} (SQLite code {})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

std::string Text(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

struct Ran {
  int rc = SQLITE_OK;
  std::string error;
};

// Runs one statement to the end, handing each row to `row`.
template <typename RowFn>
Ran Run(sqlite3* db, const char* sql, RowFn&& row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return {rc, Describe(db, rc)};
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
  Ran out;
  if (rc != SQLITE_DONE) out = {rc, Describe(db, rc)};
  sqlite3_finalize(st);
  return out;
}

Ran Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Ran{} : Ran{rc, Describe(db, rc)};
}

int BindKey(sqlite3_stmt* st, std::string_view key) {
  // A null pointer would bind SQL NULL, which is not the empty key.
  return sqlite3_bind_text64(st, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Leaves a kept statement ready for its next use and drops its borrowed key.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* st) : st_(st) {}
  ~StatementUse() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* st_;
};

enum class Contents { Store, Empty, NotAStore, Failed };
struct Checked {
  Contents contents;
  std::string reason;
};

Checked CheckContents(sqlite3* db) {
  const auto failed = [](const Ran& r) {
    return Checked{MeansNotAStore(r.rc) ? Contents::NotAStore : Contents::Failed, r.error};
  };
  std::string verdict;
  Ran r = Run(db, "PRAGMA quick_check", [&](sqlite3_stmt* st) {
    if (verdict.empty()) verdict = Text(st, 0);
  });
  if (r.rc != SQLITE_OK) return failed(r);
  if (verdict != "ok") return {Contents::NotAStore, fmt::format("it fails its integrity check: {}", verdict)};

  int objects = 0;
  int prefs_tables = 0;
  r = Run(db, "SELECT count(*), count(*) FILTER (WHERE type = 'table' AND lower(name) = 'prefs') FROM sqlite_schema",
          [&](sqlite3_stmt* st) {
            objects = sqlite3_column_int(st, 0);
            prefs_tables = sqlite3_column_int(st, 1);
          });
  if (r.rc != SQLITE_OK) return failed(r);
  if (objects == 0) return {Contents::Empty, {}};
  if (prefs_tables == 0) return {Contents::NotAStore, "it is an SQLite database without a prefs table"};

  int columns = 0;
  bool key_ok = false;
  bool value_ok = false;
  r = Run(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')", [&](sqlite3_stmt* st) {
    ++columns;
    const std::string name = Text(st, 0);
    const std::string type = Text(st, 1);
    const bool not_null = sqlite3_column_int(st, 2) != 0;
    const int pk = sqlite3_column_int(st, 3);
    if (name == "key") key_ok = EqualsNoCase(type, "TEXT") && pk == 1;
    if (name == "value") value_ok = EqualsNoCase(type, "INTEGER") && not_null && pk == 0;
  });
  if (r.rc != SQLITE_OK) return failed(r);
  if (columns != 2 || !key_ok || !value_ok) {
    return {Contents::NotAStore, "its prefs table is not (key TEXT PRIMARY KEY, value INTEGER NOT NULL)"};
  }
  return {Contents::Store, {}};
}

std::vector<std::pair<std::string, int32_t>> ReadRows(sqlite3_stmt* st, sqlite3* db, Ran* ran) {
  std::vector<std::pair<std::string, int32_t>> rows;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) rows.emplace_back(Text(st, 0), sqlite3_column_int(st, 1));
  *ran = rc == SQLITE_DONE ? Ran{} : Ran{rc, Describe(db, rc)};
  return rows;
}

bool Writable(const std::filesystem::path& path) { return access(path.c_str(), W_OK) == 0; }

// Counts the writes that reached a file through any store of this process: a store whose cache was
// filled at another count drops it, so two stores open on one file still see each other's writes.
std::atomic<uint64_t> writes_;

}  // namespace

struct SqlitePrefs::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* all = nullptr;

  Db() = default;
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  ~Db() {
    sqlite3_finalize(get);
    sqlite3_finalize(set);
    sqlite3_finalize(all);
    sqlite3_close(handle);
  }
};

SqlitePrefs::OpenResult SqlitePrefs::ReadCopy(const std::filesystem::path& path, const std::string& unwritable) {
  namespace fs = std::filesystem;
  OpenResult out;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string folder = (base / "ridgeline-prefs-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    out.reason = fmt::format("{}, and there is no temporary folder to read a copy in", unwritable);
    return out;
  }
  const fs::path copy = fs::path(folder) / "prefs.db";
  fs::copy_file(path, copy, ec);
  const fs::path wal = path.string() + "-wal";
  if (!ec && fs::exists(wal)) fs::copy_file(wal, copy.string() + "-wal", ec);
  // The copies keep the original's read-only mode; they must be writable to be opened as a store.
  for (const fs::path& file : {copy, fs::path(copy.string() + "-wal")}) {
    if (!ec && fs::exists(file)) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
  }
  if (!ec && !Writable(copy)) ec = std::make_error_code(std::errc::permission_denied);
  if (ec) {
    out.reason = fmt::format("{}, and it cannot be read: {}", unwritable, ec.message());
  } else {
    OpenResult read = Open(copy);
    if (read.status == OpenStatus::Ok) {
      out.values = read.store->All();
      read.store.reset();
      out.status = OpenStatus::ReadOnly;
      out.reason = unwritable;
    } else {
      out.reason = fmt::format("{}, and reading it failed: {}", unwritable, read.reason);
    }
  }
  fs::remove_all(folder, ec);
  return out;
}

SqlitePrefs::OpenResult SqlitePrefs::Open(const std::filesystem::path& path) {
  // SQLite would create a -shm beside a store it can only read (with the store's read-only mode,
  // which breaks the next writable open), or refuse a WAL store in a folder it cannot write: such a
  // store is read from a private copy instead, and nothing is left beside it.
  std::error_code exists;
  if (std::filesystem::is_regular_file(path, exists)) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (!Writable(path)) return ReadCopy(path, "the file is read-only");
    if (!Writable(folder)) return ReadCopy(path, "its folder is read-only");
  }
  OpenResult out;
  auto db = std::make_unique<Db>();
  int rc = sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    out.reason = Describe(db->handle, rc);
    return out;
  }
  sqlite3* h = db->handle;
  sqlite3_extended_result_codes(h, 1);
  sqlite3_busy_timeout(h, kBusyTimeoutMs);
  // Until the file has passed its checks, closing must not checkpoint a WAL into it.
  sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  const Checked checked = CheckContents(h);
  if (checked.contents == Contents::NotAStore || checked.contents == Contents::Failed) {
    out.status = checked.contents == Contents::NotAStore ? OpenStatus::NotAStore : OpenStatus::Failed;
    out.reason = checked.reason;
    return out;
  }

  const bool read_only = sqlite3_db_readonly(h, "main") == 1;
  if (checked.contents == Contents::Empty) {
    if (read_only) {
      out.reason = "the file is read-only";
      return out;
    }
    const Ran created = Exec(h, kCreateSql);
    if (created.rc != SQLITE_OK) {
      Exec(h, "ROLLBACK");
      out.reason = "could not create the prefs table: " + created.error;
      return out;
    }
    // Another copy of the game may have made the table first, and it may not be ours.
    const Checked again = CheckContents(h);
    if (again.contents != Contents::Store) {
      out.status = again.contents == Contents::NotAStore ? OpenStatus::NotAStore : OpenStatus::Failed;
      out.reason = again.contents == Contents::Empty ? "the prefs table was not created" : again.reason;
      return out;
    }
  }

  std::string unwritable;
  if (read_only) {
    unwritable = "the file is read-only";
  } else {
    std::string mode;
    // Switching to WAL needs the store to itself, and SQLite does not wait for that: another copy
    // of the game opening the same new store gets its turn within the busy timeout.
    Ran wal;
    for (int waited = 0;; waited += kSwitchRetryMs) {
      wal = Run(h, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* st) { mode = Text(st, 0); });
      if ((wal.rc & 0xff) != SQLITE_BUSY || waited >= kBusyTimeoutMs) break;
      sqlite3_sleep(kSwitchRetryMs);
    }
    if (wal.rc != SQLITE_OK) {
      unwritable = "could not switch it to a WAL journal: " + wal.error;
    } else if (mode != "wal") {
      unwritable = fmt::format("it cannot use a WAL journal here (stays in '{}' mode)", mode);
    }
  }
  if (!unwritable.empty()) {
    // Still readable: the caller keeps the player's progress for the run.
    sqlite3_stmt* st = nullptr;
    Ran ran;
    rc = sqlite3_prepare_v2(h, kAllSql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      out.values = ReadRows(st, h, &ran);
      sqlite3_finalize(st);
    } else {
      ran = {rc, Describe(h, rc)};
    }
    if (ran.rc != SQLITE_OK) {
      out.values.clear();
      out.reason = fmt::format("{}, and reading it failed: {}", unwritable, ran.error);
      return out;
    }
    out.status = OpenStatus::ReadOnly;
    out.reason = unwritable;
    return out;
  }

  // NORMAL: a commit is in the WAL, in the OS's hands, before SetInt returns, which survives the
  // process dying; surviving power loss too would need FULL (an fsync per write).
  Ran ran = Exec(h, "PRAGMA synchronous = NORMAL");
  if (ran.rc == SQLITE_OK) {
    ran = Run(h, kIgnoredSql, [&](sqlite3_stmt* st) { out.ignored_rows = sqlite3_column_int(st, 0); });
  }
  for (auto [sql, st] : {std::pair{kGetSql, &db->get}, std::pair{kSetSql, &db->set}, std::pair{kAllSql, &db->all}}) {
    if (ran.rc != SQLITE_OK) break;
    rc = sqlite3_prepare_v3(h, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
    if (rc != SQLITE_OK) ran = {rc, Describe(h, rc)};
  }
  if (ran.rc != SQLITE_OK) {
    out.reason = ran.error;
    return out;
  }
  sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out.status = OpenStatus::Ok;
  out.store.reset(new SqlitePrefs(path, std::move(db)));
  return out;
}

SqlitePrefs::SqlitePrefs(std::filesystem::path path, std::unique_ptr<Db> db)
    : path_(std::move(path)), db_(std::move(db)) {}

SqlitePrefs::~SqlitePrefs() {
  if (!db_ || unsaved_.empty()) return;
  SaveUnsaved();
  if (!unsaved_.empty()) {
    Log::Error(fmt::format("prefs: {} value(s) set this run could not be saved to '{}' and are lost", unsaved_.size(),
                           path_.string()));
  }
}

void SqlitePrefs::ForgetIfOthersWrote() const {
  const uint64_t now = writes_.load(std::memory_order_relaxed);
  if (now == cache_writes_) return;
  cache_.clear();
  cache_writes_ = now;
}

void SqlitePrefs::Remember(std::string_view key, std::optional<int32_t> value) const {
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second = value;
  } else {
    cache_.emplace(std::string(key), value);
  }
}

bool SqlitePrefs::Lookup(std::string_view key, int32_t* value) const {
  ForgetIfOthersWrote();
  if (auto it = cache_.find(key); it != cache_.end()) {
    if (!it->second) return false;
    *value = *it->second;
    return true;
  }
  sqlite3_stmt* st = db_->get;
  StatementUse use(st);
  int rc = BindKey(st, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    read_failing_ = false;
    if (rc == SQLITE_DONE) {
      Remember(key, std::nullopt);
      return false;
    }
    *value = sqlite3_column_int(st, 0);
    Remember(key, *value);
    return true;
  }
  if (!read_failing_) {
    Log::Error(fmt::format("prefs: could not read {:?} from '{}': {}; it reads as not saved (further read failures "
                           "are not logged until a read works again)",
                           key, path_.string(), Describe(db_->handle, rc)));
  }
  read_failing_ = true;
  return false;
}

int32_t SqlitePrefs::GetInt(std::string_view key) const {
  if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
  int32_t value = 0;
  return db_ && Lookup(key, &value) ? value : 0;
}

bool SqlitePrefs::HasKey(std::string_view key) const {
  if (unsaved_.find(key) != unsaved_.end()) return true;
  int32_t value = 0;
  return db_ && Lookup(key, &value);
}

bool SqlitePrefs::FileWasReplaced() const {
  int moved = 0;
  return sqlite3_file_control(db_->handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

bool SqlitePrefs::Write(std::string_view key, int32_t value, std::string* error) {
  sqlite3_stmt* st = db_->set;
  StatementUse use(st);
  int rc = BindKey(st, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 2, value);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) {
    // Counted like any other write; the cache then stays good unless another store wrote first.
    const uint64_t before = writes_.fetch_add(1, std::memory_order_relaxed);
    if (before != cache_writes_) cache_.clear();
    cache_writes_ = before + 1;
    Remember(key, value);
    return true;
  }
  *error = Describe(db_->handle, rc);
  return false;
}

void SqlitePrefs::SaveUnsaved() {
  std::string error;
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (!Write(it->first, it->second, &error)) return;
    it = unsaved_.erase(it);
  }
}

void SqlitePrefs::Detach() {
  // Keep what the file held for the run, then let go of it: SQLite leaves its WAL behind when the
  // file has moved, and that WAL would be replayed into whatever sits at the path now.
  for (auto& [key, value] : All()) unsaved_.emplace(std::move(key), value);
  Exec(db_->handle, "PRAGMA wal_checkpoint(TRUNCATE)");
  db_.reset();
}

void SqlitePrefs::SetInt(std::string_view key, int32_t value) {
  // Writes to a file that was deleted or swapped under us would be lost without a word.
  if (db_ && FileWasReplaced()) {
    Log::Error(fmt::format(
        "prefs: '{}' was removed or replaced while the game was running; progress will not be saved for the rest "
        "of this run",
        path_.string()));
    Detach();
  }
  if (!db_) {
    unsaved_.insert_or_assign(std::string(key), value);
    return;
  }
  std::string error;
  if (!Write(key, value, &error)) {
    // The first failure of a run of failures is logged; the rest would only repeat it.
    if (unsaved_.empty()) {
      Log::Error(fmt::format("prefs: could not save {:?} to '{}': {}; keeping it in memory for this run (further "
                             "save failures are not logged until a save works again)",
                             key, path_.string(), error));
    }
    unsaved_.insert_or_assign(std::string(key), value);
    return;
  }
  if (unsaved_.empty()) return;
  if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
  SaveUnsaved();
  if (unsaved_.empty()) Log::Info(fmt::format("prefs: saving to '{}' works again", path_.string()));
}

std::vector<std::pair<std::string, int32_t>> SqlitePrefs::All() const {
  if (!db_) return {unsaved_.begin(), unsaved_.end()};
  Ran ran;
  std::vector<std::pair<std::string, int32_t>> rows;
  {
    StatementUse use(db_->all);
    rows = ReadRows(db_->all, db_->handle, &ran);
  }
  if (ran.rc != SQLITE_OK) {
    if (!read_failing_) {
      Log::Error(fmt::format("prefs: could not list the keys in '{}': {}", path_.string(), ran.error));
    }
    read_failing_ = true;
    rows.clear();
  } else {
    read_failing_ = false;
  }
  if (unsaved_.empty()) return rows;
  std::map<std::string, int32_t, std::less<>> merged(rows.begin(), rows.end());
  for (const auto& [key, value] : unsaved_) merged.insert_or_assign(key, value);
  return {merged.begin(), merged.end()};
}

}  // namespace rl
