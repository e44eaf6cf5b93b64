/*
 * Feeds scenario text to ParseScript and checks the parsed lines, or the exact errors, without
 * running a scene. Two tables cover single lines, one for text that must parse and one for text
 * that must be refused with a given message. The tests after them cover what takes several lines:
 * frame order, line numbers, frame times and collecting all errors. A parse holds both a script
 * and a list of errors, and ok() has to be checked before the lines are used.
 */
#include "app/headless/Script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Json.h"

namespace rl {
namespace {

// One row of the accepted table. Fields that a command does not use are left at "" or 0 and are
// still compared, so a parser that filled in the wrong part would fail.
struct GoodLine {
  const char* text;
  int64_t frame;
  ScriptCommand command;
  const char* target;  // press, set, print
  const char* name;    // key, axis
  float number;        // axis
  // Compact form, so the spaces of the source are gone: [1, 2, 3] is expected as [1,2,3].
  const char* json;    // set: the value as compact JSON
};

class ScriptLineParse : public testing::TestWithParam<GoodLine> {};

// The coordinates of a tap are not part of the row; ATapKeepsItsPointOnTheCanvas checks them.
TEST_P(ScriptLineParse, ReadsEveryPart) {
  const GoodLine& c = GetParam();
  ScriptParse parse = ParseScript(c.text, "s.scenario");
  // The message after << is evaluated only when the check fails, when there is an error for
  // front() to return.
  ASSERT_TRUE(parse.ok()) << parse.errors.front();
  // Stops the test here if the count is off, since the next statement indexes the first line.
  ASSERT_EQ(parse.script.lines.size(), 1u);
  const ScriptLine& line = parse.script.lines[0];
  EXPECT_EQ(line.frame, c.frame);
  EXPECT_EQ(line.line, 1);
  EXPECT_EQ(line.command, c.command);
  EXPECT_EQ(line.target.text, c.target);
  EXPECT_EQ(line.name, c.name);
  EXPECT_EQ(line.number, c.number);
  // Only a set line is expected to carry a value here; for other commands both sides are the empty
  // string.
  EXPECT_EQ(c.command == ScriptCommand::Set ? ToJson(line.value) : std::string(), c.json);
}

using C = ScriptCommand;
// The rows pin the splitting rules. Tabs separate as spaces do, quotes let a target or axis name
// hold spaces, and \" inside quotes is a plain quote. A # within a JSON string stays, while one
// after the value starts a comment, so "a # b" keeps its middle. The JSON value may contain
// spaces, as the list row shows. A saved key takes 3.0 as the integer 3. The last row has leading
// spaces, a comment and a carriage return, as a file with Windows line ends would have.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptLineParse,
    testing::Values(GoodLine{"5 press \"Canvas/Pause Button:Button.Press\"", 5, C::Press,
                             "Canvas/Pause Button:Button.Press", "", 0, ""},
                    GoodLine{"1 key Escape", 1, C::Key, "", "Escape", 0, ""},
                    GoodLine{"3 axis \"Mouse X\" -0.5", 3, C::Axis, "", "Mouse X", -0.5f, ""},
                    GoodLine{"3\taxis\tHorizontal\t1", 3, C::Axis, "", "Horizontal", 1.0f, ""},
                    GoodLine{"2 set Player:Mover.speed 2.5", 2, C::Set, "Player:Mover.speed", "", 0, "2.5"},
                    GoodLine{"2 set \"Canvas/Label:Text.text\" \"a # b\"  # the comment", 2, C::Set,
                             "Canvas/Label:Text.text", "", 0, "\"a # b\""},
                    GoodLine{"2 set A:C.list [1, 2, 3]", 2, C::Set, "A:C.list", "", 0, "[1,2,3]"},
                    GoodLine{"2 set A:C.ref null", 2, C::Set, "A:C.ref", "", 0, "null"},
                    GoodLine{"4 set \"Say \\\"hi\\\":C.f\" 1", 4, C::Set, "Say \"hi\":C.f", "", 0, "1"},
                    GoodLine{"0 set pref:LevelDescription 4", 0, C::Set, "pref:LevelDescription", "", 0, "4"},
                    GoodLine{"0 set pref:Score 3.0", 0, C::Set, "pref:Score", "", 0, "3"},
                    GoodLine{"1 set Door:active false", 1, C::Set, "Door:active", "", 0, "false"},
                    GoodLine{"1 set Player:position [1, 2.5, -3]", 1, C::Set, "Player:position", "", 0, "[1,2.5,-3]"},
                    GoodLine{"1 set time:scale 0", 1, C::Set, "time:scale", "", 0, "0"},
                    GoodLine{"1 set audio:volume 0.5", 1, C::Set, "audio:volume", "", 0, "0.5"},
                    GoodLine{"7 print tag:Enemy", 7, C::Print, "tag:Enemy", "", 0, ""},
                    GoodLine{"6 tap 640 360", 6, C::Tap, "", "", 0, ""},
                    GoodLine{"  9 quit   # done\r", 9, C::Quit, "", "", 0, ""}));

// One row of the refused table: a single line that must give exactly one error.
struct BadLine {
  const char* text;
  const char* message;  // after "s.scenario:1: "
  // True where the text in message is followed by wording that this table does not fix; false
  // compares the whole error.
  bool prefix;          // the message goes on with the JSON parser's own words
};

class ScriptLineRefused : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptLineRefused, ReportsFileLineAndReason) {
  const BadLine& c = GetParam();
  ScriptParse parse = ParseScript(c.text, "s.scenario");
  // A refused line must not also be kept, or a caller could run half-read input.
  EXPECT_TRUE(parse.script.lines.empty());
  // Has to stop the test on failure, because errors[0] is read below.
  ASSERT_EQ(parse.errors.size(), 1u);
  std::string expected = std::string("s.scenario:1: ") + c.message;
  if (c.prefix) EXPECT_THAT(parse.errors[0], testing::StartsWith(expected));
  else EXPECT_EQ(parse.errors[0], expected);
}

