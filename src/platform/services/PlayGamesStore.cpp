/*
 * Keeps best scores, achievement progress and a queue of offline reports in SQLite. Open tries the
 * file and falls back to a database in memory. Reports travel through AddPending, Claim, Deliver
 * and RemoveDelivered in that order: a claims row ties a report to the run sending it, and a
 * delivered row keeps it from being claimed again until its queue row is gone. Several runs may
 * share those tables, so the steps that change them run inside transactions. Plain reads and
 * writes go through Db::Run, which logs the first failure; methods with an `error` parameter hand
 * the reason back instead.
 */
#include "platform/services/PlayGamesStore.h"

#include <ctime>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/prefs/Sqlite.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

// `claims` and `delivered` came later than the other tables: a store made before them gets them
// when opened.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements (achievement TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pending (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
    " id TEXT NOT NULL, score INTEGER NOT NULL, progress REAL NOT NULL);"
    "CREATE TABLE IF NOT EXISTS claims (seq INTEGER PRIMARY KEY NOT NULL, run TEXT NOT NULL, at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS delivered (seq INTEGER PRIMARY KEY NOT NULL);";

// Reading every table with the columns the store uses: fails on a damaged file or on another
// program's tables of the same names.
constexpr const char* kProbe =
    "SELECT leaderboard, best FROM scores LIMIT 0; SELECT achievement, progress FROM achievements LIMIT 0;"
    "SELECT seq, kind, id, score, progress FROM pending LIMIT 0; SELECT seq, run, at FROM claims LIMIT 0;"
    "SELECT seq FROM delivered LIMIT 0;";

// A kept row is a report of ours when its kind is known, its id is text and its value has its type.
#define RL_REPORT                                                                                    \
  "(typeof(id) = 'text' AND (kind = 'score' AND typeof(score) = 'integer' OR kind = 'progress' AND " \
  "typeof(progress) IN ('real', 'integer')))"
// Neither claims nor delivery marks are looked at here, so a report stays in this list until its
// row is removed, even while a run is sending it.
constexpr const char* kPendingSql =
    "SELECT seq, kind, id, score, progress FROM pending WHERE " RL_REPORT " ORDER BY seq";
constexpr const char* kIgnoredSql = "SELECT count(*) FROM pending WHERE NOT " RL_REPORT;
// Claims whose run has let them lapse, or whose row has gone, are dropped; the run's own are kept fresh.
constexpr const char* kDropLapsedSql =
    "DELETE FROM claims WHERE (run <> ?1 AND at < ?2 - ?3) OR seq NOT IN (SELECT seq FROM pending)";
constexpr const char* kRefreshSql = "UPDATE claims SET at = ?2 WHERE run = ?1";
// Tops the run up to ?3 claims with the oldest free reports: with ?3 = 10 and 4 held, the LIMIT is
// 6. With 12 held it would be -2, which SQLite takes as no limit, hence max(0, ...). Claims on
// delivered rows count as held until RemoveDelivered clears them.
constexpr const char* kClaimSql =
    "INSERT INTO claims (seq, run, at) SELECT seq, ?1, ?2 FROM pending WHERE " RL_REPORT
    " AND seq NOT IN (SELECT seq FROM claims) AND seq NOT IN (SELECT seq FROM delivered) ORDER BY seq"
    " LIMIT max(0, ?3 - (SELECT count(*) FROM claims WHERE run = ?1))";
constexpr const char* kClaimedSql =
    "SELECT p.seq, p.kind, p.id, p.score, p.progress FROM pending p JOIN claims c ON c.seq = p.seq"
    " WHERE c.run = ?1 AND p.seq NOT IN (SELECT seq FROM delivered) ORDER BY p.seq LIMIT ?2";
#undef RL_REPORT
// `excluded` is the row that met the conflict, and max with two arguments picks the larger: a best
// of 40 stays 40 when 37 arrives, and the first report for a leaderboard is stored as it is.
constexpr const char* kRecordScoreSql =
    "INSERT INTO scores (leaderboard, best) VALUES (?1, ?2) "
    "ON CONFLICT(leaderboard) DO UPDATE SET best = max(best, excluded.best)";
