/*
 * Follows log lines from Log::Info and Log::Error to the sinks that receive them, in memory and in
 * a file. A sink takes part only while its ScopedLogSink lives, so blocks bound that lifetime. The
 * file tests read the file back through ReadAll and compare the whole text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"

namespace rl {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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

TEST(Log, FileSinkAppendsLevelledLinesAndEachIsOnDiskAtOnce) {
  char dir[] = "/tmp/ridgeline-log-XXXXXX";
  // mkdtemp replaces the X characters in place, so dir has to be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::filesystem::path file = std::filesystem::path(dir) / "game.log";
  {
    FileLogSink sink(file.string());
    ASSERT_TRUE(sink.isOpen());
    ScopedLogSink scoped(&sink);
    Log::Info("first");
    EXPECT_EQ(ReadAll(file), "[info] first\n") << "flushed before the next line";
    Log::Error("second");
  }
  {
    // A second sink on the same path must add to the two lines already there, not truncate them.
    FileLogSink again(file.string());
    ScopedLogSink scoped(&again);
    Log::Info("third");
  }
  EXPECT_EQ(ReadAll(file), "[info] first\n[error] second\n[info] third\n");
  std::filesystem::remove_all(dir);
}

TEST(Log, FileSinkOnAPathThatCannotBeOpenedDropsLinesWithoutFailing) {
  FileLogSink sink("/proc/no-such-dir/game.log");
  EXPECT_FALSE(sink.isOpen());
  ScopedLogSink scoped(&sink);
  Log::Info("goes nowhere");
}

}  // namespace
}  // namespace rl