// Shared by the rows that put some other command in frame 0. A dt line there has its own message
// instead, and playgames and ads are refused the other way round, in any frame but 0.
constexpr const char* kFrameZero =
    "frame 0 takes only \"set pref:<Key> <integer>\", device, playgames and ads lines (applied before the scene loads)";

// Numbers are refused when the whole word is not a plain decimal or does not fit its type.
// 99999999999999999999 is beyond 64 bits, 1e39 is above the largest float (about 3.4e38), and
// 3000000000 is above 2147483647. 1e-50 is too small for a float and would become 0, which a frame
// time may not be. Fitting the type is not enough where a target has its own range: 3e38 is a
// valid float but time:scale stops at 100. Duplicate keys are found at any depth shown here, with
// list positions in the path, as in /android/installed/0/a.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptLineRefused,
    testing::Values(
        BadLine{"x press a:C.f", "bad frame number \"x\" (expected a whole number from 0)", false},
        BadLine{"-1 quit", "bad frame number \"-1\" (expected a whole number from 0)", false},
        BadLine{"+1 quit", "bad frame number \"+1\" (expected a whole number from 0)", false},
        BadLine{"1.5 quit", "bad frame number \"1.5\" (expected a whole number from 0)", false},
        BadLine{"99999999999999999999 quit",
                "bad frame number \"99999999999999999999\" (expected a whole number from 0)", false},
        BadLine{"5", "expected a command after the frame number", false},
        BadLine{"5 jump",
                "unknown command \"jump\" (expected press, tap, key, axis, set, print, device, dialog, quit, pointer, "
                "click, screenshot, shoot, dt, keydown, keyup, take, canvas, button, look, pref, answer, adclose, "
                "viewclose, playgames or ads)",
                false},
        BadLine{"5 press", "press needs a target", false},
        BadLine{"5 press a:active", "press needs <path>:<Component>.<Operation>, got \"a:active\"", false},
        BadLine{"5 press Player", "\"Player\" is not a target", true},
        BadLine{"5 print \"Canvas/Label:Text.text", "unterminated quote", false},
        BadLine{"5 print \"a\":C.f", "expected a space after the closing quote", false},
        BadLine{"5 quit now", "unexpected \"now\" after quit", false},
        BadLine{"5 print tag:A tag:B", "unexpected \"tag:B\" after print", false},
        BadLine{"5 key", "key needs a key name", false},
        BadLine{"5 key Escape Space", "unexpected \"Space\" after key", false},
        BadLine{"5 axis Horizontal", "axis needs a value after the axis name", false},
        BadLine{"5 axis Horizontal fast", "bad axis value \"fast\" (expected a decimal number that fits a float)",
                false},
        BadLine{"5 axis Horizontal inf", "bad axis value \"inf\" (expected a decimal number that fits a float)", false},
        BadLine{"5 tap 10", "expected y of the tap", false},
        BadLine{"5 tap left 10", "bad x of the tap \"left\" (expected a decimal number that fits a float)", false},
        BadLine{"5 tap 10 nan", "bad y of the tap \"nan\" (expected a decimal number that fits a float)", false},
        BadLine{"5 tap 1e39 0", "bad x of the tap \"1e39\" (expected a decimal number that fits a float)", false},
        BadLine{"5 tap 0x10 0", "bad x of the tap \"0x10\" (expected a decimal number that fits a float)", false},
        BadLine{"5 tap 1e 0", "bad x of the tap \"1e\" (expected a decimal number that fits a float)", false},
        BadLine{"5 pointer 3 -1e39", "bad y of the pointer \"-1e39\" (expected a decimal number that fits a float)",
                false},
        BadLine{"5 pointer 0x10 1", "bad x of the pointer \"0x10\" (expected a decimal number that fits a float)",
                false},
        BadLine{"5 tap 10 20 30", "unexpected \"30\" after tap", false},
        BadLine{"5 set a:C.f", "set needs a JSON value after the target", false},
        BadLine{"5 set a:C.f   # only a comment", "set needs a JSON value after the target", false},
        BadLine{"5 set a:C.f [1,", "bad JSON value \"[1,\": ", true},
        BadLine{"5 set a:C.f hello", "bad JSON value \"hello\": ", true},
        BadLine{"5 set tag:Enemy 3", "tag:Enemy can be printed but not set", false},
        BadLine{"5 set time:elapsed 3", "time:elapsed can be printed but not set", false},
        BadLine{"5 set scene:name \"x\"", "scene:name can be printed but not set", false},
        BadLine{"5 set audio:plays 3", "audio:plays can be printed but not set", false},
        BadLine{"5 set audio:plays:FireSound 3", "audio:plays:FireSound can be printed but not set", false},
        BadLine{"5 set pref:Score \"ten\"", "pref:Score takes an integer: expected an integer, got a string", false},
        BadLine{"5 set pref:Score 3000000000",
                "pref:Score takes an integer: 3000000000 is out of range (-2147483648 to 2147483647)", false},
        BadLine{"5 set a:active 1", "a:active takes true or false, got an integer", false},
        BadLine{"5 set a:position [1, 2]", "a:position takes [x, y, z]: expected [x, y, z], got a list of 2", false},
        BadLine{"5 set time:scale -1", "time:scale takes a number from 0 to 100", false},
        BadLine{"5 set time:scale 3e38", "time:scale takes a number from 0 to 100", false},
        BadLine{"5 set audio:volume 2", "audio:volume takes a number from 0 to 1", false},
        BadLine{"0 print tag:Enemy", kFrameZero, false}, BadLine{"0 set a:active true", kFrameZero, false},
        BadLine{"0 quit", kFrameZero, false}, BadLine{"5 pointer 10", "expected y of the pointer", false},
        BadLine{"5 pointer left 3", "bad x of the pointer \"left\" (expected a decimal number that fits a float)",
                false},
        BadLine{"5 pointer 1 nan", "bad y of the pointer \"nan\" (expected a decimal number that fits a float)", false},
        BadLine{"5 pointer 1 2 3", "unexpected \"3\" after pointer", false},
        BadLine{"5 click", "click needs an object path", false},
        BadLine{"5 click A B", "unexpected \"B\" after click", false},
        BadLine{"5 screenshot", "screenshot needs a file name", false},
        BadLine{"0 click Canvas/Play", kFrameZero, false},
        BadLine{"5 device", "device needs a JSON object (a merge patch of the device profile)", false},
        BadLine{"5 device {\"network\":", "bad JSON value \"{\"network\":\": ", true},
        BadLine{"5 device [1]", "device takes a JSON object (a merge patch of the device profile), got a list", false},
        BadLine{"5 device {\"network\": {\"online\": true, \"online\": false}}",
                "device: /network/online: duplicate key \"online\"", false},
        BadLine{"5 device {\"android\": {\"installed\": [{\"a\": 1, \"a\": 2}]}}",
                "device: /android/installed/0/a: duplicate key \"a\"", false},
        BadLine{"5 dt", "dt needs a frame time in seconds", false},
        BadLine{"5 dt 0", "bad frame time \"0\" (expected seconds more than 0 that fit a float)", false},
        BadLine{"5 dt -0.02", "bad frame time \"-0.02\" (expected seconds more than 0 that fit a float)", false},
        BadLine{"5 dt 1e50", "bad frame time \"1e50\" (expected seconds more than 0 that fit a float)", false},
        BadLine{"5 dt 1e-50", "bad frame time \"1e-50\" (expected seconds more than 0 that fit a float)", false},
        BadLine{"5 dt nan", "bad frame time \"nan\" (expected seconds more than 0 that fit a float)", false},
        BadLine{"5 dt 0.02s", "bad frame time \"0.02s\" (expected seconds more than 0 that fit a float)", false},
        BadLine{"5 dt 0.02 0", "bad frame count \"0\" of dt (expected a whole number from 1, or on)", false},
        BadLine{"5 dt 0.02 -3", "bad frame count \"-3\" of dt (expected a whole number from 1, or on)", false},
        BadLine{"5 dt 0.02 3 4", "unexpected \"4\" after dt", false},
        BadLine{"0 dt 0.02", "dt needs a frame from 1 (frame 0 is the scene's load, not a frame)", false},
        BadLine{"5 dt 0.02 onward", "bad frame count \"onward\" of dt (expected a whole number from 1, or on)", false},
        BadLine{"5 keydown", "keydown needs a key name", false},
        BadLine{"5 keyup A B", "unexpected \"B\" after keyup", false},
        BadLine{"5 take", "take needs a key name", false}, BadLine{"5 button", "button needs an object path", false},
        BadLine{"5 canvas 1280", "expected height of the canvas", false},
        BadLine{"5 canvas 0 720", "canvas takes a width and a height of at least 1", false},
        BadLine{"5 look 1.5", "expected Mouse Y of look", false},
        BadLine{"5 look 1 x", "bad Mouse Y of look \"x\" (expected a decimal number that fits a float)", false},
        BadLine{"5 pref", "pref needs a saved key's name", false},
        BadLine{"5 pref L1", "pref needs an integer after the key", false},
        BadLine{"5 pref L1 1.5", "bad value \"1.5\" of pref (expected an integer that fits 32 bits)", false},
        BadLine{"5 pref L1 4294967296", "bad value \"4294967296\" of pref (expected an integer that fits 32 bits)",
                false},
        BadLine{"5 answer maybe", "answer takes yes, no or cancel (the answer to the dialog on screen)", false},
        BadLine{"5 adclose now", "unexpected \"now\" after adclose", false},
        BadLine{"5 viewclose 1", "unexpected \"1\" after viewclose", false},
        BadLine{"0 ads go", "ads takes stay (full-screen ads stay up until an adclose line)", false},
        BadLine{"5 ads stay", "ads is a line of frame 0 (the start of the run)", false},
        BadLine{"5 playgames {}", "playgames is a line of frame 0 (the start of the run)", false},
        BadLine{"0 playgames [1]",
                "playgames takes {\"scores\": {id: score}, \"achievements\": {id: percent}, \"pending\": [...]}: got a "
                "list",
                false},
        BadLine{"0 playgames {", "bad JSON value \"{\": ", true}, BadLine{"0 keydown A", kFrameZero, false},
        BadLine{"0 answer yes", kFrameZero, false}));

