/*
 * Runs checks in a forked child and raw SQL on a database file. The child sends its failure text
 * through a pipe and the parent turns that, or the exit status, into one string. The SQL helpers
 * open their own connection for each call and report errors as gtest failures.
 */
#include "TestSupport.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rl::test {

namespace fs = std::filesystem;

fs::path WithSuffix(const fs::path& path, std::string_view suffix) { return path.string() + std::string(suffix); }

std::string RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    const std::string failure = body();
    // _exit leaves without running the exit handlers and stream flushes copied from the parent.
    if (!failure.empty() && write(fds[1], failure.data(), failure.size()) < 0) _exit(3);
    _exit(failure.empty() ? 0 : 1);
  }
  // While the parent holds a write end too, read never reports the end of the data and the loop
  // below hangs.
  close(fds[1]);
  std::string report;
  char chunk[512];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) report.append(chunk, static_cast<size_t>(n));
  // Reading comes before waitpid: a child blocked on a full pipe would never exit.
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!report.empty()) return report;
  if (!WIFEXITED(status)) return "child died from signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return "child exited with " + std::to_string(WEXITSTATUS(status));
  return {};
}

namespace {
sqlite3* OpenRaw(const fs::path& db) {
  sqlite3* handle = nullptr;
  if (sqlite3_open(db.c_str(), &handle) != SQLITE_OK) ADD_FAILURE() << "cannot open " << db;
  return handle;
}
}  // namespace

void ExecSql(const fs::path& db, const std::string& sql, bool leave_wal) {
  sqlite3* handle = OpenRaw(db);
  // Closing the last connection normally copies the WAL into the database and deletes it; this
  // keeps it on disk.
  if (leave_wal) sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* error = nullptr;
  if (sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (error ? error : "?");
  }
  sqlite3_free(error);
  sqlite3_close(handle);
}

std::string QuerySql(const fs::path& db, const std::string& sql) {
  sqlite3* handle = OpenRaw(db);
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(handle);
  } else if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) {
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  sqlite3_close(handle);
  return out;
}

}  // namespace rl::test
