// The SQLite store on disk: persistence, surviving a kill, and what OpenPrefs does with files and
// folders it cannot use.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <random>

#include "TestSupport.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefs.h"

namespace rl {
namespace {

namespace fs = std::filesystem;
using test::ErrorLines;
using test::TempDir;
using test::WithSuffix;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// OpenPrefs hands back the base type, and a memory store answers reads and writes just like a
// saved one within a run, so only the dynamic type tells a test which kind it got.
bool IsSqlite(const PrefsStore& store) { return dynamic_cast<const SqlitePrefs*>(&store) != nullptr; }
bool IsMemory(const PrefsStore& store) { return dynamic_cast<const MemoryPrefs*>(&store) != nullptr; }

bool Mentions(const std::string& line, const fs::path& path) { return line.find(path.string()) != std::string::npos; }

// prefs.db.corrupt-YYYYMMDD-HHMMSS, with nothing after it.
bool IsMovedAsideName(const std::string& name) {
  const std::string prefix = "prefs.db.corrupt-";
  const std::string shape = "dddddddd-dddddd";
  // The length must be exactly 17 + 15 = 32 characters, which keeps the "-wal", "-shm" and "-2"
  // variants of a moved name from counting as stores of their own. Checking it first also keeps
  // the index in the loop below within the name.
  if (name.size() != prefix.size() + shape.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = name[prefix.size() + i];
    // A 'd' in the shape accepts a digit, and another character must match itself. The cast is
    // needed because isdigit is undefined for negative char values.
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
  }
  return true;
}

// Each test gets a new fixture and so an empty folder. The member order matters: path_ is built
// from dir_, and scoped_ holds the address of log_, so it must be constructed after log_ and
// destroyed before it.
class SqliteStore : public ::testing::Test {
 protected:
  TempDir dir_;
  fs::path path_ = dir_ / "prefs.db";
  CaptureLogSink log_;
  ScopedLogSink scoped_{&log_};
};

TEST_F(SqliteStore, ValuesSurviveCloseAndReopen) {
  // The keys are listed in the order All() must return them, since comparing vectors is sensitive
  // to order. Sound is 0 on purpose: a stored zero is still an entry, although GetInt also gives 0
  // for an absent key.
  const Entries written = {{"GPGLoggedIn", 1}, {"L1", 3}, {"L9", -2}, {"Score", 98765}, {"Sound", 0}};
  {
    // The inner scope closes this store before the next one opens, so the values read later can
    // only come from disk.
    auto store = OpenPrefs(path_);
    ASSERT_TRUE(IsSqlite(*store));
    for (const auto& [key, value] : written) store->SetInt(key, value);
  }
  auto reopened = OpenPrefs(path_);
  ASSERT_TRUE(IsSqlite(*reopened));
  EXPECT_EQ(reopened->All(), written);
  EXPECT_EQ(reopened->GetInt("Score"), 98765);
  EXPECT_TRUE(ErrorLines(log_).empty());
}

TEST_F(SqliteStore, CreatesMissingFolders) {
  const fs::path deep = dir_ / "a" / "b" / "prefs.db";
  // The temporary store lives until the end of this statement, so it is closed before the reopen
  // below.
  OpenPrefs(deep)->SetInt("Score", 5);
  auto reopened = OpenPrefs(deep);
  EXPECT_TRUE(IsSqlite(*reopened));
  EXPECT_EQ(reopened->GetInt("Score"), 5);
  EXPECT_TRUE(ErrorLines(log_).empty());
}

TEST_F(SqliteStore, FileUsesWalAndTheVersionedSchema) {
  OpenPrefs(path_)->SetInt("Score", 12);
  // WAL mode and user_version are both recorded in the database file, so they can be checked after
  // the store that set them has closed.
  EXPECT_EQ(test::QuerySql(path_, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(test::QuerySql(path_, "PRAGMA user_version"), "1");
  // Each column is rendered as name, type, notnull flag and position in the primary key. "key TEXT
  // 0 1" shows that SQLite does not make a text primary key NOT NULL by itself. The quotes around
  // notnull are needed because it is an SQL keyword.
  EXPECT_EQ(test::QuerySql(path_,
                           "SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || pk, ', ') "
                           "FROM pragma_table_info('prefs')"),
            "key TEXT 0 1, value INTEGER 1 0");
  EXPECT_EQ(test::QuerySql(path_, "SELECT value FROM prefs WHERE key = 'Score'"), "12");
}

TEST_F(SqliteStore, ReadsSeeWritesMadeThroughAnotherConnection) {
  auto first = OpenPrefs(path_);
  auto second = OpenPrefs(path_);
  first->SetInt("Score", 9);
  EXPECT_EQ(second->GetInt("Score"), 9);
  second->SetInt("Score", 10);
  EXPECT_EQ(first->GetInt("Score"), 10);
  EXPECT_TRUE(first->HasKey("Score"));
}

TEST_F(SqliteStore, RepeatedReadsFollowWritesOfEitherStoreOnTheFile) {
  auto first = OpenPrefs(path_);
  auto second = OpenPrefs(path_);
  // Asking again for an absent key gives a store the chance to remember the answer "absent". The
  // write through the other store below must still show up at once.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(first->HasKey("L2"));
    EXPECT_EQ(first->GetInt("L2"), 0);
  }
  second->SetInt("L2", 1);
  EXPECT_TRUE(first->HasKey("L2"));
  EXPECT_EQ(first->GetInt("L2"), 1);
  first->SetInt("L2", 2);
  EXPECT_EQ(first->GetInt("L2"), 2);
  EXPECT_EQ(second->GetInt("L2"), 2);
  // The first store last wrote L2 as 2, then the second makes it 3, and the first writes a
  // different key before reading L2 again. Getting 3 proves that a store's own write does not hide
  // a change made by the other one.
  second->SetInt("L2", 3);
  first->SetInt("Score", 4);
  EXPECT_EQ(first->GetInt("L2"), 3);
  EXPECT_EQ(test::QuerySql(path_, "SELECT value FROM prefs WHERE key = 'L2'"), "3");
}

TEST_F(SqliteStore, WriteSurvivesTheProcessBeingKilledRightAfter) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // SIGKILL cannot be caught, so no destructor or exit handler gets to close the store. The _exit
  // is reached only if raise fails, and then the parent's check of the status reports it.
  if (pid == 0) {
    auto store = OpenPrefs(path_);
    store->SetInt("Score", 1234);
    store->SetInt("L3", -7);
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  // The kill left the journal behind, so what follows reads a store that was never closed.
  EXPECT_TRUE(fs::exists(WithSuffix(path_, "-wal")));

  auto store = OpenPrefs(path_);
  EXPECT_EQ(store->All(), (Entries{{"L3", -7}, {"Score", 1234}}));
  EXPECT_TRUE(ErrorLines(log_).empty());
}

// A file size limit makes every write fail the way a full disk does; it is set in a child so the
// test runner itself is not limited.
TEST_F(SqliteStore, FailedWritesStayInMemoryWithOneErrorAndAreSavedWhenWritingWorksAgain) {
  // This store closes at the end of the statement, so the child starts from a finished file
  // holding one saved value.
  OpenPrefs(path_)->SetInt("Sound", 1);
  const std::string failure = test::RunInChild([&]() -> std::string {
    // The child's log lines do not reach the parent's log_, so it captures its own and reports
    // back as text. An empty string means that everything held.
    CaptureLogSink log;
    ScopedLogSink scoped(&log);
    auto store = OpenPrefs(path_);
    if (store->GetInt("Sound") != 1) return "the store did not open with its value";
    // By default SIGXFSZ ends the process. When it is ignored, a write past the limit returns an
    // error instead, which is what the store has to cope with.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    rlimit tight = normal;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again further down without privileges.
    tight.rlim_cur = 16;
    if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return "setrlimit failed";

    store->SetInt("Score", 5);
    store->SetInt("L1", 2);
    store->SetInt("Score", 6);
    // Three failed writes must give a single line, and it names Score, the key of the first
    // failure. Score is written twice so that the reads below can show the later value, 6, winning
    // over 5.
    const auto errors = ErrorLines(log);
    if (errors.size() != 1) return fmt::format("{} error lines for three failed writes", errors.size());
    if (!Mentions(errors[0], path_) || errors[0].find("\"Score\"") == std::string::npos) {
      return "error line lacks the path or key: " + errors[0];
    }
    if (store->GetInt("Score") != 6 || !store->HasKey("L1") || store->GetInt("L1") != 2) {
      return "a failed write is not visible to reads";
    }
    // All() has to merge both sources in key order: Sound comes from the file, L1 and Score from
    // memory.
    if (store->All() != Entries{{"L1", 2}, {"Score", 6}, {"Sound", 1}}) return "All() lost the unsaved values";

    setrlimit(RLIMIT_FSIZE, &normal);
    // Writing L2 is what triggers saving the values kept so far; nothing retries them before that.
    // The query below goes to the file itself, because the store's own reads would show 6 either
    // way.
    store->SetInt("L2", 3);
    if (ErrorLines(log).size() != 1) return "a write that worked logged an error";
    if (test::QuerySql(path_, "SELECT value FROM prefs WHERE key = 'Score'") != "6") {
      return "the next write that worked did not save what was kept in memory";
    }
    return {};
  });
  EXPECT_EQ(failure, "");

  auto store = OpenPrefs(path_);
  EXPECT_EQ(store->All(), (Entries{{"L1", 2}, {"L2", 3}, {"Score", 6}, {"Sound", 1}}));
}

TEST_F(SqliteStore, FileRemovedOrReplacedWhileOpenKeepsTheRunConsistent) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"removed", [&] { fs::remove(path_); }},
      {"replaced",
       [&] {
         // The other store is closed before the rename, so a complete database takes over the path
         // while the first store still has the old file open.
         const fs::path other = dir_ / "other.db";
         OpenPrefs(other)->SetInt("Score", 777);
         fs::rename(other, path_);
       }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    // Both cases share the fixture, so the file that the last check of the previous case created
    // and the lines it logged must go first. On the first pass there is no file, and remove then
    // does nothing.
    fs::remove(path_);
    log_.lines.clear();
    {
      auto store = OpenPrefs(path_);
      store->SetInt("Score", 1);
      // On POSIX systems an open connection keeps the old file even after its name is gone or
      // points elsewhere. The two writes that follow must therefore log one error and remain
      // readable from this store.
      change();
      store->SetInt("Score", 2);
      store->SetInt("L1", 4);
      const auto errors = ErrorLines(log_);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_TRUE(Mentions(errors[0], path_)) << errors[0];
      EXPECT_EQ(store->GetInt("Score"), 2);
      EXPECT_EQ(store->GetInt("L1"), 4);
    }
    // Nothing from the old connection lands in whatever is at the path now.
    const int32_t expected = std::string(name) == "replaced" ? 777 : 0;
    // The replacement must still hold its own 777, not the 2 written after the swap. In the
    // removed case a new empty store is opened, where an absent key reads as 0.
    EXPECT_EQ(OpenPrefs(path_)->GetInt("Score"), expected);
  }
}

TEST_F(SqliteStore, RowsThatAreNotTextKeysWithInt32ValuesReadAsAbsentAndAreKept) {
  // Five of the six rows are unfit: 4294967296 is 2^32 and exceeds int32, 'abc' and 1.5 cannot
  // become integers under the column's affinity, x'4c31' is a blob with the bytes of "L1" rather
  // than text, and one key is NULL. The table never sets user_version, yet it must open as a store
  // and not be moved aside.
  test::ExecSql(path_,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                "INSERT INTO prefs VALUES ('Good', 7), ('Big', 4294967296), ('Text', 'abc'), ('Real', 1.5),"
                " (x'4c31', 3), (NULL, 4);");
  auto store = OpenPrefs(path_);
  ASSERT_TRUE(IsSqlite(*store));
  const auto errors = ErrorLines(log_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("5 entries"), std::string::npos) << errors[0];
  for (const char* key : {"Big", "Text", "Real", "L1"}) {
    EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt(key), 0) << key;
  }
  EXPECT_EQ(store->All(), (Entries{{"Good", 7}}));
  // Writing to a key whose row was unfit replaces that row instead of adding one, which is why the
  // count below is still 6, with the four other unfit rows kept.
  store->SetInt("Big", 3);
  EXPECT_EQ(store->GetInt("Big"), 3);
  store.reset();
  EXPECT_EQ(test::QuerySql(path_, "SELECT count(*) FROM prefs"), "6");
}