// Which frame a script's dt lines give which time: a run of frames, a line that ends an
// earlier one's run, and frames no line covers.
TEST(ScriptFrameTimes, GivesEachFrameItsLinesTime) {
  // Without a count a dt line covers one frame, so 0.5 holds for frame 2 and frame 3 has no time.
  // The 0.25 line asks for frames 4 to 6, but the line at 5 takes over and covers 5 and 6. The
  // 0.03 line runs from 12 until the line at 15 ends it. That last line covers 15 alone, and frame
  // 16 is empty again: an "on" that was cut off does not resume.
  ScriptParse parse =
      ParseScript("2 dt 0.5\n4 dt 0.25 3\n5 dt 0.125 2\n10 dt 0.0166667 1\n12 dt 0.03 on\n15 dt 0.04\n", "s.scenario");
  ASSERT_TRUE(parse.ok()) << parse.errors[0];
  // Answers per frame with an optional, where nullopt means that the script gives that frame no
  // time of its own.
  ScriptFrameTimes times(parse.script);
  // "on" holds to the next dt line.
  const std::vector<std::optional<float>> expected = {
      std::nullopt, 0.5f,       std::nullopt, 0.25f, 0.125f, 0.125f, std::nullopt, std::nullopt,
      std::nullopt, 0.0166667f, std::nullopt, 0.03f, 0.03f,  0.03f,  0.04f,        std::nullopt};
  // Index 0 stands for frame 1, because frame 0 is the scene's load and takes no dt line.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(times.For(static_cast<int64_t>(i) + 1), expected[i]) << "frame " << i + 1;
}