constexpr const char* kRecordProgressSql =
    "INSERT INTO achievements (achievement, progress) VALUES (?1, ?2) "
    "ON CONFLICT(achievement) DO UPDATE SET progress = max(progress, excluded.progress)";

// Relies on the column order seq, kind, id, score, progress, which kPendingSql and kClaimedSql
// both keep.
PlayGamesStore::Submission ReadSubmission(const sql::Statement& st) {
  PlayGamesStore::Submission sub;
  sub.seq = st.Int64(0);
  sub.kind =
      st.Text(1) == "score" ? PlayGamesStore::Submission::Kind::Score : PlayGamesStore::Submission::Kind::Progress;
  sub.id = st.Text(2);
  sub.score = st.Int64(3);
  sub.progress = st.Double(4);
  return sub;
}

}  // namespace

struct PlayGamesStore::Db {
  std::unique_ptr<sql::Db> db;
  std::string name;     // for error lines
  bool failed = false;  // a write failed: said once

  // One statement with its parameters bound by `bind`; each result row goes to `row`. A failure is
  // said once (in `error` too, when given).
  bool Run(const char* text, const std::function<void(sql::Statement&)>& bind = nullptr,
           const std::function<void(const sql::Statement&)>& row = nullptr, std::string* error = nullptr) {
    const sql::Status status = db->Run(text, bind, row);
    if (status.ok()) return true;
    if (error) *error = status.error;
    return Fail(status);
  }

  bool Fail(const sql::Status& status) {
    if (!failed)
      Log::Error(
          fmt::format("playgames: cannot write '{}': {}; this run's results may not be kept", name, status.error));
    failed = true;
    return false;
  }

  // Opens `path` (":memory:" for none) with the tables made.
  static sql::Attempt Connect(const std::string& path, std::unique_ptr<Db>* out) {
    auto d = std::make_unique<Db>();
    d->name = path;
    sql::Status status;
    d->db = sql::Db::Open(path, &status);
    if (!d->db) return {sql::Attempt::Result::Failed, status.error};
    std::string mode;
    status = d->db->UseWal(&mode);
    // With WAL, NORMAL leaves out the disk sync at commit: a power cut may lose the latest changes
    // but does not corrupt the file.
    if (status.ok()) status = d->db->Exec("PRAGMA synchronous=NORMAL;");
    if (status.ok()) status = d->db->Exec(kSchema);
    // IF NOT EXISTS passes over a table of the same name whatever its columns, so a mismatch shows
    // up here and not in kSchema.
    if (status.ok()) status = d->db->Exec(kProbe);
    if (!status.ok()) {
      // Another program's tables of the same names are an SQL error on the probe.
      const bool notAStore = status.NotADatabase() || status.SqlError();
      return {notAStore ? sql::Attempt::Result::NotAStore : sql::Attempt::Result::Failed, status.error};
    }
    // `out` is set once the checks have passed, so a failed attempt leaves the caller's pointer as
    // it was and Open can test it for null.
    d->db->Ready();
    *out = std::move(d);
    return {sql::Attempt::Result::Opened, {}};
  }
};

std::filesystem::path PlayGamesStore::BesidePrefs(const fs::path& prefs) {
  fs::path out = prefs;
  out.replace_extension(".playgames.db");
  return out;
}

