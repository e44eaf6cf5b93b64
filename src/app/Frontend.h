#pragma once
// What drives the frame loop of a run: the headless runner's fixed frame time, or the desktop
// window with its real clock, events and drawing. Both run the same world in the same frame
// order (RunWithFrontend in HeadlessRunner.h); only input, time and output differ.

#include <optional>
#include <string>
#include <string_view>

namespace rl {

class AudioBackend;
class LinkOpener;
class World;
class RunServices;

// What a person did through a frontend that reached the game as more than the input state: a
// button their click pressed, their answer to a dialog, an ad or a view they closed. A recorded
// run writes each down as a script line in the frame the game saw it (app/headless/Replay.h).
class PersonActions {
 public:
  virtual ~PersonActions() = default;
  // `line`: a script command without its frame number ("answer yes").
  virtual void Did(std::string line) = 0;
  // The person's click (or key) pressed the button at `path`, just before its actions run.
  virtual void Pressed(std::string_view path) = 0;
};

// Script lines that only a frontend with a picture can play.
class ScriptFrontend {
 public:
  virtual ~ScriptFrontend() = default;
  // Saves the picture of the current frame, once drawn, as a PNG file; a failure is logged.
  virtual void RequestScreenshot(const std::string& file) = 0;
};

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Before the first scene loads: the frontend may provide services of its own.
  virtual void Attach(World&) {}
  // With Attach: the run's simulated phone services, for a frontend that puts them on screen.
  virtual void AttachServices(RunServices&) {}
  // Before each frame: feeds the input gathered since the last one and returns the real seconds
  // the coming frame lasts; nothing ends the run (the window was closed).
  virtual std::optional<float> BeginFrame(World&) = 0;
  // The frame's input phase, after the script's lines for the frame have been played.
  virtual void SampleInput(World&) {}
  // After the frame (and the script's prints): draws and shows it.
  virtual void EndFrame(World&) {}
  // Where links open (asked once, before the first scene loads); null: they are only recorded,
  // as SVC records, and no process starts. Must outlive the run.
  virtual LinkOpener* linkOpener() { return nullptr; }
  // Where the run's sound goes (asked once, after Attach); null: nowhere. Must outlive the run.
  virtual AudioBackend* audioBackend() { return nullptr; }
  // Before the world is torn down.
  virtual void Detach(World&) {}
  // A run that the player ends (closing the window) needs no frame count or quit line.
  virtual bool endsByItself() const { return false; }
  // Where the person's actions are told from now on (a recorded run); null: nowhere.
  virtual void TellPersonActions(PersonActions*) {}
  // Null for a frontend without a picture: scripts with click or screenshot lines are refused.
  virtual ScriptFrontend* scriptFrontend() { return nullptr; }
};

}  // namespace rl