// Device is one of the commands allowed in frame 0, so the first line here must pass where a print
// or a quit would be refused.
TEST(ScriptParse, DeviceLinesKeepTheirPatchAndMayComeBeforeTheSceneLoads) {
  ScriptParse parse = ParseScript("0 device {\"network\": {\"online\": false}}\n4 device {\"network\": null}\n", "s");
  ASSERT_TRUE(parse.ok()) << parse.errors[0];
  ASSERT_EQ(parse.script.lines.size(), 2u);
  EXPECT_EQ(parse.script.lines[0].command, ScriptCommand::Device);
  EXPECT_EQ(parse.script.lines[0].frame, 0);
  // The line holds the patch as written, not a profile with the patch applied.
  EXPECT_EQ(parse.script.lines[0].value, Value(Value::Object{{"network", Value(Value::Object{{"online", false}})}}));
  // In a JSON merge patch a null means "remove this member", so the key has to survive parsing
  // with a null value; dropping it would turn the line into a patch that changes nothing.
  EXPECT_EQ(parse.script.lines[1].value, Value(Value::Object{{"network", Value()}}));
}

// Parsing accepts click and screenshot lines even though a headless run refuses them;
// firstWindowedLine() is how a caller can find the line to report.
TEST(ScriptParse, ReadsThePointerAndTheWindowedCommands) {
  ScriptParse parse =
      ParseScript("1 pointer 640 360.5\n2 click \"Canvas/Play Button\"\n3 screenshot shots/menu.png\n", "s");
  ASSERT_TRUE(parse.ok()) << parse.errors.front();
  ASSERT_EQ(parse.script.lines.size(), 3u);
  const auto& l = parse.script.lines;
  EXPECT_EQ(l[0].command, ScriptCommand::Pointer);
  EXPECT_EQ(l[0].x, 640.0f);
  EXPECT_EQ(l[0].y, 360.5f);
  EXPECT_EQ(l[1].command, ScriptCommand::Click);
  // Click and screenshot keep their argument in name, not in target, and the quotes are gone.
  EXPECT_EQ(l[1].name, "Canvas/Play Button");
  EXPECT_EQ(l[2].command, ScriptCommand::Screenshot);
  EXPECT_EQ(l[2].name, "shots/menu.png");
  // Compares addresses: the result points into the script's own lines, so it is good only as long
  // as that script lives and its lines are not moved.
  EXPECT_EQ(parse.script.firstWindowedLine(), &l[1]);
  // The script here is a temporary, which is fine because the pointer is only compared with
  // nullptr and never followed.
  EXPECT_EQ(ParseScript("1 pointer 0 0\n", "s").script.firstWindowedLine(), nullptr) << "the pointer needs no window";
}

