#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace rl {
namespace {
// Set when the thread's sink list is destroyed at the thread's end. A sink that outlives it (a
// static ScopedLogSink, destroyed after the thread's own objects at exit) then finds no list,
// rather than a freed one.
thread_local bool sinksGone = false;

struct SinkList {
  std::vector<LogSink*> sinks;
  ~SinkList() { sinksGone = true; }
};

// The thread's own sinks: a world played on another thread never writes to them. Null once the
// thread is ending and its list is gone.
std::vector<LogSink*>* Sinks() {
  if (sinksGone) return nullptr;
  thread_local SinkList list;
  return &list.sinks;
}
// The innermost LogScope's log; null outside any.
thread_local const RunLog* current = nullptr;
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (current) current->Write(level, text);
  const std::vector<LogSink*>* list = Sinks();
  if (!list || list->empty()) return;
  // Copy: a sink may add or remove sinks while it writes.
  std::vector<LogSink*> sinks = *list;
  for (LogSink* sink : sinks) sink->Write(level, text);
}

void Log::AddSink(LogSink* sink) {
  if (auto* sinks = Sinks()) sinks->push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  if (auto* sinks = Sinks()) sinks->erase(std::remove(sinks->begin(), sinks->end(), sink), sinks->end());
}

void RunLog::Add(std::unique_ptr<LogSink> sink) {
  if (!sink) return;
  // The raw pointer is stored before the move empties `sink`.
  sinks_.push_back(sink.get());
  owned_.push_back(std::move(sink));
}

void RunLog::Add(LogSink& sink) { sinks_.push_back(&sink); }

void RunLog::Write(LogLevel level, std::string_view text) const {
  // The index stays valid if push_back reallocates, and a sink added meanwhile hears this line
  // too.
  for (size_t i = 0; i < sinks_.size(); ++i) sinks_[i]->Write(level, text);  // a sink may add one
}

LogScope::LogScope(const RunLog* log) : previous_(current) {
  // With null, current stays equal to previous_, so the destructor changes nothing.
  if (log) current = log;
}
LogScope::~LogScope() { current = previous_; }

bool CaptureLogSink::Contains(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; });
}

void ConsoleLogSink::Write(LogLevel level, std::string_view text) {
  // A string_view need not end in a zero byte, so the length is passed.
  std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]", static_cast<int>(text.size()),
               text.data());
}

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
  if (!file_) std::fprintf(stderr, "[error] cannot open the log file '%s' for writing\n", path.c_str());
}

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view text) {
  if (!file_) return;
  std::fprintf(file_, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]", static_cast<int>(text.size()),
               text.data());
  std::fflush(file_);
}

}  // namespace rl
