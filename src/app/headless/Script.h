#pragma once
// A scenario script: one command a line, "<frame> <command> ...", applied by the headless runner
// at the frames it names (see docs/scenario-format.md).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/Target.h"
#include "platform/data/Value.h"

namespace rl {

// Click and Screenshot act through the frontend (ScriptFrontend in Frontend.h). KeyDown to
// ViewClose are what a recording writes of a frame (docs/replays.md); PlayGames and Ads are
// frame-0 lines of the start it writes.
enum class ScriptCommand {
  Press,
  Tap,
  Key,
  Axis,
  Set,
  Print,
  Quit,
  Device,
  Dialog,
  Pointer,
  Click,
  Screenshot,
  Shoot,
  FrameTime,
  KeyDown,
  KeyUp,
  Take,
  Canvas,
  ButtonPress,
  Pref,
  Answer,
  AdClose,
  ViewClose,
  PlayGames,
  Ads,
  Look
};

// The lines a recording writes of the frontend's part of a frame: they only feed what the
// frontend fed, without the physics update that a script's own lines get.
bool IsRecordedInput(ScriptCommand command);

struct ScriptLine {
  int64_t frame = 0;  // 1 is the first frame after the scene has loaded; 0 only for "set pref:", device,
                      // playgames and ads
  int line = 0;       // in the script file, from 1
  ScriptCommand command = ScriptCommand::Quit;
  Target target;       // press, set, print
  std::string name;    // key: key name; axis: axis name; click: object path; screenshot: file;
                       // dialog, answer: yes, no or cancel; keydown, keyup, take: key name;
                       // button: object path; pref: the saved key
  float number = 0;    // axis: the value
  float x = 0, y = 0;  // tap, pointer: the point on the reference canvas; look: the mouse's two axes
  float seconds = 0;   // dt: the frame time
  int64_t count = 1;   // dt: the frames from this one that last `seconds`
  Value value;         // set, pref: the value to write; device: the merge patch; playgames: the store
  std::string text;    // the line as written, without its comment (a recording copies it)
};

struct Script {
  std::string file;               // as given, for messages
  std::vector<ScriptLine> lines;  // in file order, frames non-decreasing

  bool hasQuit() const;
  // The first line that only a windowed run can play (click, screenshot); null when none.
  const ScriptLine* firstWindowedLine() const;
};

// The frame times of a script's dt lines: which frame lasts how long, when a line says so.
class ScriptFrameTimes {
 public:
  explicit ScriptFrameTimes(const Script& script);
  // The time of `frame` (from 1), or none where no dt line covers it; frames asked in order.
  std::optional<float> For(int64_t frame);

 private:
  std::vector<const ScriptLine*> lines_;  // the dt lines, in frame order
  size_t next_ = 0;
  const ScriptLine* current_ = nullptr;
};

struct ScriptParse {
  Script script;
  std::vector<std::string> errors;  // "<file>:<line>: <message>", every bad line
  bool ok() const { return errors.empty(); }
};

// Parses the whole text; every line that cannot be read is reported, none is skipped silently.
ScriptParse ParseScript(std::string_view text, std::string file);
// Reads and parses a script file; an unreadable file is one error. A replay (`replay`) may be
// larger, and a last line without its line break, cut short when its run ended, is left out.
ScriptParse LoadScript(const std::string& path, bool replay = false);

}  // namespace rl