// Does not return null: when even the database in memory cannot be set up it throws
// std::runtime_error. An empty path goes straight to memory with no error line.
std::unique_ptr<PlayGamesStore> PlayGamesStore::Open(const fs::path& path) {
  std::unique_ptr<Db> db;
  if (!path.empty()) {
    std::string error;
    const sql::Recovery recovery = sql::OpenOrReplace(path, [&] {
      sql::Attempt attempt = Db::Connect(path.string(), &db);
      error = attempt.reason;
      return attempt;
    });
    if (recovery.outcome == sql::Recovery::Outcome::Replaced)
      Log::Error(recovery.MovedLine("playgames", path) + " and started a fresh one");
    if (recovery.outcome == sql::Recovery::Outcome::NotMoved)
      error = fmt::format("{}; could not move it aside: {}", recovery.damage, recovery.error);
    if (!db)
      Log::Error(fmt::format("playgames: cannot keep scores in '{}': {}; they are kept for this run only",
                             path.string(), error));
  }
  if (!db) {
    const sql::Attempt memory = Db::Connect(":memory:", &db);
    if (!db) throw std::runtime_error("playgames: no in-memory store: " + memory.reason);
  }
  std::unique_ptr<PlayGamesStore> store(new PlayGamesStore(std::move(db)));
  store->db_->Run(kIgnoredSql, nullptr, [&](const sql::Statement& st) { store->ignoredPending_ = st.Int64(0); });
  if (store->ignoredPending_ > 0)
    Log::Error(
        fmt::format("playgames: '{}' keeps {} offline report(s) that are not reports of ours (an unknown kind, "
                    "an id that is not text or a value of the wrong type); they are left as they are and never "
                    "sent",
                    path.string(), store->ignoredPending_));
  return store;
}

PlayGamesStore::PlayGamesStore(std::unique_ptr<Db> db) : db_(std::move(db)) {}
PlayGamesStore::~PlayGamesStore() = default;

// A failed write is not returned: Run logs it and the caller carries on.
void PlayGamesStore::RecordScore(const std::string& leaderboardId, int64_t score) {
  db_->Run(kRecordScoreSql, [&](sql::Statement& s) { s.Bind(1, leaderboardId).Bind(2, score); });
}

void PlayGamesStore::RecordProgress(const std::string& achievementId, double progress) {
  db_->Run(kRecordProgressSql, [&](sql::Statement& s) { s.Bind(1, achievementId).Bind(2, progress); });
}

// Empty both for a leaderboard without a score and when the read failed.
std::optional<int64_t> PlayGamesStore::BestScore(const std::string& leaderboardId) const {
  std::optional<int64_t> best;
  db_->Run(
      "SELECT best FROM scores WHERE leaderboard = ?1", [&](sql::Statement& s) { s.Bind(1, leaderboardId); },
      [&](const sql::Statement& s) { best = s.Int64(0); });
  return best;
}

std::vector<std::pair<std::string, int64_t>> PlayGamesStore::BestScores() const {
  std::vector<std::pair<std::string, int64_t>> out;
  db_->Run("SELECT leaderboard, best FROM scores ORDER BY leaderboard", nullptr,
           [&](const sql::Statement& s) { out.emplace_back(s.Text(0), s.Int64(1)); });
  return out;
}

std::vector<PlayGamesStore::Achievement> PlayGamesStore::Achievements() const {
  std::vector<Achievement> out;
  db_->Run("SELECT achievement, progress FROM achievements ORDER BY achievement", nullptr,
           [&](const sql::Statement& s) {
             out.push_back({s.Text(0), s.Double(1)});
           });
  return out;
}

// Bypasses Db::Run so that a refusal comes back as `error` without a log line. `submission.seq` is
// ignored, because SQLite numbers the row, and both values are stored whatever the kind, since the
// columns are NOT NULL.
bool PlayGamesStore::AddPending(const Submission& submission, std::string* error) {
  const auto insert = [&] {
    return db_->db->Run("INSERT INTO pending (kind, id, score, progress) VALUES (?1, ?2, ?3, ?4)",
                        [&](sql::Statement& s) {
                          s.Bind(1, submission.kind == Submission::Kind::Score ? "score" : "progress")
                              .Bind(2, submission.id)
                              .Bind(3, submission.score)
                              .Bind(4, submission.progress);
                        });
  };
  sql::Status status = insert();
  // The numbers have reached their end: SQLite says "full" although the disk is not.
  if (status.Full()) {
    // AUTOINCREMENT keeps the highest number it has given in sqlite_sequence. On a disk that
    // really is full this is below the maximum, and the first error is reported unchanged.
    int64_t last = 0;
    db_->db->Run("SELECT seq FROM sqlite_sequence WHERE name = 'pending'", nullptr,
                 [&](const sql::Statement& s) { last = s.Int64(0); });
    if (last == std::numeric_limits<int64_t>::max()) {
      std::string why;
      if (!Renumber(&why)) {
        *error = "the queue's numbers are used up (" + why + ")";
        return false;
      }
      status = insert();
    }
  }
  if (!status.ok()) *error = status.error;
  return status.ok();
}

