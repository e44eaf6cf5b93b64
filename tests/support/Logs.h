#pragma once
// The log as tests read it: a capture for the life of a test, and its error lines.

#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace rl::test {

// The text of every error line `sink` holds, in order.
std::vector<std::string> ErrorLines(const CaptureLogSink& sink);

// Captures the log for the life of a test.
struct CapturedLog {
  CaptureLogSink sink;
  ScopedLogSink scope{&sink};
  size_t errors() const { return errorLines().size(); }
  std::vector<std::string> errorLines() const { return ErrorLines(sink); }
};

}  // namespace rl::test
