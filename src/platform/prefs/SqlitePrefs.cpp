#include "platform/prefs/SqlitePrefs.h"

#include <fmt/format.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/prefs/Sqlite.h"

namespace rl {
namespace {

constexpr int kSchemaVersion = 1;

// IMMEDIATE takes the write lock first (waiting on a busy store), and IF NOT EXISTS lets another
// copy of the game create the same store at the same moment; the contents are checked again after.
constexpr const char* kCreateSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kSchemaVersion == 1, "kCreateSql writes user_version 1");

// Rows that are not a text key with a 32-bit value (put there by hand or by a tool) read as absent.
#define RL_VALID_ROW "typeof(key) = 'text' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647"
constexpr const char* kGetSql = "SELECT value FROM prefs WHERE key = ?1 AND " RL_VALID_ROW;
constexpr const char* kAllSql = "SELECT key, value FROM prefs WHERE " RL_VALID_ROW " ORDER BY key";
constexpr const char* kIgnoredSql = "SELECT count(*) FROM prefs WHERE NOT (" RL_VALID_ROW ")";
#undef RL_VALID_ROW
constexpr const char* kSetSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

enum class Contents { Store, Empty, NotAStore, Failed };
struct Checked {
  Contents contents;
  std::string reason;
};

Checked CheckContents(sql::Db& db) {
  const auto failed = [](const sql::Status& s) {
    return Checked{s.NotADatabase() ? Contents::NotAStore : Contents::Failed, s.error};
  };
  std::string verdict;
  sql::Status r = db.Run("PRAGMA quick_check", nullptr, [&](const sql::Statement& st) {
    if (verdict.empty()) verdict = st.Text(0);
  });
  if (!r.ok()) return failed(r);
  if (verdict != "ok") return {Contents::NotAStore, fmt::format("it fails its integrity check: {}", verdict)};

  int64_t objects = 0;
  int64_t prefs_tables = 0;
  r = db.Run("SELECT count(*), count(*) FILTER (WHERE type = 'table' AND lower(name) = 'prefs') FROM sqlite_schema",
             nullptr, [&](const sql::Statement& st) {
               objects = st.Int64(0);
               prefs_tables = st.Int64(1);
             });
  if (!r.ok()) return failed(r);
  if (objects == 0) return {Contents::Empty, {}};
  if (prefs_tables == 0) return {Contents::NotAStore, "it is an SQLite database without a prefs table"};

  int columns = 0;
  bool key_ok = false;
  bool value_ok = false;
  r = db.Run("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')", nullptr,
             [&](const sql::Statement& st) {
               ++columns;
               const std::string name = st.Text(0);
               const std::string type = st.Text(1);
               const bool not_null = st.Int64(2) != 0;
               const int64_t pk = st.Int64(3);
               if (name == "key") key_ok = EqualsNoCase(type, "TEXT") && pk == 1;
               if (name == "value") value_ok = EqualsNoCase(type, "INTEGER") && not_null && pk == 0;
             });
  if (!r.ok()) return failed(r);
  if (columns != 2 || !key_ok || !value_ok) {
    return {Contents::NotAStore, "its prefs table is not (key TEXT PRIMARY KEY, value INTEGER NOT NULL)"};
  }
  return {Contents::Store, {}};
}

std::vector<std::pair<std::string, int32_t>> ReadRows(sql::Statement& st, sql::Status* status) {
  std::vector<std::pair<std::string, int32_t>> rows;
  *status =
      st.Run([&](const sql::Statement& row) { rows.emplace_back(row.Text(0), static_cast<int32_t>(row.Int64(1))); });
  return rows;
}

bool Writable(const std::filesystem::path& path) { return access(path.c_str(), W_OK) == 0; }

// Counts the writes that reached a file through any store of this process: a store whose cache was
// filled at another count drops it, so two stores open on one file still see each other's writes.
std::atomic<uint64_t> writes_;

}  // namespace

