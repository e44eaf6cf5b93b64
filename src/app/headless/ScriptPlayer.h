#pragma once
// Plays a scenario script into the frame loop: presses, keys, axes and writes at the start of
// their frame (FrameHooks::SampleInput), prints at its end (FrameHooks::EndOfFrame).

#include <cstdint>
#include <string>
#include <vector>

#include "app/Frontend.h"
#include "app/headless/Script.h"
#include "app/headless/Trace.h"
#include "platform/data/Registry.h"
#include "platform/engine/World.h"

namespace rl {

class DeviceProfile;
class PlayGamesStore;
class SimulatedAds;
class SimulatedDialog;
class SimulatedPlayGames;
class PrefsStore;

class ScriptPlayer final : public FrameHooks {
 public:
  // `script` and `trace` must outlive the player.
  ScriptPlayer(const Script& script, TraceWriter& trace) : script_(script), trace_(trace) {}

  // The run's device profile, which device lines patch.
  void SetDeviceProfile(DeviceProfile* profile) { device_ = profile; }
  // The run's native dialog, which dialog lines answer.
  void SetDialog(SimulatedDialog* dialog) { dialog_ = dialog; }

  // The run's ads and play-games service, which adclose and viewclose lines act on.
  void SetServices(SimulatedAds* ads, SimulatedPlayGames* playGames) {
    ads_ = ads;
    playGames_ = playGames;
  }

  // The frame-0 lines ("set pref:<Key> <int>", device patches), before the scene loads.
  void ApplyBeforeLoad(PrefsStore& prefs);
  // The frame-0 lines of the services (playgames, ads), once they exist and before the scene loads.
  void ApplyServicesStart(PlayGamesStore& store, SimulatedAds& ads);
  // Where screenshot lines go; without one they are reported when their frame comes.
  void SetFrontend(ScriptFrontend* frontend) { frontend_ = frontend; }

  void SampleInput(World& world) override;
  void EndOfFrame(World& world) override;

  // A quit line was played in the frame that just ended.
  bool quitRequested() const { return quit_; }
  // Lines that named an unknown object, component, field, operation or key, or whose value the
  // target refused; each was reported as an ERR line.
  int errorCount() const { return errors_; }

 private:
  void Apply(World& world, const ScriptLine& line);
  void SetAxis(World& world, const ScriptLine& line);
  void SetField(World& world, const ScriptLine& line);
  void Press(World& world, const ScriptLine& line);
  void PressKey(World& world, const ScriptLine& line);
  void Click(World& world, const ScriptLine& line);
  void Shoot(World& world, const ScriptLine& line);
  void Set(World& world, const ScriptLine& line);
  void Print(World& world, const ScriptLine& line);
  void PatchDevice(int64_t frame, const ScriptLine& line);
  // The component a member target names, or nullptr with the line reported.
  Component* FindComponent(World& world, const ScriptLine& line, const TypeInfo*& type);
  // The registered field a Member target names, with its component; reported and null if none.
  const FieldInfo* FindField(World& world, const ScriptLine& line, Component*& component);
  GameObject* FindObject(World& world, const ScriptLine& line);
  void Report(const World& world, const ScriptLine& line, const std::string& message);

  const Script& script_;
  TraceWriter& trace_;
  ScriptFrontend* frontend_ = nullptr;
  size_t next_ = 0;                        // first line not yet played
  std::vector<const ScriptLine*> prints_;  // this frame's print lines, for EndOfFrame
  std::vector<KeyCode> held_;              // keys pressed last frame, released at the start of this one
  DeviceProfile* device_ = nullptr;
  SimulatedDialog* dialog_ = nullptr;
  SimulatedAds* ads_ = nullptr;
  SimulatedPlayGames* playGames_ = nullptr;
  bool quit_ = false;
  int errors_ = 0;
};

}  // namespace rl
