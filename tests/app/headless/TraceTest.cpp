/*
 * Checks the text that TraceWriter puts on a stream, and the two adapters that feed it from log
 * calls and from service calls. A record is one line with a kind, a frame number and its content,
 * so characters that would break the line are escaped. The adapters ask a callback for the frame,
 * and so stamp the one current at each call.
 */
#include "app/headless/Trace.h"

#include <sstream>

#include <gtest/gtest.h>

namespace rl {
namespace {

// The log level picks the kind, LOG for Info and ERR for Error. Log text is written bare while
// string values get JSON quotes, and 0.1f prints as 0.1 rather than as its longer double
// expansion.
TEST(TraceWriter, WritesOneRecordALineInTheOrderGiven) {
  std::ostringstream out;
  TraceWriter trace(out);
  trace.WriteScene(0, "MainGameScene");
  trace.WriteLog(0, LogLevel::Info, "Level 3 set up");
  trace.WriteLog(2, LogLevel::Error, "scene \"X\" cannot be loaded: no such scene");
  trace.WriteValue(4, "Canvas/Health Label:Text.text", Value("100"));
  trace.WriteValue(4, "Player:position", Value(Value::List{Value(1.5f), Value(0.1f), Value(-2)}));
  trace.WriteEnd(5);
  EXPECT_EQ(out.str(),
            "SCENE 0 MainGameScene\n"
            "LOG 0 Level 3 set up\n"
            "ERR 2 scene \"X\" cannot be loaded: no such scene\n"
            "VAL 4 Canvas/Health Label:Text.text = \"100\"\n"
            "VAL 4 Player:position = [1.5,0.1,-2]\n"
            "END 5\n");
}

// Each break becomes a backslash and a letter, two visible characters, so a reader can still split
// the trace by lines.
TEST(TraceWriter, KeepsLineBreaksInsideOneRecord) {
  std::ostringstream out;
  TraceWriter trace(out);
  trace.WriteLog(1, LogLevel::Info, "two\nlines\r");
  EXPECT_EQ(out.str(), "LOG 1 two\\nlines\\r\n");
}

TEST(TraceWriter, ControlCharactersAreEscapedAsJsonWritesThem) {
  std::ostringstream out;
  TraceWriter trace(out);
  // C0, DEL, C1 (U+0085), bidi overrides (U+202E, U+2066, U+061C); other text as it is.
  trace.WriteLog(1, LogLevel::Info,
                 std::string("a\x1b[31m\x7f|\xc2\x85|\xe2\x80\xae|\xe2\x81\xa6|\xd8\x9c|\xc3\xa9\xe2\x82\xac"));
  EXPECT_EQ(out.str(), "LOG 1 a\\u001b[31m\\u007f|\\u0085|\\u202e|\\u2066|\\u061c|\xc3\xa9\xe2\x82\xac\n");
}

// The mask applies to log text and values alike, also inside a longer path. The last line holds
// only the beginning of the masked text and therefore stays as it is.
TEST(TraceWriter, MaskedTextIsWrittenAsItsStandIn) {
  std::ostringstream out;
  TraceWriter trace(out);
  trace.Mask("/tmp/run-8SeIpm", "<temporary>");
  trace.WriteLog(0, LogLevel::Info, "prefs: saving to '/tmp/run-8SeIpm/prefs.db'");
  trace.WriteValue(1, "A:C.path", Value("/tmp/run-8SeIpm"));
  trace.WriteLog(2, LogLevel::Info, "/tmp/run-8Se");
  EXPECT_EQ(out.str(),
            "LOG 0 prefs: saving to '<temporary>/prefs.db'\n"
            "VAL 1 A:C.path = \"<temporary>\"\n"
            "LOG 2 /tmp/run-8Se\n");
}

TEST(TraceLogSink, StampsEngineLinesWithTheCurrentFrame) {
  std::ostringstream out;
  TraceWriter trace(out);
  int64_t frame = 0;
  // The lambda captures `frame` by reference, so the later change to 7 reaches the sink.
  TraceLogSink sink(trace, [&] { return frame; });
  {
    // Log lines reach the trace only while this object lives; the one logged after the block is
    // absent from the result.
    ScopedLogSink scoped(&sink);
    Log::Info("awake");
    frame = 7;
    Log::Error("lost");
  }
  Log::Info("after the run");
  EXPECT_EQ(out.str(), "LOG 0 awake\nERR 7 lost\n");
}

// An answer is passed by pointer and written after "=", while arguments follow the call name as
// JSON. The arrow is simply part of the name passed in. 1 << 40 is beyond 32 bits and must still
// print in full, as 1099511627776.
TEST(TraceServiceTrace, WritesCallsAnswersAndArgumentsAsOneLineEach) {
  std::ostringstream out;
  TraceWriter trace(out);
  int64_t frame = 3;
  TraceServiceTrace svc(trace, [&] { return frame; });
  svc.Record("playgames", "Authenticate", {});
  Value no(false);
  svc.Record("playgames", "IsAuthenticated", {}, &no);
  frame = 9;
  svc.Record("playgames", "ReportScore", {Value("CgkI a\nb"), Value(int64_t{1} << 40)});
  svc.Record("playgames", "->ReportScore", {Value(true)});
  EXPECT_EQ(out.str(),
            "SVC 3 playgames Authenticate\n"
            "SVC 3 playgames IsAuthenticated = false\n"
            "SVC 9 playgames ReportScore \"CgkI a\\nb\" 1099511627776\n"
            "SVC 9 playgames ->ReportScore true\n");
}

}  // namespace
}  // namespace rl