// Copies the queue in order to a temporary table, empties it and puts the rows back: 5, 9 and
// 2^63-1 become 1, 2 and 3. The rows that are not reports of ours are moved along too.
bool PlayGamesStore::Renumber(std::string* error) {
  sql::Db& db = *db_->db;
  sql::Transaction tx(db);
  if (!tx.begun().ok()) {
    *error = tx.begun().error;
    return false;
  }
  // Claims and delivery marks refer to rows by number, so renumbering under them would tie them to
  // other reports. A lapsed claim blocks this as well until some Claim drops it.
  int64_t held = 0;
  db.Run("SELECT (SELECT count(*) FROM claims) + (SELECT count(*) FROM delivered)", nullptr,
         [&](const sql::Statement& s) { held = s.Int64(0); });
  if (held > 0) {
    *error = "a run is sending from it; it is numbered again once that is done";
    return false;
  }
  // Emptying `pending` does not reset AUTOINCREMENT, so sqlite_sequence is set to 0 by hand; the
  // next row then gets 1. The temporary table's rowid holds the old order.
  sql::Status status = db.Exec(
      "CREATE TEMP TABLE renumbered AS SELECT kind, id, score, progress FROM pending ORDER BY seq;"
      "DELETE FROM pending;"
      "UPDATE sqlite_sequence SET seq = 0 WHERE name = 'pending';"
      "INSERT INTO pending (kind, id, score, progress) SELECT kind, id, score, progress FROM renumbered ORDER BY rowid;"
      "DROP TABLE temp.renumbered;");
  if (status.ok()) status = tx.Commit();
  if (!status.ok()) *error = status.error;
  return status.ok();
}

std::vector<PlayGamesStore::Submission> PlayGamesStore::Pending() const {
  std::vector<Submission> out;
  db_->Run(kPendingSql, nullptr, [&](const sql::Statement& s) { out.push_back(ReadSubmission(s)); });
  return out;
}

// Four statements in one transaction: drop dead claims, refresh the run's own, take new ones, read
// back what is held. The order matters, since a lapsed claim must go before its report can be
// taken by this run.
bool PlayGamesStore::Claim(const std::string& run, size_t limit, std::vector<Submission>* claimed, std::string* error) {
  claimed->clear();
  sql::Db& db = *db_->db;
  sql::Transaction tx(db);
  sql::Status status = tx.begun();
  const auto now = static_cast<int64_t>(std::time(nullptr));
  // Keeps the cast in range: the largest 64-bit size_t would turn into -1, and a negative LIMIT
  // means no limit.
  const auto most = static_cast<int64_t>(std::min<size_t>(limit, std::numeric_limits<int32_t>::max()));
  // With a lease of 60, a claim made by another run at 100 still stands at 160 (100 < 100 is
  // false) and is dropped at 161.
  if (status.ok())
    status = db.Run(kDropLapsedSql, [&](sql::Statement& s) { s.Bind(1, run).Bind(2, now).Bind(3, kClaimLease); });
  if (status.ok()) status = db.Run(kRefreshSql, [&](sql::Statement& s) { s.Bind(1, run).Bind(2, now); });
  if (status.ok()) status = db.Run(kClaimSql, [&](sql::Statement& s) { s.Bind(1, run).Bind(2, now).Bind(3, most); });
  if (status.ok())
    status = db.Run(
        kClaimedSql, [&](sql::Statement& s) { s.Bind(1, run).Bind(2, most); },
        [&](const sql::Statement& s) { claimed->push_back(ReadSubmission(s)); });
  if (status.ok()) status = tx.Commit();
  if (!status.ok()) {
    // Rows may already have been read when the commit fails; the caller must not send what it does
    // not hold.
    claimed->clear();
    *error = status.error;
  }
  return status.ok();
}

