/*
 * Writes each record as a tag, the frame and its text, ended by a line break. The free text goes
 * through WriteText, which applies the masks and escapes control characters, so a record cannot
 * spill onto a second line.
 */
#include "app/headless/Trace.h"

#include <fmt/format.h>

#include "platform/data/Json.h"
#include "platform/engine/ControlText.h"

namespace rl {

void TraceWriter::Mask(std::string text, std::string shownAs) {
  // An empty text would match everywhere and stop WriteText from advancing.
  if (!text.empty()) masks_.emplace_back(std::move(text), std::move(shownAs));
}

void TraceWriter::WriteText(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    bool masked = false;
    // Masks are tried in the order they were added and the first match wins, so a longer text must
    // be added before its own beginning. The replacement is written as it is, without escaping.
    for (const auto& [hidden, shown] : masks_)
      if (text.compare(i, hidden.size(), hidden) == 0) {
        out_ << shown;
        // The loop adds the last step: a match of 5 bytes at 3 sets i to 7, and reading goes on at
        // 8.
        i += hidden.size() - 1;
        masked = true;
        break;
      }
    if (masked) continue;
    const auto c = static_cast<unsigned char>(text[i]);
    const ControlCharacter control = ControlCharacterAt(text, i);
    if (c == '\n') out_ << "\\n";
    else if (c == '\r') out_ << "\\r";
    else if (c == '\t') out_ << "\\t";
    else if (control.bytes) {
      // C0, C1 and bidi controls as JSON writes them: a trace line reads as what it holds.
      out_ << fmt::format("\\u{:04x}", static_cast<uint32_t>(control.code));
      // A control character can take several bytes; the rest of them are skipped so that they are
      // not written again.
      i += control.bytes - 1;
    } else out_ << text[i];
  }
}

void TraceWriter::WriteLog(int64_t frame, LogLevel level, std::string_view text) {
  out_ << (level == LogLevel::Error ? "ERR " : "LOG ") << frame << ' ';
  WriteText(text);
  out_ << '\n' << std::flush;
}

void TraceWriter::WriteScene(int64_t frame, std::string_view name) {
  out_ << "SCENE " << frame << ' ';
  WriteText(name);
  out_ << '\n' << std::flush;
}

void TraceWriter::WriteValue(int64_t frame, std::string_view target, const Value& value) {
  out_ << "VAL " << frame << ' ';
  WriteText(target);
  out_ << " = ";
  // The JSON text passes through WriteText as well, so masks also apply inside values.
  WriteText(ToJson(value));
  out_ << '\n' << std::flush;
}

void TraceWriter::WriteCall(int64_t frame, std::string_view call) {
  out_ << "CALL " << frame << ' ';
  WriteText(call);
  out_ << '\n' << std::flush;
}

void TraceWriter::WriteService(int64_t frame, std::string_view record) {
  out_ << "SVC " << frame << ' ';
  WriteText(record);
  out_ << '\n';
}

void TraceWriter::WriteEnd(int64_t frame) { out_ << "END " << frame << '\n' << std::flush; }

}  // namespace rl
