/*
 * Walks the script's lines with one cursor, next_, and turns them into calls on the world, its
 * input and the simulated services. ApplyBeforeLoad moves the cursor past the frame-0 lines; after
 * that SampleInput plays the lines of the current frame and queues its print lines, which
 * EndOfFrame writes once the frame has run. The cursor only moves forward, so the lines must be in
 * frame order. The Find helpers resolve a line's names and report what they cannot find; a
 * reported line is logged and counted, and play goes on with the next one.
 */
#include "app/headless/ScriptPlayer.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "app/headless/Replay.h"
#include "app/headless/WorldPaths.h"
#include "platform/audio/SoundSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/DeviceProfile.h"
#include "platform/services/Platform.h"
#include "platform/services/SimulatedAds.h"
#include "platform/services/SimulatedDialog.h"
#include "platform/services/SimulatedPlayGames.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiLayout.h"
#include "platform/weaponkit/Rifle.h"

namespace rl {
namespace {

// Joins the names of fields or operations for an error message: two items named a and b give "a,
// b".
template <class Info>
std::string NameList(const std::vector<Info>& items) {
  // Without this a type with no fields would end its message in an empty "(fields: )".
  if (items.empty()) return "none";
  std::string s;
  for (const Info& i : items) s += (s.empty() ? "" : ", ") + i.name;
  return s;
}

}  // namespace

// Consumes the frame-0 lines whatever their command; those that are neither device nor set are
// passed over here. A set line goes to the prefs by its target name alone, without a look at the
// target's kind, since there is no world yet for other kinds to act on.
void ScriptPlayer::ApplyBeforeLoad(PrefsStore& prefs) {
  for (; next_ < script_.lines.size() && script_.lines[next_].frame == 0; ++next_) {
    const ScriptLine& line = script_.lines[next_];
    if (line.command == ScriptCommand::Device) PatchDevice(0, line);
    else if (line.command == ScriptCommand::Set)
      prefs.SetInt(line.target.name, static_cast<int32_t>(line.value.asInt()));
  }
}

// Scans from the first line instead of from next_, because ApplyBeforeLoad may already have moved
// the cursor past these lines. It leaves the cursor alone, so the two calls do not depend on each
// other's order.
void ScriptPlayer::ApplyServicesStart(PlayGamesStore& store, SimulatedAds& ads) {
  for (const ScriptLine& line : script_.lines) {
    // The lines are in frame order, so the first later line ends the frame-0 group.
    if (line.frame != 0) break;
    if (line.command == ScriptCommand::PlayGames) FillPlayGamesStore(line.value, store);
    if (line.command == ScriptCommand::Ads) ads.SetCloseByThemselves(false);
  }
}

void ScriptPlayer::SampleInput(World& world) {
  const int64_t frame = world.time().frameCount;
  // A key or click line holds its key for one frame: pressed at frame 10, it is released here at
  // frame 11. This comes before the new lines so that one of them can press the same key again.
  for (KeyCode k : held_) world.input().ReleaseKey(k);
  held_.clear();
  // The queue belongs to one frame; clearing it here too keeps old prints out if EndOfFrame did
  // not run.
  prints_.clear();
  const auto& lines = script_.lines;
  while (next_ < lines.size() && lines[next_].frame < frame) ++next_;  // frame 0, already applied
  // What the lines moved, the physics of this very frame sees where it now is: once after the
  // script's own lines, before what a recording wrote of the frontend's part (which came after
  // them in the recorded frame and had no such update).
  bool applied = false;
  // Resetting the flag makes a run of recorded lines cost one update at most. With set, set and
  // then two recorded lines, the first recorded line triggers the update and the second finds
  // nothing new. A frame without script lines of its own does no update at all.
  auto sync = [&] {
    if (applied)
      if (PhysicsSystem* physics = PhysicsSystem::Of(world)) physics->SyncTransforms();
    applied = false;
  };
  for (; next_ < lines.size() && lines[next_].frame == frame; ++next_) {
    const bool recorded = IsRecordedInput(lines[next_].command);
    if (recorded) sync();
    Apply(world, lines[next_]);
    if (!recorded) applied = true;
  }
  // Covers script lines that no recorded line followed; after a recorded line it does nothing.
  sync();
}

// Prints wait until here so that they show the values the frame ended with, not those it started
// with. The queue holds pointers into script_.lines, so that vector must not change during the
// run.
void ScriptPlayer::EndOfFrame(World& world) {
  for (const ScriptLine* line : prints_) Print(world, *line);
  prints_.clear();
}

// Plays one line. Its effect is immediate except for print, which is queued, and quit, which only
// raises a flag.
void ScriptPlayer::Apply(World& world, const ScriptLine& line) {
  switch (line.command) {
    case ScriptCommand::Press: Press(world, line); break;
    // Clicks the button found at the point directly; the pointer does not move and no key goes
    // down. A point with no button under it is passed over without a report.
    case ScriptCommand::Tap:
      if (Button* button = ButtonAt(world, {line.x, line.y})) button->Click();
      break;
    case ScriptCommand::Key: PressKey(world, line); break;
    case ScriptCommand::Axis: SetAxis(world, line); break;
    case ScriptCommand::Set: Set(world, line); break;
    case ScriptCommand::Print: prints_.push_back(&line); break;
    // The remaining lines of this frame still play and its prints are still written; the caller
    // reads the flag through quitRequested.
    case ScriptCommand::Quit: quit_ = true; break;
    case ScriptCommand::Device: PatchDevice(world.time().frameCount, line); break;
    // Any name other than "yes" or "no" counts as Cancel. A run without a dialog object and a
    // dialog that does not take the answer give the same report.
    case ScriptCommand::Dialog: {
      DialogResult answer = line.name == "yes"  ? DialogResult::Yes
                            : line.name == "no" ? DialogResult::No
                                                : DialogResult::Cancel;
      if (!dialog_ || !dialog_->Answer(answer))
        Report(world, line, fmt::format("dialog {}: no dialog is showing", line.name));
      break;
    }
    case ScriptCommand::Pointer: world.input().SetPointer({line.x, line.y}); break;
    case ScriptCommand::Click: Click(world, line); break;
    case ScriptCommand::Shoot: Shoot(world, line); break;
    case ScriptCommand::FrameTime: break;  // the runner gives the frame its time (ScriptFrameTimes)
    // These three share the key lookup. Unlike a key line they do not enter the key in held_, so a
    // key put down by keydown is not released at the next frame on that account; a keyup line does
    // it.
    case ScriptCommand::KeyDown:
    case ScriptCommand::KeyUp:
    case ScriptCommand::Take: {
      std::optional<KeyCode> key = KeyFromName(line.name);
      if (!key) Report(world, line, fmt::format("unknown key \"{}\"", line.name));
      else if (line.command == ScriptCommand::KeyDown) world.input().PressKey(*key);
      else if (line.command == ScriptCommand::KeyUp) world.input().ReleaseKey(*key);
      else world.input().TakeKey(*key);
      break;
    }
    case ScriptCommand::Canvas: world.input().SetCanvasSize({line.x, line.y}); break;
    // Sets both mouse axes by fixed names, so the name check in SetAxis is not needed.
    case ScriptCommand::Look:
      world.input().SetAxis("Mouse X", line.x);
      world.input().SetAxis("Mouse Y", line.y);
      break;
    // Reaches the button by its object path, with no pointer position or hit test involved, unlike
    // tap and click.
    case ScriptCommand::ButtonPress: {
      GameObject* object = world.FindPath(line.name);
      Button* button = object ? object->GetComponent<Button>() : nullptr;
      if (!object) Report(world, line, fmt::format("no object at path \"{}\"", line.name));
      else if (!button) Report(world, line, fmt::format("object \"{}\" has no Button", line.name));
      else button->Click();
      break;
    }
    case ScriptCommand::Pref:
      Platform::Of(world).store().SetInt(line.name, static_cast<int32_t>(line.value.asInt()));
      break;
    // Uses the same mapping as a dialog line and differs in the wording of its report.
    case ScriptCommand::Answer: {
      DialogResult answer = line.name == "yes"  ? DialogResult::Yes
                            : line.name == "no" ? DialogResult::No
                                                : DialogResult::Cancel;
      if (!dialog_ || !dialog_->Answer(answer))
        Report(world, line, fmt::format("answer {}: no dialog is showing", line.name));
      break;
    }
    // The pointer is tested first because a run may have no ads service; both cases read as no ad
    // showing.
    case ScriptCommand::AdClose:
      if (!ads_ || !ads_->fullScreenAd()) Report(world, line, "adclose: no full-screen ad is showing");
      else ads_->CloseFullScreenAd();
      break;
    case ScriptCommand::ViewClose:
      if (!playGames_ || !playGames_->view()) Report(world, line, "viewclose: no play-games view is showing");
      else playGames_->CloseView();
      break;
    case ScriptCommand::PlayGames:
    case ScriptCommand::Ads: break;  // at the start (ApplyServicesStart)
    // Only passes on the request; without a frontend there is no picture to take, so the line
    // counts as an error.
    case ScriptCommand::Screenshot:
      if (frontend_) frontend_->RequestScreenshot(line.name);
      else Report(world, line, "screenshot needs a window (ridgeline play)");
      break;
  }
}

// Takes the frame as a number because ApplyBeforeLoad calls it, with 0, before there is a world to
// ask. For the same reason it writes its errors itself instead of going through Report.
void ScriptPlayer::PatchDevice(int64_t frame, const ScriptLine& line) {
  std::vector<std::string> problems;
  if (!device_)
    problems.push_back(fmt::format("{}:{}: device: no device profile in this run", script_.file, line.line));
  else device_->Patch(line.value, fmt::format("{}:{}: device", script_.file, line.line), problems);
  // The runner checks every patch before the run starts; a refusal here is still reported.
  for (const std::string& p : problems) trace_.WriteLog(frame, LogLevel::Error, p);
  // Counts problems, not lines: one patch with two refused entries adds 2.
  errors_ += static_cast<int>(problems.size());
}

// The script's file and line number lead the message, so an error in the trace can be traced back
// to its line. The count feeds errorCount.
void ScriptPlayer::Report(const World& world, const ScriptLine& line, const std::string& message) {
  trace_.WriteLog(world.time().frameCount, LogLevel::Error, fmt::format("{}:{}: {}", script_.file, line.line, message));
  ++errors_;
}

GameObject* ScriptPlayer::FindObject(World& world, const ScriptLine& line) {
  GameObject* object = world.FindPath(line.target.path);
  if (!object) Report(world, line, fmt::format("no object at path \"{}\"", line.target.path));
  return object;
}

// Looks up the type before the object, so a line with both wrong reports the type alone. When a
// component is returned, `type` is non-null as well, and callers use it without a check. A world
// without a type registry makes each type unknown.
Component* ScriptPlayer::FindComponent(World& world, const ScriptLine& line, const TypeInfo*& type) {
  type = world.types() ? world.types()->Find(line.target.component) : nullptr;
  if (!type) {
    Report(world, line, fmt::format("unknown component type \"{}\"", line.target.component));
    return nullptr;
  }
  GameObject* object = FindObject(world, line);
  if (!object) return nullptr;
  Component* c = type->findOn(*object);
  if (!c) Report(world, line, fmt::format("object \"{}\" has no {} component", line.target.path, type->name));
  return c;
}

// Callers must test the returned field, not `component`: that one stays set when the object has
// the component but the type has no such field.
const FieldInfo* ScriptPlayer::FindField(World& world, const ScriptLine& line, Component*& component) {
  const TypeInfo* type = nullptr;
  component = FindComponent(world, line, type);
  if (!component) return nullptr;
  const FieldInfo* f = type->Field(line.target.name);
  if (!f)
    Report(world, line,
           fmt::format("{} has no field \"{}\" (fields: {})", type->name, line.target.name, NameList(type->fields)));
  return f;
}

// Runs a registered operation on the component itself, without going through input or a button.
void ScriptPlayer::Press(World& world, const ScriptLine& line) {
  const TypeInfo* type = nullptr;
  Component* c = FindComponent(world, line, type);
  if (!c) return;
  const ActionInfo* action = type->Action(line.target.name);
  if (!action) {
    Report(world, line,
           fmt::format("{} has no operation \"{}\" (operations: {})", type->name, line.target.name,
                       NameList(type->actions)));
    return;
  }
  action->run(*c);
}

void ScriptPlayer::PressKey(World& world, const ScriptLine& line) {
  std::optional<KeyCode> key = KeyFromName(line.name);
  if (!key) {
    Report(world, line, fmt::format("unknown key \"{}\"", line.name));
    return;
  }
  world.input().PressKey(*key);
  // Puts the key on the list that the next SampleInput releases.
  held_.push_back(*key);
}

// The pointer goes to the centre of the element's rectangle and the button goes down there; it
// comes up at the start of the next frame, where a button under it runs its actions.
void ScriptPlayer::Click(World& world, const ScriptLine& line) {
  GameObject* object = world.FindPath(line.name);
  if (!object) {
    Report(world, line, fmt::format("no object at path \"{}\"", line.name));
    return;
  }
  const UiLayout* layout = object->GetComponent<UiLayout>();
  // The rectangle comes from the layout, so an object without one has no point to click.
  if (!layout) {
    Report(world, line, fmt::format("object \"{}\" has no UiLayout to click on", line.name));
    return;
  }
  const UiRect r = CanvasRect(*layout);
  // The pointer must be in place before the button goes down. A rectangle at (100, 40), 60 wide
  // and 20 high, gives the point (130, 50).
  world.input().SetPointer({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
  world.input().PressKey(KeyCode::Mouse0);
  held_.push_back(KeyCode::Mouse0);
}

// Fires the scene's rifle at the position of the named object, whatever the rifle was pointing at
// as far as this method is concerned.
void ScriptPlayer::Shoot(World& world, const ScriptLine& line) {
  GameObject* object = world.FindPath(line.name);
  if (!object) {
    Report(world, line, fmt::format("no object at path \"{}\"", line.name));
    return;
  }
  Rifle* rifle = world.FindObjectOfType<Rifle>();
  if (!rifle) {
    Report(world, line, "shoot needs a Rifle on an active object of the scene");
    return;
  }
  // Script lines may have moved things this frame: the shot sees them where they are now.
  if (PhysicsSystem* physics = PhysicsSystem::Of(world)) physics->SyncTransforms();
  // A rifle that refuses to fire is an outcome of play, not a bad line: it is logged as
  // information with its reason and leaves the error count alone.
  if (!rifle->ShootAt(object->transform().position()))
    trace_.WriteLog(
        world.time().frameCount, LogLevel::Info,
        fmt::format("{}:{}: shoot: the rifle did not fire ({})", script_.file, line.line, rifle->refusal()));
}

// Checks the name against the known axes first, so a misspelt axis is reported with the list of
// valid names.
void ScriptPlayer::SetAxis(World& world, const ScriptLine& line) {
  const std::vector<std::string>& axes = AxisNames();
  if (std::find(axes.begin(), axes.end(), line.name) == axes.end()) {
    std::string known;
    for (const std::string& a : axes) known += (known.empty() ? "\"" : ", \"") + a + "\"";
    Report(world, line, fmt::format("unknown axis \"{}\" (axes: {})", line.name, known));
    return;
  }
  world.input().SetAxis(line.name, line.number);
}

// A write goes through the checks a load applies: the field's own reading, its fewest entries
// and the type's checks of that field (not its warnings). A value they refuse leaves the field
// as it was.
void ScriptPlayer::SetField(World& world, const ScriptLine& line) {
  const Target& t = line.target;
  Component* c = nullptr;
  const FieldInfo* f = FindField(world, line, c);
  if (!f) return;
  const WorldRefContext refs(world);
  // Must come before the write: it captures the field's present value, which a refusal found after
  // the write puts back.
  const std::function<void(Component&)> restore = f->keep(*c);
  std::string error;
  // No restore is called on this path, so it relies on `set` leaving the field alone when it
  // returns false.
  if (!f->set(*c, line.value, refs, error)) {
    Report(world, line, fmt::format("cannot set {}.{}: {}", t.component, t.name, error));
    return;
  }
  std::vector<FieldProblem> problems;
  // The field is read back so that the count tested is what it now holds. With a minimum of 2, a
  // list of 1 adds a problem and the loop below undoes the write.
  const Value after = f->get(*c, refs);
  if (f->minEntries > 0 && after.isList() && after.asList().size() < f->minEntries)
    problems.push_back({f->name, field::EntriesProblem(f->minEntries, after.asList().size())});
  // The type's check looks at the component with the new value already in it, which is why the
  // write has to come first.
  if (const TypeInfo* type = world.types() ? world.types()->Of(*c) : nullptr; type && type->validate)
    type->validate(*c, problems);
  for (const FieldProblem& p : problems) {
    // The check may also name other fields. Those are skipped, so a problem elsewhere in the
    // component does not block this write.
    if (p.field != f->name || p.warning) continue;  // a warning is data the game copes with
    restore(*c);
    Report(world, line, fmt::format("cannot set {}.{}: {}", t.component, t.name, p.message));
    return;
  }
}

void ScriptPlayer::Set(World& world, const ScriptLine& line) {
  const Target& t = line.target;
  switch (t.kind) {
    case Target::Kind::Member: SetField(world, line); return;
    // Both kinds write the object's flag through SetActive; they differ when printed, where one
    // reads the state in the hierarchy and the other the object's own flag.
    case Target::Kind::Active:
    case Target::Kind::ActiveSelf:
      if (GameObject* o = FindObject(world, line)) o->SetActive(line.value.asBool());
      return;
    case Target::Kind::Position:
      if (GameObject* o = FindObject(world, line)) {
        Vec3 p;
        std::string error;
        // The result is ignored here because a bad vector cannot get this far.
        field::ReadVec3(line.value, p, error);  // checked when the script was read
        o->transform().SetPosition(p);
      }
      return;
    case Target::Kind::Pref:
      Platform::Of(world).store().SetInt(t.name, static_cast<int32_t>(line.value.asInt()));
      return;
    case Target::Kind::TimeScale: world.SetTimeScale(static_cast<float>(line.value.asDouble())); return;
    case Target::Kind::AudioVolume:
      Platform::Of(world).volume().SetVolume(static_cast<float>(line.value.asDouble()));
      return;
    case Target::Kind::Tag:
    case Target::Kind::TimeElapsed:
    case Target::Kind::SceneName:
    case Target::Kind::AudioPlays: return;  // refused when the script was read
  }
}

// Writes the target's current value under the text the script used, so a reader can match the
// trace to the script. A target that cannot be found gives an error line and no value.
void ScriptPlayer::Print(World& world, const ScriptLine& line) {
  const Target& t = line.target;
  const int64_t frame = world.time().frameCount;
  switch (t.kind) {
    case Target::Kind::Member: {
      Component* c = nullptr;
      const FieldInfo* f = FindField(world, line, c);
      if (!f) return;
      trace_.WriteValue(frame, t.text, f->get(*c, WorldRefContext(world)));
      return;
    }
    case Target::Kind::Active:
      if (GameObject* o = FindObject(world, line)) trace_.WriteValue(frame, t.text, o->activeInHierarchy());
      return;
    case Target::Kind::ActiveSelf:
      if (GameObject* o = FindObject(world, line)) trace_.WriteValue(frame, t.text, o->activeSelf());
      return;
    case Target::Kind::Position:
      if (GameObject* o = FindObject(world, line))
        trace_.WriteValue(frame, t.text, field::WriteVec3(o->transform().position()));
      return;
    case Target::Kind::Pref: trace_.WriteValue(frame, t.text, Platform::Of(world).store().GetInt(t.name)); return;
    case Target::Kind::Tag: trace_.WriteValue(frame, t.text, static_cast<int64_t>(world.CountWithTag(t.name))); return;
    case Target::Kind::TimeScale: trace_.WriteValue(frame, t.text, world.time().timeScale); return;
    case Target::Kind::TimeElapsed: trace_.WriteValue(frame, t.text, static_cast<float>(world.time().time)); return;
    case Target::Kind::AudioVolume: trace_.WriteValue(frame, t.text, Platform::Of(world).volume().volume()); return;
    // An empty name asks for the plays of every clip together, a name for those of that clip.
    case Target::Kind::AudioPlays:
      if (SoundSystem* sound = SoundSystem::Of(world))
        trace_.WriteValue(frame, t.text,
                          static_cast<int64_t>(t.name.empty() ? sound->playCount() : sound->playCount(t.name)));
      else Report(world, line, "no sound system in this run");
      return;
    case Target::Kind::SceneName: trace_.WriteValue(frame, t.text, world.scenes().sceneName()); return;
  }
}

}  // namespace rl
