#pragma once
// The small layer over SQLite that the stores beside the saved keys share (the saved keys
// themselves, the play-games store): a connection with one busy rule and one way to its WAL
// journal, statements that are ready again after each use, transactions that roll back unless
// committed, and the rule for a file that is not a store of ours (moved aside, a fresh one in its
// place). Nothing here logs: the stores say what went wrong in their own words.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace rl::sql {

// Long enough to ride out another copy of the game committing a write, short enough not to hang.
inline constexpr int kBusyTimeoutMs = 2000;

// What a call gave: SQLite's extended result code (0 when it worked) and the reason in words.
struct Status {
  int rc = 0;
  std::string error;  // "<message> (SQLite code N)"
  bool ok() const { return rc == 0; }
  // The file is damaged or not an SQLite database at all.
  bool NotADatabase() const;
  bool Busy() const;
  // The disk is full, or a table's numbers have reached their end.
  bool Full() const;
  // A plain SQL error: a statement that does not fit the file's tables, say.
  bool SqlError() const;
};

class Db;

// A prepared statement. Parameters are numbered from 1, columns from 0. A statement kept for
// reuse must be Reset after each use (Use does it); a one-off is finalised when it goes.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return st_ != nullptr; }

  // Binds are checked at the next Step: a failed bind makes that step fail with its reason.
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, int32_t value) { return Bind(index, static_cast<int64_t>(value)); }
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view text);  // not copied: it must live until Reset; "" is not NULL

  // One step: true with a row to read; false when done (status().ok()) or failed.
  bool Step();
  const Status& status() const { return status_; }
  // Runs to the end, each row to `row`; the statement is reset afterwards.
  Status Run(const std::function<void(const Statement&)>& row = nullptr);
  // Ready for the next use, its parameters cleared.
  void Reset();

  int64_t Int64(int column) const;
  double Double(int column) const;
  std::string Text(int column) const;
  bool IsInteger(int column) const;

 private:
  friend class Db;
  Statement(sqlite3_stmt* st, sqlite3* db) : st_(st), db_(db) {}
  sqlite3_stmt* st_ = nullptr;
  sqlite3* db_ = nullptr;
  int bindRc_ = 0;
  Status status_;
};

// An open connection.
class Db {
 public:
  // Opens (creating when `create`) the file at `path` (":memory:" for none) with extended result
  // codes and the busy timeout. Until Ready(), closing does not checkpoint a WAL into the file, so
  // a file that fails its store's checks is left as it was found.
  static std::unique_ptr<Db> Open(const std::string& path, Status* status, bool create = true);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  Status Exec(const char* sql);
  // `keep`: prepared once for many uses (SQLite keeps it apart from its cache of one-offs).
  Statement Prepare(const char* sql, Status* status, bool keep = false);
  // Prepares, runs to the end and finalises one statement; `bind` sets its parameters.
  Status Run(const char* sql, const std::function<void(Statement&)>& bind = nullptr,
             const std::function<void(const Statement&)>& row = nullptr);

  // Switches to a WAL journal, waiting out other copies of the game doing the same (SQLite does not
  // wait for that by itself); `mode` gets the journal mode the file ended in.
  Status UseWal(std::string* mode);
  // The file passed its checks: closing may checkpoint into it from now on.
  void Ready();
  bool ReadOnly() const;
  // The file at the path was removed or replaced since it was opened.
  bool FileWasReplaced() const;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int64_t Changes() const;
  Status Failure(int rc) const;  // `rc` with the connection's message

  sqlite3* handle() const { return db_; }

 private:
  explicit Db(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// BEGIN IMMEDIATE: takes the write lock first (waiting within the busy timeout), so what is read
// inside stays true until Commit. Rolled back when it goes without a Commit that worked.
class Transaction {
 public:
  explicit Transaction(Db& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  const Status& begun() const { return begun_; }
  Status Commit();

 private:
  Db& db_;
  Status begun_;
  bool open_ = false;
};

// The rule for a file that is not a store of ours: the file and its -wal/-shm are renamed beside it
// to "<file>.corrupt-YYYYMMDD-HHMMSS" (-2, -3... when taken), never deleted, and a fresh store is
// opened in its place.
struct MovedAside {
  bool ok = false;
  std::filesystem::path to;
  std::string error;  // why it could not be moved
};
MovedAside MoveDamagedAside(const std::filesystem::path& path);

// One attempt at opening a store: whether it worked, or whether the file is not a store of ours.
struct Attempt {
  enum class Result { Opened, NotAStore, Failed } result = Result::Failed;
  std::string reason;  // why it did not open
};
struct Recovery {
  enum class Outcome {
    Opened,       // the file was a store (or new)
    Replaced,     // it was not a store: moved to `movedTo`, and a fresh one opened
    NotMoved,     // it was not a store and could not be moved: `error`
    FreshFailed,  // moved to `movedTo`, but the fresh one did not open either: `error`
    Failed,       // it could not be opened at all: `error`
  } outcome = Outcome::Failed;
  std::string damage;  // what was wrong with the file moved aside
  std::filesystem::path movedTo;
  std::string error;
  // "<store>: '<path>' is not a valid store (<damage>); moved it to '<movedTo>'": the start of the
  // line that reports a file moved aside.
  std::string MovedLine(std::string_view store, const std::filesystem::path& path) const;
};
// Runs `open`; when the file is not a store of ours (`open` has closed it again), moves it aside and
// runs `open` once more on the fresh file.
Recovery OpenOrReplace(const std::filesystem::path& path, const std::function<Attempt()>& open);

}  // namespace rl::sql
