/*
 * Filters a captured log down to the text of its error lines, keeping their order.
 */
#include "support/Logs.h"

namespace rl::test {

std::vector<std::string> ErrorLines(const CaptureLogSink& sink) {
  std::vector<std::string> out;
  for (const auto& line : sink.lines)
    if (line.level == LogLevel::Error) out.push_back(line.text);
  return out;
}

}  // namespace rl::test
