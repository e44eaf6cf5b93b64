/*
 * Wraps the SQLite C interface in owning types that report failures as Status values, and replaces
 * a store file that turns out to be damaged. A Db prepares Statements, which are bound, stepped
 * and reset; Statements and Transactions use the Db's handle, so they must be gone before it
 * closes. A Transaction rolls back unless Commit ends it. OpenOrReplace drives the recovery: it
 * runs the caller's open function, moves the damaged file and its side files away, and tries once
 * more.
 */
#include "platform/prefs/Sqlite.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <ctime>
#include <system_error>
#include <utility>

namespace rl::sql {
namespace {

namespace fs = std::filesystem;

constexpr int kWalRetryMs = 10;

// sqlite3_errmsg tells of the connection's latest failure, so this must run before another call on
// the same handle. Without a handle the text comes from the code alone.
std::string Describe(sqlite3* db, int rc) {
  return fmt::format("{} (SQLite code {})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

// Anything but "no such file" counts as taken, so a name is never reused over an existing file.
bool Taken(const fs::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as taken.
  const fs::file_status st = fs::symlink_status(p, ec);
  return fs::exists(st) || (ec && ec != std::errc::no_such_file_or_directory);
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) { return fs::path(p.string() + std::string(suffix)); }

// The stamp is 15 characters in local time and changes once a second, so two calls can give the
// same text; MoveDamagedAside adds a number when the name is taken.
std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

bool Status::NotADatabase() const {
  // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool Status::Busy() const { return (rc & 0xff) == SQLITE_BUSY; }
bool Status::Full() const { return (rc & 0xff) == SQLITE_FULL; }
bool Status::SqlError() const { return (rc & 0xff) == SQLITE_ERROR; }

// --- Statement ----------------------------------------------------------------------------------

Statement::~Statement() { sqlite3_finalize(st_); }

Statement::Statement(Statement&& other) noexcept
    : st_(std::exchange(other.st_, nullptr)),
      db_(other.db_),
      bindRc_(other.bindRc_),
      status_(std::move(other.status_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  // Without this test a self-assignment would finalize the statement and then keep using it.
  if (this != &other) {
    sqlite3_finalize(st_);
    st_ = std::exchange(other.st_, nullptr);
    db_ = other.db_;
    bindRc_ = other.bindRc_;
    status_ = std::move(other.status_);
  }
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  const int rc = sqlite3_bind_int64(st_, index, value);
  // The first failed bind is kept and reported by the next Step, so calls can be chained without a
  // check after each.
  if (bindRc_ == SQLITE_OK) bindRc_ = rc;
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  const int rc = sqlite3_bind_double(st_, index, value);
  if (bindRc_ == SQLITE_OK) bindRc_ = rc;
  return *this;
}

// SQLITE_STATIC makes SQLite keep the pointer and not a copy: the characters must stay alive and
// unchanged until the statement is reset or the parameter is bound again.
Statement& Statement::Bind(int index, std::string_view text) {
  // A null pointer would bind SQL NULL, which is not the empty text.
  const int rc =
      sqlite3_bind_text64(st_, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (bindRc_ == SQLITE_OK) bindRc_ = rc;
  return *this;
}

// False means either the end of the rows or a failure; status_ tells which. After a failed bind
// the statement is not run at all.
bool Statement::Step() {
  if (bindRc_ != SQLITE_OK) {
    status_ = {bindRc_, Describe(db_, bindRc_)};
    return false;
  }
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  status_ = rc == SQLITE_DONE ? Status{} : Status{rc, Describe(db_, rc)};
  return false;
}

Status Statement::Run(const std::function<void(const Statement&)>& row) {
  while (Step()) {
    if (row) row(*this);
  }
  Status out = status_;
  // Resetting ends the read or write the statement holds open and readies it for new values.
  Reset();
  return out;
}

void Statement::Reset() {
  sqlite3_reset(st_);
  // sqlite3_reset keeps the bound values, so they are cleared separately; otherwise a parameter
  // left unbound next time would reuse the old one, perhaps through a dead text pointer.
  sqlite3_clear_bindings(st_);
  bindRc_ = SQLITE_OK;
}

int64_t Statement::Int64(int column) const { return sqlite3_column_int64(st_, column); }
double Statement::Double(int column) const { return sqlite3_column_double(st_, column); }
// Ask this before reading the column as another type, because SQLite leaves the type undefined
// after a conversion.
bool Statement::IsInteger(int column) const { return sqlite3_column_type(st_, column) == SQLITE_INTEGER; }

std::string Statement::Text(int column) const {
  // The text is fetched before its length, since fetching may convert the value and change the
  // byte count. SQL NULL gives an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st_, column))) : std::string();
}

// --- Db -----------------------------------------------------------------------------------------

std::unique_ptr<Db> Db::Open(const std::string& path, Status* status, bool create) {
  sqlite3* handle = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    *status = {rc, Describe(handle, rc)};
    // SQLite usually hands out a handle even when opening fails; it must be closed, but after
    // Describe has read its message.
    sqlite3_close(handle);
    return nullptr;
  }
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  // Until Ready is called, closing leaves the -wal file as it is and does not copy it into the
  // database.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  *status = {};
  return std::unique_ptr<Db>(new Db(handle));
}

Db::~Db() { sqlite3_close(db_); }

Status Db::Failure(int rc) const { return {rc, Describe(db_, rc)}; }

Status Db::Exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Status{} : Failure(rc);
}

Statement Db::Prepare(const char* sql, Status* status, bool keep) {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql, -1, keep ? SQLITE_PREPARE_PERSISTENT : 0, &st, nullptr);
  *status = rc == SQLITE_OK ? Status{} : Failure(rc);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    return {};
  }
  return Statement(st, db_);
}

// Text given to Bind inside `bind` must outlive that callback, because the statement runs after it
// returns.
Status Db::Run(const char* sql, const std::function<void(Statement&)>& bind,
               const std::function<void(const Statement&)>& row) {
  Status status;
  Statement st = Prepare(sql, &status);
  if (!status.ok()) return status;
  if (bind) bind(st);
  return st.Run(row);
}

Status Db::UseWal(std::string* mode) {
  Status status;
  for (int waited = 0;; waited += kWalRetryMs) {
    status = Run("PRAGMA journal_mode = WAL", nullptr, [&](const Statement& st) { *mode = st.Text(0); });
    if (!status.Busy() || waited >= kBusyTimeoutMs) return status;
    sqlite3_sleep(kWalRetryMs);
  }
}

void Db::Ready() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr); }

// SQLite may fall back to read-only access when the file is write-protected, so a successful Open
// does not prove that writing works.
bool Db::ReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

bool Db::FileWasReplaced() const {
  int moved = 0;
  return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

int64_t Db::Changes() const { return sqlite3_changes64(db_); }

// --- Transaction --------------------------------------------------------------------------------

Transaction::Transaction(Db& db) : db_(db), begun_(db.Exec("BEGIN IMMEDIATE")), open_(begun_.ok()) {}

Transaction::~Transaction() {
  if (open_) db_.Exec("ROLLBACK");
}

Status Transaction::Commit() {
  // A failed BEGIN is reported here too, so a caller may check Commit alone.
  if (!open_) return begun_;
  Status status = db_.Exec("COMMIT");
  // A COMMIT that failed may leave the transaction open (busy) or already rolled back (full disk).
  if (!status.ok() && sqlite3_get_autocommit(db_.handle()) == 0) db_.Exec("ROLLBACK");
  open_ = false;
  return status;
}

// --- Moving a damaged file aside ------------------------------------------------------------------

MovedAside MoveDamagedAside(const fs::path& path) {
  MovedAside out;
  const std::string base = fmt::format("{}.corrupt-{}", path.string(), Timestamp());
  for (int n = 1; n <= 1000 && out.to.empty(); ++n) {
    fs::path candidate = n == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, n));
    // All three names must be free because the files move together, and rename would overwrite an
    // existing file.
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
    if (!Taken(from)) continue;
    std::error_code ec;
    fs::rename(from, WithSuffix(out.to, suffix), ec);
    if (ec) {
      out.error = fmt::format("could not rename '{}': {}", from.string(), ec.message());
      return out;
    }
  }
  std::error_code ec;
  // The main file moves last, so a failure with a side file leaves it at its own path.
  fs::rename(path, out.to, ec);
  if (ec) {
    out.error = fmt::format("could not rename it: {}", ec.message());
    return out;
  }
  out.ok = true;
  return out;
}

