#pragma once
// Shared by the prefs tests: a scratch folder per test, file helpers, and running code in a child process.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace rl::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);

std::vector<std::string> ErrorLines(const CaptureLogSink& sink);

// Runs `body` in a forked child; it returns the first failed check in words, or "" when all held.
// Returns what the child reported, or how it died.
std::string RunInChild(const std::function<std::string()>& body);

// Runs SQL on a database file directly, bypassing the store; fails the test on an error.
// `leave_wal` closes without checkpointing, as if the writer had been killed.
void ExecSql(const std::filesystem::path& db, const std::string& sql, bool leave_wal = false);
// First column of the first row as text, "" when there is none.
std::string QuerySql(const std::filesystem::path& db, const std::string& sql);

}  // namespace rl::test
