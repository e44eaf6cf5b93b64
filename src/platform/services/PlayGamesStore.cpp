/*
 * Keeps scores, achievement progress and unsent submissions in one SQLite connection, held by Db.
 * Open tries the file, then a fresh file if the old one proved not to be a store, then memory, so
 * callers get a working store or an exception. Each later operation is a single statement sent
 * through Db::Run, which binds, steps and finalizes it. A statement that fails does not throw: the
 * first failure is logged, writes are dropped and reads return what they had gathered so far.
 */
#include "platform/services/PlayGamesStore.h"

#include <system_error>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

// IF NOT EXISTS leaves existing tables untouched, even ones with other columns, which is why
// kProbe runs after it. AUTOINCREMENT never reuses a seq, even after its row is deleted, so
// ordering by seq is the order of submission.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements (achievement TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pending (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
    " id TEXT NOT NULL, score INTEGER NOT NULL, progress REAL NOT NULL);";

// Reading every table with the columns the store uses: fails on a damaged file or on another
// program's tables of the same names.
constexpr const char* kProbe =
    "SELECT leaderboard, best FROM scores LIMIT 0; SELECT achievement, progress FROM achievements LIMIT 0;"
    "SELECT seq, kind, id, score, progress FROM pending LIMIT 0;";

}  // namespace

// Owns one connection and closes it when destroyed, also when Connect gives up halfway.
struct PlayGamesStore::Db {
  sqlite3* db = nullptr;
  std::string name;  // for error lines
  bool failed = false;  // a write failed: said once

  ~Db() { sqlite3_close(db); }

  // The message is allocated by SQLite and must go back through sqlite3_free, which accepts null;
  // when there is none, the text of the result code is used.
  bool Exec(const char* sql, std::string* error = nullptr) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
  }

  // One statement with its parameters bound by `bind`; each result row goes to `row`.
  template <class Bind, class Row>
  bool Run(const char* sql, Bind&& bind, Row&& row) {
    sqlite3_stmt* stmt = nullptr;
    // A failed prepare leaves stmt null, so there is nothing to finalize on this path.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return Fail();
    bind(stmt);
    // Holds the last step's result after the loop: SQLITE_DONE when the statement ran to its end,
    // anything else is an error. The statement is finalized in both cases.
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || Fail();
  }
  template <class Bind>
  bool Run(const char* sql, Bind&& bind) {
    return Run(sql, std::forward<Bind>(bind), [](sqlite3_stmt*) {});
  }

  // Returns false every time, so callers can use it directly as their result; the flag limits the
  // log to one line per connection.
  bool Fail() {
    if (!failed) Log::Error(fmt::format("playgames: cannot write '{}': {}; this run's results may not be kept", name, sqlite3_errmsg(db)));
    failed = true;
    return false;
  }

  // Opens `path` (":memory:" for none) with the tables made; empty with `error` on failure.
  static std::unique_ptr<Db> Connect(const std::string& path, std::string& error, bool& notAStore) {
    auto d = std::make_unique<Db>();
    d->name = path;
    notAStore = false;
    // SQLite usually hands out a handle even when opening fails. The message is read from it, and
    // Db's destructor closes it; a null handle means there was no memory for one.
    if (sqlite3_open_v2(path.c_str(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      error = d->db ? sqlite3_errmsg(d->db) : "out of memory";
      return nullptr;
    }
    sqlite3_busy_timeout(d->db, 1000);
    std::string why;
    // Switching to WAL needs the file to itself and SQLite does not wait for that: another run
    // opening the same new store at the same moment gets its turn within the busy timeout.
    bool wal = d->Exec("PRAGMA journal_mode=WAL;", &why);
    // The mask reduces an extended code to its primary one: 261 & 0xff is 5, SQLITE_BUSY. Each
    // round sleeps 10 ms and adds 10 to waited, so the loop makes at most 100 further attempts.
    // Any other error ends it at once.
    for (int waited = 0; !wal && (sqlite3_errcode(d->db) & 0xff) == SQLITE_BUSY && waited < 1000; waited += 10) {
      sqlite3_sleep(10);
      wal = d->Exec("PRAGMA journal_mode=WAL;", &why);
    }
    // The chain stops at the first failure, which leaves its text in why and its code on the
    // connection for the lines below. The schema has to come before the probe, or a new file would
    // have no tables to read.
    if (!wal || !d->Exec("PRAGMA synchronous=NORMAL;", &why) || !d->Exec(kSchema, &why) ||
        !d->Exec(kProbe, &why)) {
      // These codes mean the content is wrong: not a database, damaged, or, as SQLITE_ERROR, a
      // probe that names a column the table lacks. Others, such as a busy or read-only file, leave
      // notAStore false, so Open does not move the file away.
      int code = sqlite3_extended_errcode(d->db) & 0xff;
      notAStore = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
      error = why;
      return nullptr;
    }
    return d;
  }
};

std::filesystem::path PlayGamesStore::BesidePrefs(const fs::path& prefs) {
  fs::path out = prefs;
  out.replace_extension(".playgames.db");
  return out;
}

// Never returns null: if even the in-memory store cannot be made, it throws.
std::unique_ptr<PlayGamesStore> PlayGamesStore::Open(const fs::path& path) {
  std::string error;
  bool notAStore = false;
  if (!path.empty()) {
    std::unique_ptr<Db> db = Db::Connect(path.string(), error, notAStore);
    if (!db && notAStore) {
      // Connect has already destroyed its Db, so this store no longer holds the file open when it
      // is moved.
      MovedAside moved = MoveDamagedAside(path);
      if (moved.ok) {
        // Kept because the second Connect may overwrite error, and the log line has to give the
        // first reason.
        std::string why = error;
        db = Db::Connect(path.string(), error, notAStore);
        if (db)
          Log::Error(fmt::format("playgames: '{}' is not a valid store ({}); moved it to '{}' and started a fresh one",
                                 path.string(), why, moved.to.string()));
      } else {
        error = fmt::format("{}; could not move it aside: {}", error, moved.error);
      }
    }
    if (db) return std::unique_ptr<PlayGamesStore>(new PlayGamesStore(std::move(db)));
    Log::Error(fmt::format("playgames: cannot keep scores in '{}': {}; they are kept for this run only", path.string(), error));
  }
  std::unique_ptr<Db> memory = Db::Connect(":memory:", error, notAStore);
  if (!memory) throw std::runtime_error("playgames: no in-memory store: " + error);
  return std::unique_ptr<PlayGamesStore>(new PlayGamesStore(std::move(memory)));
}

PlayGamesStore::PlayGamesStore(std::unique_ptr<Db> db) : db_(std::move(db)) {}
PlayGamesStore::~PlayGamesStore() = default;

// In the update, best is the stored value and excluded.best the new one. With 50 stored, 30 leaves
// 50 and 70 makes it 70. The first score of a leaderboard is stored whatever its value, even 0 or
// below.
void PlayGamesStore::RecordScore(const std::string& leaderboardId, int64_t score) {
  db_->Run("INSERT INTO scores (leaderboard, best) VALUES (?1, ?2) "
           "ON CONFLICT(leaderboard) DO UPDATE SET best = max(best, excluded.best)",
           [&](sqlite3_stmt* s) {
             sqlite3_bind_text(s, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
             sqlite3_bind_int64(s, 2, score);
           });
}

// Progress never goes down: with 40 stored, a report of 25 leaves 40.
void PlayGamesStore::RecordProgress(const std::string& achievementId, double progress) {
  db_->Run("INSERT INTO achievements (achievement, progress) VALUES (?1, ?2) "
           "ON CONFLICT(achievement) DO UPDATE SET progress = max(progress, excluded.progress)",
           [&](sqlite3_stmt* s) {
             sqlite3_bind_text(s, 1, achievementId.data(), static_cast<int>(achievementId.size()), SQLITE_TRANSIENT);
             sqlite3_bind_double(s, 2, progress);
           });
}

// Empty when the leaderboard has no row, and also when the statement fails.
std::optional<int64_t> PlayGamesStore::BestScore(const std::string& leaderboardId) const {
  std::optional<int64_t> best;
  db_->Run("SELECT best FROM scores WHERE leaderboard = ?1",
           [&](sqlite3_stmt* s) {
             sqlite3_bind_text(s, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
           },
           [&](sqlite3_stmt* s) { best = sqlite3_column_int64(s, 0); });
  return best;
}

namespace {
// SQLite's pointer is valid only until the next step or conversion, so the text is copied. The
// length is asked for after the text, when it counts the bytes of that UTF-8 form; a NULL column
// gives an empty string.
std::string Text(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column))) : "";
}
}  // namespace

