#pragma once
// The headless run's trace on standard output: one record a line, in the order things happen.
//   LOG <frame> <text>    an information line of the engine's log
//   ERR <frame> <text>    an error line (the engine's, or a script line that names nothing)
//   SCENE <frame> <name>  a scene has become the loaded scene (frame 0 for the first load)
//   VAL <frame> <target> = <json>
//   CALL <frame> <operation> [<argument>]   a screen's call into the ad or play-games manager
//   SVC <frame> <service> <name> <arguments> a call into a service stand-in (ServiceTrace.h)
//   END <frame>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/Value.h"
#include "platform/engine/Log.h"
#include "platform/services/ServiceTrace.h"

namespace rl {

class TraceWriter {
 public:
  explicit TraceWriter(std::ostream& out) : out_(out) {}

  // Every record is flushed as it is written, so a reader (or a run stopped by a signal) has it
  // at once. Control characters keep one record a line and the terminal untouched: line breaks
  // are written as "\n" and "\r", a tab as "\t", any other as "\u001b" (as JSON writes it).
  void WriteLog(int64_t frame, LogLevel level, std::string_view text);
  void WriteScene(int64_t frame, std::string_view name);
  void WriteValue(int64_t frame, std::string_view target, const Value& value);
  void WriteCall(int64_t frame, std::string_view call);
  // `record`: "<service> <name> <arguments>", as ServiceRecordText makes it.
  void WriteService(int64_t frame, std::string_view record);
  // Flushes the stream: the last record of a run.
  void WriteEnd(int64_t frame);

  // From now on `text` is written as `shownAs` wherever it appears (a temporary folder's name,
  // which would make two runs of the same inputs differ).
  void Mask(std::string text, std::string shownAs);

 private:
  void WriteText(std::string_view text);
  std::ostream& out_;
  std::vector<std::pair<std::string, std::string>> masks_;
};

// Feeds the engine's log into the trace, stamped with the frame the world is in.
class TraceLogSink final : public LogSink {
 public:
  TraceLogSink(TraceWriter& trace, std::function<int64_t()> frame) : trace_(trace), frame_(std::move(frame)) {}
  void Write(LogLevel level, std::string_view text) override { trace_.WriteLog(frame_(), level, text); }

 private:
  TraceWriter& trace_;
  std::function<int64_t()> frame_;
};

// The stand-ins' records as SVC lines, stamped with the frame the world is in.
class TraceServiceTrace final : public ServiceTrace {
 public:
  TraceServiceTrace(TraceWriter& trace, std::function<int64_t()> frame) : trace_(trace), frame_(std::move(frame)) {}

 protected:
  void Write(std::string_view service, std::string_view name, const std::vector<Value>& arguments,
             const Value* answer) override {
    trace_.WriteService(frame_(), ServiceRecordText(service, name, arguments, answer));
  }

 private:
  TraceWriter& trace_;
  std::function<int64_t()> frame_;
};

}  // namespace rl