// Each statement is prepared once and bound again for each number. The first failure ends the loop
// and skips the commit, so the list is removed as a whole or not at all; numbers that are not in
// the tables are no error.
bool PlayGamesStore::RemovePending(const std::vector<int64_t>& seqs, std::string* error) {
  sql::Db& db = *db_->db;
  sql::Transaction tx(db);
  sql::Status status = tx.begun();
  sql::Statement row, claim, mark;
  if (status.ok()) row = db.Prepare("DELETE FROM pending WHERE seq = ?1", &status);
  if (status.ok()) claim = db.Prepare("DELETE FROM claims WHERE seq = ?1", &status);
  if (status.ok()) mark = db.Prepare("DELETE FROM delivered WHERE seq = ?1", &status);
  for (size_t i = 0; i < seqs.size() && status.ok(); ++i) {
    status = row.Bind(1, seqs[i]).Run();
    if (status.ok()) status = claim.Bind(1, seqs[i]).Run();
    if (status.ok()) status = mark.Bind(1, seqs[i]).Run();
  }
  if (status.ok()) status = tx.Commit();
  if (!status.ok()) *error = status.error;
  return status.ok();
}

bool PlayGamesStore::RemoveDelivered(std::string* error) {
  sql::Db& db = *db_->db;
  int64_t marked = 0;
  sql::Status status =
      db.Run("SELECT count(*) FROM delivered", nullptr, [&](const sql::Statement& s) { marked = s.Int64(0); });
  if (status.ok() && marked == 0) return true;  // the usual case: no write at all
  sql::Transaction tx(db);
  if (status.ok()) status = tx.begun();
  // `delivered` is emptied last, because the two deletes before it read it.
  if (status.ok())
    status = db.Exec(
        "DELETE FROM pending WHERE seq IN (SELECT seq FROM delivered);"
        "DELETE FROM claims WHERE seq IN (SELECT seq FROM delivered);"
        "DELETE FROM delivered;");
  if (status.ok()) status = tx.Commit();
  if (!status.ok()) *error = status.error;
  return status.ok();
}

// Records and marks each report in the same transaction, so a report cannot be counted without its
// mark and then sent twice. `submissions` is replaced after the commit and keeps its old content
// on failure.
bool PlayGamesStore::Deliver(const std::string& run, std::vector<Submission>* submissions, std::string* error) {
  sql::Db& db = *db_->db;
  sql::Transaction tx(db);
  sql::Status status = tx.begun();
  sql::Statement held, score, progress, mark;
  // Still this run's claim and not delivered yet: a claim another run took over after it lapsed is
  // that run's to send.
  if (status.ok())
    held = db.Prepare(
        "SELECT count(*) FROM claims WHERE seq = ?1 AND run = ?2 AND seq NOT IN (SELECT seq FROM delivered)", &status);
  if (status.ok()) score = db.Prepare(kRecordScoreSql, &status);
  if (status.ok()) progress = db.Prepare(kRecordProgressSql, &status);
  if (status.ok()) mark = db.Prepare("INSERT INTO delivered (seq) VALUES (?1)", &status);
  std::vector<Submission> taken;
  for (size_t i = 0; i < submissions->size() && status.ok(); ++i) {
    const Submission& sub = (*submissions)[i];
    int64_t ours = 0;
    // A seq listed twice counts 0 here the second time, since the mark made in this loop is
    // already visible.
    status = held.Bind(1, sub.seq).Bind(2, run).Run([&](const sql::Statement& s) { ours = s.Int64(0); });
    if (!status.ok() || ours == 0) continue;
    status = sub.kind == Submission::Kind::Score ? score.Bind(1, sub.id).Bind(2, sub.score).Run()
                                                 : progress.Bind(1, sub.id).Bind(2, sub.progress).Run();
    if (status.ok()) status = mark.Bind(1, sub.seq).Run();
    if (status.ok()) taken.push_back(sub);
  }
  if (status.ok()) status = tx.Commit();
  if (!status.ok()) {
    *error = status.error;
    return false;
  }
  *submissions = std::move(taken);
  return true;
}

}  // namespace rl