TEST(ScriptParse, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
  // Six lines go in and two come out. The first starts with #! and counts as a comment, and the
  // fifth holds only spaces.
  ScriptParse parse = ParseScript("#! --scene Demo --frames 3\n\n# a note\n1 print scene:name\n   \n3 quit\n", "s");
  ASSERT_TRUE(parse.ok());
  ASSERT_EQ(parse.script.lines.size(), 2u);
  EXPECT_EQ(parse.script.lines[0].line, 4);
  EXPECT_EQ(parse.script.lines[1].line, 6);
  EXPECT_TRUE(parse.script.hasQuit());
}

TEST(ScriptParse, ReportsEveryBadLineAtOnce) {
  ScriptParse parse = ParseScript("1 print scene:name\n3 print tag:A\n2 quit\nnope\n4 fly\n4 quit\n", "run.scenario");
  EXPECT_THAT(
      parse.errors,
      testing::ElementsAre("run.scenario:3: frame 2 comes after frame 3: lines must be in frame order",
                           "run.scenario:4: bad frame number \"nope\" (expected a whole number from 0)",
                           "run.scenario:5: unknown command \"fly\" (expected press, tap, key, axis, "
                           "set, print, device, dialog, quit, pointer, click, screenshot, shoot, dt, keydown, keyup, "
                           "take, canvas, button, look, pref, answer, adclose, viewclose, playgames or ads)"));
}