std::vector<std::pair<std::string, int64_t>> PlayGamesStore::BestScores() const {
  std::vector<std::pair<std::string, int64_t>> out;
  db_->Run("SELECT leaderboard, best FROM scores ORDER BY leaderboard", [](sqlite3_stmt*) {},
           [&](sqlite3_stmt* s) { out.emplace_back(Text(s, 0), sqlite3_column_int64(s, 1)); });
  return out;
}

std::vector<PlayGamesStore::Achievement> PlayGamesStore::Achievements() const {
  std::vector<Achievement> out;
  db_->Run("SELECT achievement, progress FROM achievements ORDER BY achievement", [](sqlite3_stmt*) {},
           [&](sqlite3_stmt* s) { out.push_back({Text(s, 0), sqlite3_column_double(s, 1)}); });
  return out;
}

// The caller's seq is ignored, since the table assigns its own. Both numbers are written whatever
// the kind; the one that does not apply just carries its value along.
void PlayGamesStore::AddPending(Submission submission) {
  db_->Run("INSERT INTO pending (kind, id, score, progress) VALUES (?1, ?2, ?3, ?4)", [&](sqlite3_stmt* s) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds here because both
    // strings are literals.
    sqlite3_bind_text(s, 1, submission.kind == Submission::Kind::Score ? "score" : "progress", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, submission.id.data(), static_cast<int>(submission.id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, submission.score);
    sqlite3_bind_double(s, 4, submission.progress);
  });
}

std::vector<PlayGamesStore::Submission> PlayGamesStore::Pending() const {
  std::vector<Submission> out;
  db_->Run("SELECT seq, kind, id, score, progress FROM pending ORDER BY seq", [](sqlite3_stmt*) {},
           [&](sqlite3_stmt* s) {
             Submission sub;
             sub.seq = sqlite3_column_int64(s, 0);
             // Any kind other than "score" is read as progress.
             sub.kind = Text(s, 1) == "score" ? Submission::Kind::Score : Submission::Kind::Progress;
             sub.id = Text(s, 2);
             sub.score = sqlite3_column_int64(s, 3);
             sub.progress = sqlite3_column_double(s, 4);
             out.push_back(std::move(sub));
           });
  return out;
}

// A seq that is not in the table deletes nothing and is not an error.
void PlayGamesStore::RemovePending(int64_t seq) {
  db_->Run("DELETE FROM pending WHERE seq = ?1", [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, seq); });
}

}  // namespace rl
