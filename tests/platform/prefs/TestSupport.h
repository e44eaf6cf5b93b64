#pragma once
// Shared by the prefs tests: running code in a child process and SQL on a store's file (the
// temporary folders, file helpers and error lines come from tests/support).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"
#include "support/Logs.h"
#include "support/TempFolders.h"

namespace rl::test {

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);

// Runs `body` in a forked child; it returns the first failed check in words, or "" when all held.
// Returns what the child reported, or how it died.
std::string RunInChild(const std::function<std::string()>& body);

// Runs SQL on a database file directly, bypassing the store; fails the test on an error.
// `leave_wal` closes without checkpointing, as if the writer had been killed.
void ExecSql(const std::filesystem::path& db, const std::string& sql, bool leave_wal = false);
// First column of the first row as text, "" when there is none.
std::string QuerySql(const std::filesystem::path& db, const std::string& sql);

}  // namespace rl::test