TEST(ScriptParse, ATapKeepsItsPointOnTheCanvas) {
  // The parser sets no bounds on the point, so a negative y passes. Both numbers are exact in
  // binary, which lets the checks below compare floats for equality.
  ScriptParse parse = ParseScript("2 tap 240.5 -3\n", "s");
  ASSERT_TRUE(parse.ok());
  EXPECT_EQ(parse.script.lines[0].x, 240.5f);
  EXPECT_EQ(parse.script.lines[0].y, -3.0f);
}

TEST(ScriptParse, AllowsSeveralLinesForOneFrameAndPrefsBeforeTheLoad) {
  // Frames may repeat but not go back. Both prefs are set in frame 0, ahead of the scene's load,
  // and printed in frame 1.
  ScriptParse parse = ParseScript("0 set pref:L1 1\n0 set pref:Score 5\n1 print pref:L1\n1 print pref:Score\n", "s");
  ASSERT_TRUE(parse.ok());
  EXPECT_EQ(parse.script.lines.size(), 4u);
  // A script without a quit line is still valid here; it is the runner that refuses one when no
  // frame count is given either.
  EXPECT_FALSE(parse.script.hasQuit());
}

// Having nothing to do is not a parse error, so ok() alone does not tell a caller that there are
// lines to run.
TEST(ScriptParse, EmptyTextIsAnEmptyScript) {
  ScriptParse parse = ParseScript("", "s");
  EXPECT_TRUE(parse.ok());
  EXPECT_TRUE(parse.script.lines.empty());
}

TEST(LoadScript, UnreadableFileIsOneError) {
  // A file that cannot be read is reported through the same error list as a bad line, with the
  // path but no line number, so callers need one check for both.
  ScriptParse parse = LoadScript("/nonexistent/run.scenario");
  EXPECT_THAT(parse.errors, testing::ElementsAre("/nonexistent/run.scenario: cannot read the script file"));
}

}  // namespace
}  // namespace rl
