#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "support/TempFolders.h"

namespace rl {
namespace {

TEST(Log, LinesReachEverySinkExactlyAsWrittenAndStopWhenTheSinkLeaves) {
  CaptureLogSink first, second;
  {
    ScopedLogSink a(&first);
    ScopedLogSink b(&second);
    Log::Info("Ad Loaded: 1 ");
    Log::Error("two\twords");
  }
  Log::Info("after");
  ASSERT_EQ(first.lines.size(), 2u);
  EXPECT_EQ(first.lines[0].text, "Ad Loaded: 1 ");
  EXPECT_EQ(first.lines[0].level, LogLevel::Info);
  EXPECT_EQ(first.lines[1].text, "two\twords");
  EXPECT_EQ(first.lines[1].level, LogLevel::Error);
  EXPECT_EQ(second.lines.size(), 2u);
}

std::vector<std::string> Texts(const CaptureLogSink& sink) {
  std::vector<std::string> out;
  for (const auto& line : sink.lines) out.push_back(line.text);
  return out;
}

TEST(RunLog, HearsTheLinesOfItsScopesOnlyTheInnermostScopeWinsAndTheProcessHearsAll) {
  CaptureLogSink process, first, second;
  ScopedLogSink all(&process);
  RunLog a, b;
  a.Add(first);
  b.Add(second);
  Log::Info("before");
  {
    LogScope inA(&a);
    Log::Info("one");
    {
      LogScope inB(&b);
      Log::Error("two");
      LogScope none(nullptr);  // changes nothing
      Log::Info("three");
    }
    Log::Info("four");
  }
  Log::Info("after");
  using Lines = std::vector<std::string>;
  EXPECT_EQ(Texts(first), (Lines{"one", "four"}));
  EXPECT_EQ(Texts(second), (Lines{"two", "three"}));
  ASSERT_EQ(second.lines.size(), 2u);
  EXPECT_EQ(second.lines[0].level, LogLevel::Error);
  EXPECT_EQ(Texts(process), (Lines{"before", "one", "two", "three", "four", "after"}));
}

// Each thread has its own sinks and its own current run log: two runs on two threads never hear
// each other's lines.
TEST(Log, ASinkAndARunLogHearOnlyTheirOwnThread) {
  CaptureLogSink here, hereRun, there, thereRun;
  RunLog hereLog, thereLog;
  hereLog.Add(hereRun);
  thereLog.Add(thereRun);
  ScopedLogSink mine(&here);
  LogScope myRun(&hereLog);
  std::thread other([&] {
    ScopedLogSink theirs(&there);
    LogScope theirRun(&thereLog);
    Log::Info("on the other thread");
  });
  other.join();
  Log::Info("on this thread");
  EXPECT_EQ(Texts(here), std::vector<std::string>{"on this thread"});
  EXPECT_EQ(Texts(hereRun), std::vector<std::string>{"on this thread"});
  EXPECT_EQ(Texts(there), std::vector<std::string>{"on the other thread"});
  EXPECT_EQ(Texts(thereRun), std::vector<std::string>{"on the other thread"});
}

// A sink whose scope ends after the thread's own sink list is gone (a static ScopedLogSink ends
// after a thread's locals at exit) neither writes to nor removes itself from a freed list.
struct OutlivesTheSinkList {
  CaptureLogSink sink;
  ~OutlivesTheSinkList() {
    Log::Info("after the list is gone");
    Log::RemoveSink(&sink);
  }
};

TEST(Log, ASinkEndingAfterItsThreadsListIsSafe) {
  bool heard = false;
  std::thread other([&] {
    // Made before the thread's first log call, so it is destroyed after the sink list.
    thread_local OutlivesTheSinkList late;
    Log::AddSink(&late.sink);
    Log::Info("while the thread runs");
    heard = late.sink.Contains("while the thread runs");
  });
  other.join();
  EXPECT_TRUE(heard);
}

TEST(Log, FileSinkAppendsLevelledLinesAndEachIsOnDiskAtOnce) {
  test::TempDir dir;
  const std::filesystem::path file = dir / "game.log";
  {
    FileLogSink sink(file.string());
    ASSERT_TRUE(sink.isOpen());
    ScopedLogSink scoped(&sink);
    Log::Info("first");
    EXPECT_EQ(test::ReadFile(file), "[info] first\n") << "flushed before the next line";
    Log::Error("second");
  }
  {
    FileLogSink again(file.string());
    ScopedLogSink scoped(&again);
    Log::Info("third");
  }
  EXPECT_EQ(test::ReadFile(file), "[info] first\n[error] second\n[info] third\n");
}

TEST(Log, FileSinkOnAPathThatCannotBeOpenedDropsLinesWithoutFailing) {
  FileLogSink sink("/proc/no-such-dir/game.log");
  EXPECT_FALSE(sink.isOpen());
  ScopedLogSink scoped(&sink);
  Log::Info("goes nowhere");
}

}  // namespace
}  // namespace rl
