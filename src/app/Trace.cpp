/*
 * Writes each trace record as one line that opens with a tag and the frame number. Names and
 * messages go through WriteText, whose escaping of line breaks stops one text from spreading over
 * two records.
 */
#include "app/Trace.h"

#include "platform/data/Json.h"

namespace rl {

void TraceWriter::WriteText(std::string_view text) {
  for (char c : text) {
    if (c == '\n') out_ << "\\n";
    else if (c == '\r') out_ << "\\r";
    else out_ << c;
  }
}

void TraceWriter::WriteLog(int64_t frame, LogLevel level, std::string_view text) {
  out_ << (level == LogLevel::Error ? "ERR " : "LOG ") << frame << ' ';
  WriteText(text);
  out_ << '\n';
}

void TraceWriter::WriteScene(int64_t frame, std::string_view name) {
  out_ << "SCENE " << frame << ' ';
  WriteText(name);
  out_ << '\n';
}

void TraceWriter::WriteValue(int64_t frame, std::string_view target, const Value& value) {
  out_ << "VAL " << frame << ' ';
  WriteText(target);
  out_ << " = " << ToJson(value) << '\n';
}

// The one record here that flushes the stream.
void TraceWriter::WriteEnd(int64_t frame) { out_ << "END " << frame << '\n' << std::flush; }

}  // namespace rl
