/*
 * Turns the text of a scenario script or a recorded replay into checked commands in frame order,
 * with a message for each line it refuses. LoadScript reads the file within a size limit and
 * passes the text to ParseScript, which cuts it into lines, drops comments and gives each
 * remaining line to its own LineParser. The parser eats the line from the front, token by token,
 * and fills one ScriptLine, which joins the script only if the whole line was good.
 * ScriptFrameTimes then answers how long a frame lasts from the dt lines; it points into the
 * parsed Script, so that must outlive it unchanged.
 */
#include "app/headless/Script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "app/headless/Replay.h"
#include "platform/data/FileText.h"
#include "platform/data/Json.h"
#include "platform/data/Registry.h"
#include "platform/services/DeviceProfile.h"

namespace rl {
namespace {

// The carriage return counts as space because ParseScript splits at the line feed alone: a file
// with CRLF line ends would otherwise leave one on the last word of each line.
constexpr std::string_view kSpace = " \t\r";
constexpr double kMaxTimeScale = 100.0;

// Works on a view, so the result is valid only as long as the text behind it. Once a first
// non-space character is found a last one must exist too, so the second search needs no check: "
// a b " gives first 2, last 4 and so 3 characters, "a b".
std::string_view Trim(std::string_view s) {
  size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The line without its comment; false when a quote is left open.
bool StripComment(std::string_view line, std::string_view& out) {
  // The quote state decides whether a # starts a comment: in `5 click "Door #2"` it belongs to the
  // path.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // Steps over the escaped character, so that \" does not close the text. A backslash outside
    // quotes is an ordinary character. One that ends the line leaves the quote open, and the line
    // is refused.
    if (quoted && c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      out = line.substr(0, i);
      return true;
    }
  }
  out = line;
  return !quoted;
}

// Reads one word or one double-quoted text (with \" and \\ escapes) from the front of `rest`.
bool NextToken(std::string_view& rest, std::string& token, std::string& error) {
  // False has two meanings, told apart by `error`: still empty when the text simply ran out,
  // filled when a quoted text is malformed. An empty quoted text ("") is a success with an empty
  // token, which is why callers that need a name also test for an empty one.
  rest = Trim(rest);
  token.clear();
  if (rest.empty()) return false;
  if (rest[0] != '"') {
    size_t end = rest.find_first_of(kSpace);
    token = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return true;
  }
  for (size_t i = 1; i < rest.size(); ++i) {
    char c = rest[i];
    // Whatever follows the backslash is taken as it stands, so there are no escapes for control
    // characters: \n gives the letter n.
    if (c == '\\' && i + 1 < rest.size()) {
      token += rest[++i];
    } else if (c == '"') {
      // The text after the closing quote must be a space or nothing, so `"a"b` is an error rather
      // than two tokens run together.
      rest = rest.substr(i + 1);
      if (!rest.empty() && kSpace.find(rest[0]) == std::string_view::npos) {
        error = "expected a space after the closing quote";
        return false;
      }
      return true;
    } else {
      token += c;
    }
  }
  error = "unterminated quote";
  return false;
}

// A decimal number as people write it: digits with an optional sign, point and exponent (no hex,
// no "inf" or "nan", which strtod would also take).
bool IsDecimal(std::string_view word) {
  // Walks the word once with `i` and accepts it only if the walk ends exactly at its end. For
  // "-.5e3" the sign is passed, the digits before and after the point count 0 + 1, and the
  // exponent has one digit, so it is a number.
  size_t i = 0;
  // Moves `i` past a run of digits and returns how many there were, so the caller can tell a
  // missing part from a present one.
  auto digits = [&] {
    size_t from = i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
    return i - from;
  };
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < word.size() && word[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Digits may stand on either side of the point ("5." and ".5" both pass), but a lone sign or
  // point has none and is refused.
  if (mantissa == 0) return false;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == word.size();
}

// Only the text of the unknown-command message; the commands themselves are matched in
// ParseCommand, so a new one has to be added in both places.
const char* CommandList() {
  return "press, tap, key, axis, set, print, device, dialog, quit, pointer, click, screenshot, shoot, dt, keydown, "
         "keyup, "
         "take, canvas, button, look, pref, answer, adclose, viewclose, playgames or ads";
}

// Used once for one line. `rest_` is what is still unread and shrinks with each token, so the
// order of the reads is the order of the words in the line. When Parse fails, `out_` may be partly
// filled and must be dropped.
class LineParser {
 public:
  LineParser(std::string_view text, ScriptLine& out) : rest_(text), out_(out) {}

  // Fills the line from "<frame> <command> ..."; false with the reason in `error`.
  bool Parse(std::string& error) {
    std::string word;
    if (!NextToken(rest_, word, error)) return Fail(error, "expected a frame number");
    if (!ParseFrame(word, error)) return false;
    if (!NextToken(rest_, word, error)) return Fail(error, "expected a command after the frame number");
    if (!ParseCommand(word, error)) return false;
    // Judged after the command is parsed, since for set it depends on the target's kind. The
    // recorded pref command is not among these: a saved key at frame 0 has to be written as "set
    // pref:<Key> <integer>".
    const bool beforeLoad = (out_.command == ScriptCommand::Set && out_.target.kind == Target::Kind::Pref) ||
                            out_.command == ScriptCommand::Device || out_.command == ScriptCommand::PlayGames ||
                            out_.command == ScriptCommand::Ads;
    if (out_.frame == 0 && !beforeLoad && out_.command != ScriptCommand::FrameTime)
      return Fail(
          error,
          "frame 0 takes only \"set pref:<Key> <integer>\", device, playgames and ads lines (applied before the "
          "scene loads)");
    // The reverse rule: these two describe the state a run starts from, so a later frame cannot
    // carry them. Device lines and pref targets are not held to this.
    if (out_.frame != 0 && (out_.command == ScriptCommand::PlayGames || out_.command == ScriptCommand::Ads))
      return Fail(error, fmt::format("{} is a line of frame 0 (the start of the run)",
                                     out_.command == ScriptCommand::Ads ? "ads" : "playgames"));
    return true;
  }

 private:
  // Keeps a message that is already there, because the inner one is more exact: for `5 key "ab"c`
  // NextToken reports the missing space after the quote, and "key needs a key name" is dropped.
  // The result is false in each case, so callers can return it directly.
  static bool Fail(std::string& error, std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }

  bool ParseFrame(const std::string& word, std::string& error) {
    const char* first = word.data();
    const char* last = first + word.size();
    auto [ptr, ec] = std::from_chars(first, last, out_.frame);
    // The whole word must be consumed, which refuses "12x" and "1.5". The test for a minus also
    // catches "-0", which from_chars would read as 0.
    if (ec != std::errc() || ptr != last || word[0] == '-' || word[0] == '+')
      return Fail(error, "bad frame number \"" + word + "\" (expected a whole number from 0)");
    return true;
  }

  // The chosen branch sets the command and reads its arguments from `rest_`. Most finish with
  // ExpectEnd, so that a stray word is an error instead of being ignored; set, device and
  // playgames hand the whole remainder to the JSON parser instead.
  bool ParseCommand(const std::string& word, std::string& error) {
    if (word == "press") return ParsePress(error);
    if (word == "tap") return ParseTap(error);
    if (word == "key") return ParseKey(error);
    if (word == "axis") return ParseAxis(error);
    if (word == "set") return ParseSet(error);
    if (word == "print") return ParsePrint(error);
    if (word == "device") return ParseDevice(error);
    if (word == "dialog") return ParseDialog(ScriptCommand::Dialog, "dialog", error);
    if (word == "pointer") return ParsePointer(error);
    if (word == "click") return ParseWord(ScriptCommand::Click, "click", "an object path", error);
    if (word == "screenshot") return ParseWord(ScriptCommand::Screenshot, "screenshot", "a file name", error);
    if (word == "shoot") return ParseWord(ScriptCommand::Shoot, "shoot", "an object path", error);
    if (word == "dt") return ParseFrameTime(error);
    if (word == "keydown") return ParseWord(ScriptCommand::KeyDown, "keydown", "a key name", error);
    if (word == "keyup") return ParseWord(ScriptCommand::KeyUp, "keyup", "a key name", error);
    if (word == "take") return ParseWord(ScriptCommand::Take, "take", "a key name", error);
    if (word == "button") return ParseWord(ScriptCommand::ButtonPress, "button", "an object path", error);
    if (word == "canvas") {
      // Width and height travel in `x` and `y`, the fields that tap and pointer use for a point.
      out_.command = ScriptCommand::Canvas;
      if (!ReadNumber("width of the canvas", out_.x, error) || !ReadNumber("height of the canvas", out_.y, error))
        return false;
      if (!(out_.x >= 1.0f && out_.y >= 1.0f)) return Fail(error, "canvas takes a width and a height of at least 1");
      return ExpectEnd("canvas", error);
    }
    if (word == "look") {
      out_.command = ScriptCommand::Look;
      if (!ReadNumber("Mouse X of look", out_.x, error) || !ReadNumber("Mouse Y of look", out_.y, error)) return false;
      return ExpectEnd("look", error);
    }
    if (word == "pref") return ParsePref(error);
    if (word == "answer") return ParseDialog(ScriptCommand::Answer, "answer", error);
    if (word == "adclose") {
      out_.command = ScriptCommand::AdClose;
      return ExpectEnd("adclose", error);
    }
    if (word == "viewclose") {
      out_.command = ScriptCommand::ViewClose;
      return ExpectEnd("viewclose", error);
    }
    if (word == "playgames") return ParsePlayGames(error);
    if (word == "ads") {
      out_.command = ScriptCommand::Ads;
      if (!NextToken(rest_, out_.name, error) || out_.name != "stay")
        return Fail(error, "ads takes stay (full-screen ads stay up until an adclose line)");
      return ExpectEnd("ads", error);
    }
    if (word == "quit") {
      out_.command = ScriptCommand::Quit;
      return ExpectEnd("quit", error);
    }
    return Fail(error, fmt::format("unknown command \"{}\" (expected {})", word, CommandList()));
  }

  bool ReadTarget(const char* command, std::string& error) {
    std::string word;
    if (!NextToken(rest_, word, error)) return Fail(error, fmt::format("{} needs a target", command));
    std::optional<Target> t = ParseTarget(word, error);
    if (!t) return false;
    out_.target = std::move(*t);
    return true;
  }

  // A comment is already gone by now, so anything but space left here is an extra argument.
  bool ExpectEnd(const char* command, std::string& error) {
    rest_ = Trim(rest_);
    if (!rest_.empty()) return Fail(error, fmt::format("unexpected \"{}\" after {}", rest_, command));
    return true;
  }

  bool ParsePress(std::string& error) {
    out_.command = ScriptCommand::Press;
    if (!ReadTarget("press", error)) return false;
    // Only a Member target names something on a component; the other kinds, such as a saved key or
    // the time scale, have no operation to invoke.
    if (out_.target.kind != Target::Kind::Member)
      return Fail(error, "press needs <path>:<Component>.<Operation>, got \"" + out_.target.text + "\"");
    return ExpectEnd("press", error);
  }

  bool ParseKey(std::string& error) {
    out_.command = ScriptCommand::Key;
    if (!NextToken(rest_, out_.name, error) || out_.name.empty()) return Fail(error, "key needs a key name");
    return ExpectEnd("key", error);
  }

  // A decimal number that fits a float as the next token; `what` names it in messages.
  bool ReadNumber(const char* what, float& out, std::string& error) {
    std::string word;
    if (!NextToken(rest_, word, error)) return Fail(error, fmt::format("expected {}", what));
    // NAN stands for a word that is not a decimal, so one finite check refuses both that and an
    // overflow such as 1e999, which strtod turns into infinity. The limit then catches 1e39,
    // finite as a double but too large for the float it is cast to.
    const double v = IsDecimal(word) ? std::strtod(word.c_str(), nullptr) : NAN;
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
      return Fail(error, fmt::format("bad {} \"{}\" (expected a decimal number that fits a float)", what, word));
    out = static_cast<float>(v);
    return true;
  }

  bool ParseTap(std::string& error) {
    out_.command = ScriptCommand::Tap;
    if (!ReadNumber("x of the tap", out_.x, error) || !ReadNumber("y of the tap", out_.y, error)) return false;
    return ExpectEnd("tap", error);
  }

  bool ParseAxis(std::string& error) {
    out_.command = ScriptCommand::Axis;
    if (!NextToken(rest_, out_.name, error) || out_.name.empty()) return Fail(error, "axis needs an axis name");
    // Asked before ReadNumber so that a missing value is reported in terms of the axis command.
    if (Trim(rest_).empty()) return Fail(error, "axis needs a value after the axis name");
    if (!ReadNumber("axis value", out_.number, error)) return false;
    return ExpectEnd("axis", error);
  }

  bool ParsePointer(std::string& error) {
    out_.command = ScriptCommand::Pointer;
    if (!ReadNumber("x of the pointer", out_.x, error) || !ReadNumber("y of the pointer", out_.y, error)) return false;
    return ExpectEnd("pointer", error);
  }

  // A command with one word or quoted text: click <path>, screenshot <file>.
  bool ParseWord(ScriptCommand command, const char* name, const char* what, std::string& error) {
    // Quoting lets the word hold spaces or a #: `5 click "Menu/Door #2"` stores Menu/Door #2
    // without the quotes.
    out_.command = command;
    if (!NextToken(rest_, out_.name, error) || out_.name.empty())
      return Fail(error, fmt::format("{} needs {}", name, what));
    return ExpectEnd(name, error);
  }

  // "dt <seconds> [<frames>|on]": the frame (and the frames after it, <frames> in all, or all of
  // them up to a later dt line) lasts that long.
  bool ParseFrameTime(std::string& error) {
    out_.command = ScriptCommand::FrameTime;
    std::string word;
    if (!NextToken(rest_, word, error)) return Fail(error, "dt needs a frame time in seconds");
    char* end = nullptr;
    // Read as a float directly, so that a time written in its shortest form comes back exact.
    const float v = IsDecimal(word) ? std::strtof(word.c_str(), &end) : NAN;
    // A time too small for a float, such as 1e-60, reads as 0 and fails the last test. For a word
    // that is not a decimal `end` stays null and `v` is NAN, so it is refused as well.
    if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(v) || !(v > 0.0f))
      return Fail(error, fmt::format("bad frame time \"{}\" (expected seconds more than 0 that fit a float)", word));
    out_.seconds = v;
    // With no further word and no error, `count` keeps its default of 1 and the time holds for
    // this frame alone. An error here means a malformed quoted text, not a missing count.
    const bool more = NextToken(rest_, word, error);
    if (!more && !error.empty()) return false;
    if (more && word == "on") {
      out_.count = std::numeric_limits<int64_t>::max();  // until a later dt line
    } else if (more) {
      const char* first = word.data();
      const char* last = first + word.size();
      auto [ptr, ec] = std::from_chars(first, last, out_.count);
      if (ec != std::errc() || ptr != last || out_.count < 1)
        return Fail(error, fmt::format("bad frame count \"{}\" of dt (expected a whole number from 1, or on)", word));
    }
    // Refused here with a reason of dt's own; the general frame 0 check in Parse lets dt lines by.
    if (out_.frame == 0) return Fail(error, "dt needs a frame from 1 (frame 0 is the scene's load, not a frame)");
    return ExpectEnd("dt", error);
  }

  bool ParsePrint(std::string& error) {
    out_.command = ScriptCommand::Print;
    if (!ReadTarget("print", error)) return false;
    return ExpectEnd("print", error);
  }

  bool ParseSet(std::string& error) {
    out_.command = ScriptCommand::Set;
    if (!ReadTarget("set", error)) return false;
    // Tested before the JSON is read, so a target that cannot be written is named as the problem
    // even when its value is bad too.
    if (!out_.target.writable()) return Fail(error, out_.target.text + " can be printed but not set");
    // The value is the rest of the line, not a token, because NextToken would cut [1, 2, 3] at its
    // first space.
    std::string_view json = Trim(rest_);
    if (json.empty()) return Fail(error, "set needs a JSON value after the target");
    std::string jsonError;
    std::optional<Value> v = ParseJson(json, &jsonError);
    if (!v) return Fail(error, fmt::format("bad JSON value \"{}\": {}", json, jsonError));
    out_.value = std::move(*v);
    return CheckValue(error);
  }

  bool ParseDialog(ScriptCommand command, const char* name, std::string& error) {
    // Shared by dialog and answer, which take the same words and differ only in the command
    // stored; IsRecordedInput later keeps the two apart.
    out_.command = command;
    if (!NextToken(rest_, out_.name, error) || (out_.name != "yes" && out_.name != "no" && out_.name != "cancel"))
      return Fail(error, fmt::format("{} takes yes, no or cancel (the answer to the dialog on screen)", name));
    return ExpectEnd(name, error);
  }

  // "pref <Key> <integer>": a saved key the window's own screens wrote (a setting).
  bool ParsePref(std::string& error) {
    out_.command = ScriptCommand::Pref;
    if (!NextToken(rest_, out_.name, error) || out_.name.empty()) return Fail(error, "pref needs a saved key's name");
    std::string word;
    if (!NextToken(rest_, word, error)) return Fail(error, "pref needs an integer after the key");
    int32_t v = 0;
    // Reading straight into 32 bits makes the range check: 2147483648 is one too many and comes
    // back as an error instead of wrapping. A leading plus is not accepted.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size())
      return Fail(error, fmt::format("bad value \"{}\" of pref (expected an integer that fits 32 bits)", word));
    out_.value = Value(static_cast<int64_t>(v));
    return ExpectEnd("pref", error);
  }

  bool ParsePlayGames(std::string& error) {
    out_.command = ScriptCommand::PlayGames;
    std::string_view json = Trim(rest_);
    std::string jsonError;
    std::optional<Value> v = ParseJson(json, &jsonError);
    if (!v) return Fail(error, fmt::format("bad JSON value \"{}\": {}", json, jsonError));
    // Checking the store's shape here means a bad one is reported with its file and line, before
    // any run begins.
    if (!CheckPlayGamesValue(*v, jsonError)) return Fail(error, jsonError);
    out_.value = std::move(*v);
    return true;
  }

  // The patch is checked against the device profile before the run starts (it needs the profile).
  bool ParseDevice(std::string& error) {
    out_.command = ScriptCommand::Device;
    std::string_view json = Trim(rest_);
    if (json.empty()) return Fail(error, "device needs a JSON object (a merge patch of the device profile)");
    // Held to the rules of a device file: its size limit and no key twice in one object.
    if (json.size() > kMaxDeviceProfileBytes)
      return Fail(error, fmt::format("device: the patch is larger than {} bytes, the limit of a device profile",
                                     kMaxDeviceProfileBytes));
    std::string jsonError;
    std::optional<Value> v = ParseJson(json, &jsonError);
    if (!v) return Fail(error, fmt::format("bad JSON value \"{}\": {}", json, jsonError));
    // Under merge patch rules a patch that is not an object replaces the whole document, where an
    // object changes only the members it names.
    if (!v->isObject())
      return Fail(error, fmt::format("device takes a JSON object (a merge patch of the device profile), got {}",
                                     v->kindName()));
    if (std::optional<std::string> duplicate = FindDuplicateKey(*v)) return Fail(error, "device: " + *duplicate);
    out_.value = std::move(*v);
    return true;
  }

  // Values of the world's own targets are checked now; field values when their frame comes.
  bool CheckValue(std::string& error) {
    // Runs after the target and value are both stored, since the target's kind decides which
    // values are allowed. Only the pref case rewrites the value; the others leave it as parsed.
    const Target& t = out_.target;
    const Value& v = out_.value;
    std::string why;
    switch (t.kind) {
      case Target::Kind::Pref: {
        int64_t i;
        if (!field::ReadInt(v, INT32_MIN, INT32_MAX, i, why)) return Fail(error, t.text + " takes an integer: " + why);
        out_.value = Value(i);  // 3.0 is read as 3: the player reads it back as an integer
        return true;
      }
      case Target::Kind::Active:
      case Target::Kind::ActiveSelf:
        if (!v.isBool()) return Fail(error, fmt::format("{} takes true or false, got {}", t.text, v.kindName()));
        return true;
      case Target::Kind::Position: {
        // Read only to prove that the value has the right shape; the line keeps the JSON value,
        // not this vector.
        Vec3 p;
        if (!field::ReadVec3(v, p, why)) return Fail(error, t.text + " takes [x, y, z]: " + why);
        return true;
      }
      case Target::Kind::TimeScale: {
        // The range test is written as a negated "inside", so a NaN, which fails both comparisons,
        // is refused too. `why` is added to the message only when the read itself gave a reason,
        // not when a proper number lies outside the range.
        double scale;
        // Beyond 100 a frame's game time outruns what the game's motion and timers can follow.
        if (!field::ReadNumber(v, scale, why) || !(scale >= 0.0 && scale <= kMaxTimeScale))
          return Fail(error, fmt::format("time:scale takes a number from 0 to {}", kMaxTimeScale) +
                                 (why.empty() ? std::string() : ": " + why));
        return true;
      }
      case Target::Kind::AudioVolume:
        // Negated for the same reason as the time scale: a comparison with NaN is false, and so
        // counts as out of range.
        if (!v.isNumber() || !(v.asDouble() >= 0.0 && v.asDouble() <= 1.0))
          return Fail(error, "audio:volume takes a number from 0 to 1");
        return true;
      default: return true;
    }
  }

  std::string_view rest_;
  ScriptLine& out_;
};

}  // namespace

// A command not listed here counts as a script's own line, so a new kind of line that recordings
// write for the frontend's part must be added.
bool IsRecordedInput(ScriptCommand command) {
  switch (command) {
    case ScriptCommand::FrameTime:
    case ScriptCommand::KeyDown:
    case ScriptCommand::KeyUp:
    case ScriptCommand::Take:
    case ScriptCommand::Canvas:
    case ScriptCommand::ButtonPress:
    case ScriptCommand::Look:
    case ScriptCommand::Pref:
    case ScriptCommand::Answer:
    case ScriptCommand::AdClose:
    case ScriptCommand::ViewClose:
    case ScriptCommand::PlayGames:
    case ScriptCommand::Ads: return true;
    default: return false;
  }
}

// Looks at the whole script, whatever the frame of the quit line.
bool Script::hasQuit() const {
  for (const ScriptLine& l : lines)
    if (l.command == ScriptCommand::Quit) return true;
  return false;
}

// First in file order, which is also the earliest frame. The pointer goes into `lines` and is good
// only until that vector changes.
const ScriptLine* Script::firstWindowedLine() const {
  for (const ScriptLine& l : lines)
    if (l.command == ScriptCommand::Click || l.command == ScriptCommand::Screenshot) return &l;
  return nullptr;
}

// Stores addresses of the script's own lines, so adding to or moving them afterwards would leave
// these dangling. The frame order that ParseScript enforces is what lets For walk them with a
// single index.
ScriptFrameTimes::ScriptFrameTimes(const Script& script) {
  for (const ScriptLine& l : script.lines)
    if (l.command == ScriptCommand::FrameTime) lines_.push_back(&l);
}

// Moves forward only; asking for an earlier frame again would be answered from a later line. With
// "1 dt 0.02 on" and "5 dt 0.1 2", frames 1 to 4 get 0.02, frames 5 and 6 get 0.1, and frame 7
// gets none, since the earlier line does not resume. Of two dt lines for one frame, the later in
// the file wins.
std::optional<float> ScriptFrameTimes::For(int64_t frame) {
  // The latest line at or before the frame holds, while its frames last: a later dt line ends
  // an earlier one's run.
  while (next_ < lines_.size() && lines_[next_]->frame <= frame) current_ = lines_[next_++];
  // Subtracts instead of computing the end frame, because "on" stores the largest int64_t as its
  // count and adding a frame to that would overflow.
  if (current_ && frame - current_->frame < current_->count) return current_->seconds;
  return std::nullopt;
}

// A bad line adds a message and the loop goes on, so one pass reports them all. The script still
// holds the good lines then, so a caller has to look at ok() before playing it.
ScriptParse ParseScript(std::string_view text, std::string file) {
  ScriptParse result;
  result.script.file = std::move(file);
  int64_t lastFrame = 0;
  int lineNumber = 0;
  while (!text.empty() || lineNumber == 0) {
    size_t newline = text.find('\n');
    std::string_view raw = text.substr(0, newline);
    // The last line needs its own case: npos + 1 wraps to 0, and the same text would come round
    // again without end.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;

    // Captures `lineNumber` by reference and is made anew each round, so a message names the line
    // being read now.
    auto report = [&](const std::string& message) {
      result.errors.push_back(fmt::format("{}:{}: {}", result.script.file, lineNumber, message));
    };
    std::string_view body;
    if (!StripComment(raw, body)) {
      report("unterminated quote");
      continue;
    }
    // Blank lines and lines with only a comment are passed over, but they have been counted, so
    // later messages still match the file.
    if (Trim(body).empty()) continue;
    ScriptLine line;
    line.line = lineNumber;
    // A copy, because `body` is a view into the caller's text and the script may live longer than
    // that.
    line.text = std::string(Trim(body));
    std::string error;
    bool ok = LineParser(body, line).Parse(error);
    if (!ok) {
      report(error);
      continue;
    }
    // Equal frames are fine and keep their file order. A refused line does not move `lastFrame`:
    // for frames 5, 3, 6 only the 3 is reported, and 6 is compared with 5.
    if (line.frame < lastFrame) {
      report(fmt::format("frame {} comes after frame {}: lines must be in frame order", line.frame, lastFrame));
      continue;
    }
    lastFrame = line.frame;
    result.script.lines.push_back(std::move(line));
  }
  return result;
}

ScriptParse LoadScript(const std::string& path, bool replay) {
  std::string text;
  const size_t limit = replay ? kMaxReplayBytes : kMaxScriptBytes;
  const FileTextStatus read = ReadFileText(path, limit, text);
  if (read != FileTextStatus::Ok) {
    // Failure to read takes the same form as a parse error, so callers have a single place to
    // look. These messages carry the path but no line number.
    ScriptParse result;
    result.script.file = path;
    result.errors.push_back(read == FileTextStatus::TooLarge
                                ? fmt::format("{}: the {} is larger than {}, the limit of a {}", path,
                                              replay ? "replay" : "script", DescribeBytes(limit),
                                              replay ? "replay" : "script")
                                : path + ": cannot read the script file");
    return result;
  }
  // Cuts after the last line break, so "3 keydown A\n4 ke" becomes "3 keydown A\n". The torn end
  // cannot be left to the parser, since a shortened number or name may still read as a valid line
  // with another meaning. A text with no line break is emptied; one that ends with a break loses
  // nothing.
  if (replay) text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  return ParseScript(text, path);
}

}  // namespace rl