struct SqlitePrefs::Db {
  std::unique_ptr<sql::Db> db;
  sql::Statement get;
  sql::Statement set;
  sql::Statement all;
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
  sql::Status opened;
  std::unique_ptr<sql::Db> h = sql::Db::Open(path.string(), &opened);
  if (!h) {
    out.reason = opened.error;
    return out;
  }

  const Checked checked = CheckContents(*h);
  if (checked.contents == Contents::NotAStore || checked.contents == Contents::Failed) {
    out.status = checked.contents == Contents::NotAStore ? OpenStatus::NotAStore : OpenStatus::Failed;
    out.reason = checked.reason;
    return out;
  }

  const bool read_only = h->ReadOnly();
  if (checked.contents == Contents::Empty) {
    if (read_only) {
      out.reason = "the file is read-only";
      return out;
    }
    const sql::Status created = h->Exec(kCreateSql);
    if (!created.ok()) {
      h->Exec("ROLLBACK");
      out.reason = "could not create the prefs table: " + created.error;
      return out;
    }
    // Another copy of the game may have made the table first, and it may not be ours.
    const Checked again = CheckContents(*h);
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
    const sql::Status wal = h->UseWal(&mode);
    if (!wal.ok()) {
      unwritable = "could not switch it to a WAL journal: " + wal.error;
    } else if (mode != "wal") {
      unwritable = fmt::format("it cannot use a WAL journal here (stays in '{}' mode)", mode);
    }
  }
  if (!unwritable.empty()) {
    // Still readable: the caller keeps the player's progress for the run.
    sql::Status ran;
    sql::Statement st = h->Prepare(kAllSql, &ran);
    if (ran.ok()) out.values = ReadRows(st, &ran);
    if (!ran.ok()) {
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
  auto db = std::make_unique<Db>();
  sql::Status ran = h->Exec("PRAGMA synchronous = NORMAL");
  if (ran.ok()) {
    ran = h->Run(kIgnoredSql, nullptr,
                 [&](const sql::Statement& st) { out.ignored_rows = static_cast<int>(st.Int64(0)); });
  }
  for (auto [text, st] : {std::pair{kGetSql, &db->get}, std::pair{kSetSql, &db->set}, std::pair{kAllSql, &db->all}}) {
    if (!ran.ok()) break;
    *st = h->Prepare(text, &ran, /*keep=*/true);
  }
  if (!ran.ok()) {
    out.reason = ran.error;
    return out;
  }
  h->Ready();
  db->db = std::move(h);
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
  sql::Statement& st = db_->get;
  st.Bind(1, key);
  const bool found = st.Step();
  if (found || st.status().ok()) {
    read_failing_ = false;
    if (!found) {
      st.Reset();
      Remember(key, std::nullopt);
      return false;
    }
    *value = static_cast<int32_t>(st.Int64(0));
    st.Reset();
    Remember(key, *value);
    return true;
  }
  const std::string error = st.status().error;
  st.Reset();
  if (!read_failing_) {
    Log::Error(
        fmt::format("prefs: could not read {:?} from '{}': {}; it reads as not saved (further read failures "
                    "are not logged until a read works again)",
                    key, path_.string(), error));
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

bool SqlitePrefs::FileWasReplaced() const { return db_->db->FileWasReplaced(); }

bool SqlitePrefs::Write(std::string_view key, int32_t value, std::string* error) {
  sql::Statement& st = db_->set;
  st.Bind(1, key).Bind(2, value);
  st.Step();
  const bool done = st.status().ok();
  if (!done) *error = st.status().error;
  st.Reset();
  if (!done) return false;
  // Counted like any other write; the cache then stays good unless another store wrote first.
  const uint64_t before = writes_.fetch_add(1, std::memory_order_relaxed);
  if (before != cache_writes_) cache_.clear();
  cache_writes_ = before + 1;
  Remember(key, value);
  return true;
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
  db_->db->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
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
      Log::Error(
          fmt::format("prefs: could not save {:?} to '{}': {}; keeping it in memory for this run (further "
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
  sql::Status ran;
  std::vector<std::pair<std::string, int32_t>> rows = ReadRows(db_->all, &ran);
  if (!ran.ok()) {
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
