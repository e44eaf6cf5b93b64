#pragma once
// The engine's log: information and error lines, kept exactly as written, fanned out to sinks
// (console, a file, the headless trace). One log for the whole process, main thread only.

#include <cstdio>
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

  // Sinks are not owned; a sink removes itself before it dies (see ScopedLogSink).
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
};

// Adds a sink for the lifetime of the scope.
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