std::string Recovery::MovedLine(std::string_view store, const fs::path& path) const {
  return fmt::format("{}: '{}' is not a valid store ({}); moved it to '{}'", store, path.string(), damage,
                     movedTo.string());
}

Recovery OpenOrReplace(const fs::path& path, const std::function<Attempt()>& open) {
  Recovery out;
  Attempt first = open();
  if (first.result == Attempt::Result::Opened) {
    out.outcome = Recovery::Outcome::Opened;
    return out;
  }
  if (first.result == Attempt::Result::Failed) {
    out.outcome = Recovery::Outcome::Failed;
    out.error = std::move(first.reason);
    return out;
  }
  out.damage = std::move(first.reason);
  MovedAside moved = MoveDamagedAside(path);
  if (!moved.ok) {
    out.outcome = Recovery::Outcome::NotMoved;
    out.error = std::move(moved.error);
    return out;
  }
  out.movedTo = std::move(moved.to);
  // A second NotAStore ends as FreshFailed and moves nothing more, so `open` runs at most twice.
  Attempt fresh = open();
  if (fresh.result == Attempt::Result::Opened) {
    out.outcome = Recovery::Outcome::Replaced;
  } else {
    out.outcome = Recovery::Outcome::FreshFailed;
    out.error = std::move(fresh.reason);
  }
  return out;
}

}  // namespace rl::sql