// One kind of unusable file: make creates it at the given path, and moved_aside says whether
// OpenPrefs is expected to rename it or to use it in place.
struct BrokenFile {
  const char* name;
  std::function<void(const fs::path& db)> make;
  bool moved_aside;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.name; }

// The standard fixes the output of mt19937 for a given seed, so a failing case sees the same bytes
// on each run.
std::string GarbageBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

void WriteTruncatedStore(const fs::path& db) {
  {
    auto store = OpenPrefs(db);
    for (int level = 1; level <= 9; ++level) store->SetInt(fmt::format("L{}", level), level);
  }
  // The size is taken after the store has closed, when its rows are in the main file. The cut
  // always leaves at least 100 bytes, the length of SQLite's header, so the file still looks like
  // a database but lacks its end. A file of 12288 bytes would keep 6244.
  const auto size = fs::file_size(db);
  fs::resize_file(db, size / 2 + 100);
}

// The cases go from files that are not SQLite at all, through a damaged store, to sound databases
// whose schema is not the expected prefs table. Each name becomes part of a test name.
const BrokenFile kBrokenFiles[] = {
    {"RandomBytes", [](const fs::path& db) { test::WriteFile(db, GarbageBytes(4096, 7)); }, true},
    {"TextFile", [](const fs::path& db) { test::WriteFile(db, "Sound=1\nScore=5\n"); }, true},
    {"RandomBytesWithJournalFiles",
     [](const fs::path& db) {
       test::WriteFile(db, GarbageBytes(8192, 8));
       test::WriteFile(WithSuffix(db, "-wal"), GarbageBytes(4152, 9));
       test::WriteFile(WithSuffix(db, "-shm"), GarbageBytes(32768, 10));
     },
     true},
    {"TruncatedStore", WriteTruncatedStore, true},
    {"OtherTable", [](const fs::path& db) { test::ExecSql(db, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
     true},
    {"OtherTableWithUncheckpointedWal",
     [](const fs::path& db) {
       // Leaving the journal in place means the inserted row may exist only in the -wal, so moving
       // the main file alone would lose data.
       test::ExecSql(db,
                     "PRAGMA journal_mode = WAL; CREATE TABLE scores(name TEXT, points INTEGER);"
                     "INSERT INTO scores VALUES ('ann', 3)",
                     /*leave_wal=*/true);
     },
     true},
    {"PrefsValueIsText",
     [](const fs::path& db) { test::ExecSql(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)"); },
     true},
    {"PrefsWithoutPrimaryKey",
     [](const fs::path& db) { test::ExecSql(db, "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL)"); }, true},
    {"PrefsIsAView",
     [](const fs::path& db) { test::ExecSql(db, "CREATE VIEW prefs AS SELECT 'a' AS key, 1 AS value"); }, true},
    // SQLite reads an empty file as an empty database, so there is nothing to keep.
    {"EmptyFile", [](const fs::path& db) { test::WriteFile(db, ""); }, false},
};

class BrokenStoreFile : public ::testing::TestWithParam<BrokenFile> {
 protected:
  TempDir dir_;
  fs::path path_ = dir_ / "prefs.db";
  CaptureLogSink log_;
  ScopedLogSink scoped_{&log_};
};

TEST_P(BrokenStoreFile, IsMovedAsideWithOneErrorAndAFreshStoreTakesItsPlace) {
  const BrokenFile& broken = GetParam();
  broken.make(path_);
  // The -shm is only an index SQLite rebuilds from the -wal, so its bytes may change; the rest may not.
  std::map<std::string, std::string> original;  // suffix -> bytes
  // The empty suffix stands for the main file. A -wal is recorded only in the cases that made one,
  // and this must happen before OpenPrefs touches the folder.
  for (const char* suffix : {"", "-wal"}) {
    if (fs::exists(WithSuffix(path_, suffix))) original[suffix] = test::ReadFile(WithSuffix(path_, suffix));
  }
  ASSERT_TRUE(original.count(""));
  const bool had_shm = fs::exists(WithSuffix(path_, "-shm"));

  auto store = OpenPrefs(path_);
  ASSERT_TRUE(IsSqlite(*store));
  EXPECT_TRUE(store->All().empty());
  store->SetInt("Score", 31);
  // Closing the new store first lets its row reach the disk before the folder is inspected and the
  // store is opened again.
  store.reset();

  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    // Only main files match here; their journals are looked up by suffix below.
    if (IsMovedAsideName(name)) aside.push_back(entry.path());
  }
  const auto errors = ErrorLines(log_);
  if (!broken.moved_aside) {
    EXPECT_TRUE(aside.empty());
    // errors[0] is evaluated only when the expectation fails, so an empty list is not indexed.
    EXPECT_TRUE(errors.empty()) << errors[0];
  } else {
    ASSERT_EQ(aside.size(), 1u);
    for (const auto& [suffix, bytes] : original) {
      // SQLite finds a journal by adding the suffix to the database's name, so the moved files
      // must keep matching names for the copy to remain readable as a whole.
      const fs::path moved = WithSuffix(aside[0], suffix);
      ASSERT_TRUE(fs::exists(moved)) << moved;
      // Comparing inside EXPECT_TRUE keeps kilobytes of binary data out of a failure message.
      EXPECT_TRUE(test::ReadFile(moved) == bytes) << moved << " does not hold the original bytes";
    }
    if (had_shm) {
      EXPECT_TRUE(fs::exists(WithSuffix(aside[0], "-shm")));
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Mentions(errors[0], path_) && Mentions(errors[0], aside[0])) << errors[0];
  }

  // The second open must find an ordinary store: nothing more is moved aside or logged, and the
  // value written after the recovery is there.
  log_.lines.clear();
  auto reopened = OpenPrefs(path_);
  EXPECT_TRUE(IsSqlite(*reopened));
  EXPECT_EQ(reopened->All(), (Entries{{"Score", 31}}));
  EXPECT_TRUE(ErrorLines(log_).empty());
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// which limits what the table may use.
INSTANTIATE_TEST_SUITE_P(Files, BrokenStoreFile, ::testing::ValuesIn(kBrokenFiles),
                         [](const auto& info) { return std::string(info.param.name); });

class OpenPrefsFallback : public ::testing::Test {
 protected:
  TempDir dir_;
  CaptureLogSink log_;
  ScopedLogSink scoped_{&log_};
};

// Formats a time as in a moved-aside name, for example 20300102-030405. It uses local time, and
// the test below passes only if the store does the same.
std::string StampAt(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

TEST_F(OpenPrefsFallback, MovingAsideNeverOverwritesAnOlderCopy) {
  const fs::path path = dir_ / "prefs.db";
  test::WriteFile(path, "newest broken store");
  // Take every name the move could pick in the next few seconds.
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> older;
  // The names for the current second and the next four are all occupied, so whichever of those
  // seconds the move falls in, its first choice is taken.
  for (int s = 0; s < 5; ++s) {
    older.push_back(fmt::format("{}.corrupt-{}", path.string(), StampAt(now + s)));
    test::WriteFile(older.back(), fmt::format("older copy {}", s));
  }

  auto store = OpenPrefs(path);
  EXPECT_TRUE(IsSqlite(*store));
  for (size_t s = 0; s < older.size(); ++s) EXPECT_EQ(test::ReadFile(older[s]), fmt::format("older copy {}", s));
  int found = 0;
  for (const fs::path& taken : older) {
    // A taken name must lead to the same name with "-2" added. The exact second is unknown, so all
    // five are tried and exactly one must exist.
    const fs::path next = WithSuffix(taken, "-2");
    if (fs::exists(next)) {
      ++found;
      EXPECT_EQ(test::ReadFile(next), "newest broken store");
    }
  }
  EXPECT_EQ(found, 1);
}

TEST_F(OpenPrefsFallback, FolderThatCannotBeCreatedGivesAWorkingMemoryStore) {
  test::WriteFile(dir_ / "afile", "not a folder");
  // A regular file stands where the folder should be, so creating the folder fails even for root,
  // whom permissions would not stop.
  const fs::path path = dir_ / "afile" / "prefs.db";
  auto store = OpenPrefs(path);
  ASSERT_TRUE(IsMemory(*store));
  store->SetInt("Score", 3);
  EXPECT_EQ(store->GetInt("Score"), 3);
  const auto errors = ErrorLines(log_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(Mentions(errors[0], path) && errors[0].find("not be saved") != std::string::npos) << errors[0];
  EXPECT_EQ(test::ReadFile(dir_ / "afile"), "not a folder");
}

TEST_F(OpenPrefsFallback, PathThatIsAFolderGivesAMemoryStoreAndIsLeftAlone) {
  const fs::path path = dir_ / "prefs.db";
  fs::create_directory(path);
  test::WriteFile(path / "keep.txt", "x");
  auto store = OpenPrefs(path);
  ASSERT_TRUE(IsMemory(*store));
  store->SetInt("L1", 1);
  EXPECT_EQ(store->GetInt("L1"), 1);
  const auto errors = ErrorLines(log_);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(Mentions(errors[0], path)) << errors[0];
  EXPECT_EQ(test::ReadFile(path / "keep.txt"), "x");
  // The folder at the path must be the only entry left, which shows that it was neither renamed
  // nor given a new file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// Run as an unprivileged user so file permissions apply even when the tests run as root.
TEST_F(OpenPrefsFallback, ReadOnlyStoreKeepsItsValuesForTheRunAndIsNotChanged) {
  const fs::path path = dir_ / "prefs.db";
  {
    auto store = OpenPrefs(path);
    store->SetInt("Score", 42);
    store->SetInt("L2", 1);
  }
  // The file itself is made read-only while its folder is opened to everyone, so the other user
  // can reach the store and it is the file's own permissions that refuse writes.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_.path(), fs::perms::all);
  const std::string failure = test::RunInChild([&]() -> std::string {
    // The group has to change first, because after setuid the process no longer has the right to
    // change it. When the tests do not run as root, no switch is needed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "could not switch to user nobody";
    CaptureLogSink log;
    ScopedLogSink scoped(&log);
    auto store = OpenPrefs(path);
    if (!IsMemory(*store)) return "expected a memory store";
    const auto errors = ErrorLines(log);
    if (errors.size() != 1 || !Mentions(errors[0], path)) return fmt::format("{} error lines", errors.size());
    // The memory store must start with a copy of what the file holds, not empty. The later write
    // of 50 stays in that copy, and the parent still finds 42 on disk.
    if (store->All() != Entries{{"L2", 1}, {"Score", 42}}) return "saved values were not carried over: " + errors[0];
    store->SetInt("Score", 50);
    if (store->GetInt("Score") != 50) return "a write is not visible for the run";
    return {};
  });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(test::QuerySql(path, "SELECT value FROM prefs WHERE key = 'Score'"), "42");
}

// For both variables nullopt means unset, which differs from an empty string, meaning set to
// nothing.
struct PathCase {
  const char* name;
  std::optional<std::string> xdg;
  std::optional<std::string> home;
  fs::path expected;
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

// The environment belongs to the whole process, so the fixture records both variables before a
// test and puts them back in TearDown, which also runs after a failed assertion. Tests change them
// through Set.
class DefaultPathEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("XDG_DATA_HOME");
    Save("HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) Set(name.c_str(), value);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  void Save(const char* name) {
    const char* value = std::getenv(name);
    // The value is copied because a later setenv may invalidate the pointer from getenv. A missing
    // variable is kept as nullopt so that it is unset again afterwards rather than left empty.
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Adding the parameter here, not in the base, lets the plain test at the end share the same saving
// and restoring.
class DefaultPath : public DefaultPathEnv, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DefaultPath, FollowsXdgDataHomeThenHome) {
  Set("XDG_DATA_HOME", GetParam().xdg);
  Set("HOME", GetParam().home);
  EXPECT_EQ(DefaultPrefsPath(), GetParam().expected);
}

// An absolute XDG_DATA_HOME wins over HOME. When it is empty, unset or relative, the path falls
// back to .local/share under HOME.
INSTANTIATE_TEST_SUITE_P(
    Env, DefaultPath,
    ::testing::Values(PathCase{"XdgSet", "/xdg/data", "/home/p", "/xdg/data/ridgeline/prefs.db"},
                      PathCase{"XdgEmpty", "", "/home/p", "/home/p/.local/share/ridgeline/prefs.db"},
                      PathCase{"XdgUnset", std::nullopt, "/home/p", "/home/p/.local/share/ridgeline/prefs.db"},
                      PathCase{"XdgRelative", "rel/data", "/home/p", "/home/p/.local/share/ridgeline/prefs.db"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultPathEnv, WithoutHomeUsesTheAccountsHomeFolder) {
  Set("XDG_DATA_HOME", std::nullopt);
  Set("HOME", std::nullopt);
  const fs::path path = DefaultPrefsPath();
  // The account's home folder differs between machines, so only the shape is checked: an absolute
  // path ending in prefs.db, two levels below a folder named share.
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_EQ(path.filename(), "prefs.db");
  EXPECT_EQ(path.parent_path().parent_path().filename(), "share") << path;
}

}  // namespace
}  // namespace rl
