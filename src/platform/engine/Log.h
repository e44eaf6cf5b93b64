#pragma once
// The engine's log: information and error lines, kept exactly as written, fanned out to sinks
// (console, a file, the headless trace). Main thread only.
//
// Two kinds of sinks hear a line:
// - the current run log's (RunLog): the sinks a frontend gives its platform set for one run. A
//   world makes its platform's run log current for each of its frames, its direct scene loads
//   (LoadSceneNow) and its teardown, so the lines of one platform's world never reach another
//   platform's sinks, even with two in one process (tests). A frontend makes it current by hand
//   (LogScope) for what it does outside those: opening and closing the save file;
// - the thread's sinks (Log::AddSink, ScopedLogSink), which hear every line written on the
//   thread that added them: the console of a tool that has no platform (`ridgeline check`), a
//   test's capture. Nothing is shared between threads, so worlds played on two threads never
//   write to each other's sinks.
// Code that has no world at hand (the data layer, main) just calls Log::Info and Log::Error: its
// lines go to the run log current at the time, if any, and to the thread's sinks.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

enum class LogLevel { Info, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // The thread's sinks, which hear every line written on it. Not owned; a sink removes itself
  // before it dies (see ScopedLogSink), on the thread that added it.
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
};

// The log of one run: its sinks, owned or lent, in the order given. It hears the lines written
// while it is current (see the top comment).
class RunLog {
 public:
  RunLog() = default;
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Owned: goes with the log.
  void Add(std::unique_ptr<LogSink> sink);
  // Lent: outlives the log.
  void Add(LogSink& sink);
  void Write(LogLevel level, std::string_view text) const;

 private:
  std::vector<std::unique_ptr<LogSink>> owned_;
  std::vector<LogSink*> sinks_;
};

// Makes `log` the current run log for the life of the scope, then the one before it again. The
// log outlives the scope. Null changes nothing: a world of no platform set (a test's, the
// loader's scratch world) logs into whatever run log is current.
class LogScope {
 public:
  explicit LogScope(const RunLog* log);
  ~LogScope();
  LogScope(const LogScope&) = delete;
  LogScope& operator=(const LogScope&) = delete;

 private:
  const RunLog* previous_;
};

// Adds a sink of this thread for the lifetime of the scope.
class ScopedLogSink {
 public:
  explicit ScopedLogSink(LogSink* sink) : sink_(sink) { Log::AddSink(sink_); }
  ~ScopedLogSink() { Log::RemoveSink(sink_); }
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  LogSink* sink_;
};

// Keeps every line in memory; for tests.
class CaptureLogSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view text) override { lines.push_back({level, std::string(text)}); }
  bool Contains(std::string_view text) const;
  std::vector<Line> lines;
};

// Writes "[info] text" / "[error] text" lines to standard error.
class ConsoleLogSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
};

// Appends "[info] text" / "[error] text" lines to a file, each flushed as it is written, so the
// log survives the process dying. A file that cannot be opened is reported once on standard error.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;
  bool isOpen() const { return file_ != nullptr; }
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace rl
