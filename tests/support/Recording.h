#pragma once
// A behaviour that records its hooks into a shared log, frame hooks and systems that record the
// frame's phases. Also brings in the code-built scenes and the log capture most users need.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/World.h"
#include "support/Logs.h"
#include "support/SceneSources.h"

namespace rl::test {

// "<name>.<Hook>" lines in call order, shared by everything a test records.
using HookLog = std::vector<std::string>;

// Records each life-cycle hook as "<name>.<Hook>" and runs the actions a test attached to it.
class Recorder : public Behaviour {
 public:
  using Action = std::function<void(Recorder&)>;
  Recorder(HookLog& log, std::string name) : log_(log), name_(std::move(name)) {}

  // Runs `action` after recording each call of `hook` ("Awake", "Update", ...).
  Recorder& On(std::string hook, Action action);
  // Like On, but only at the first call of `hook`.
  Recorder& Once(std::string hook, Action action);
  const std::string& name() const { return name_; }
  HookLog& log() const { return log_; }

  Ref<GameObject> target;  // set by tests after creation, read by actions

  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override { Record("Update"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }

 private:
  void Record(const char* hook);

  HookLog& log_;
  std::string name_;
  std::multimap<std::string, Action> actions_;
};

// A new active object `name` under `parent` with a Recorder of the same name.
Recorder* AddRecorded(World& world, HookLog& log, std::string name, Transform* parent = nullptr);

// The log lines of one hook, in order ("Update" keeps "a.Update", "b.Update", ...).
HookLog Only(const HookLog& log, std::string_view hook);

// How many times `line` is in the log.
int Count(const HookLog& log, std::string_view line);

// Records "hooks.SampleInput" and "hooks.EndOfFrame"; runs optional input feeding.
class RecordingHooks : public FrameHooks {
 public:
  explicit RecordingHooks(HookLog& log) : log_(log) {}
  std::function<void(World&)> feed;  // called in SampleInput
  void SampleInput(World& world) override;
  void EndOfFrame(World&) override { log_.push_back("hooks.EndOfFrame"); }

 private:
  HookLog& log_;
};

// Marks the start of each frame's input phase in the log as "#<frame>".
class FrameMarks : public FrameHooks {
 public:
  explicit FrameMarks(HookLog& log) : log_(log) {}
  void SampleInput(World& world) override;

 private:
  HookLog& log_;
};

// Runs `frames` frames of `dt` seconds, marking each in `log`.
void RunFrames(World& world, HookLog& log, int frames, float dt = 0.02f);

// Records "<name>.Step" and "<name>.Destroyed(<object>)".
class RecordingSystem : public WorldSystem {
 public:
  RecordingSystem(HookLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Step(World&, float) override { log_.push_back(name_ + ".Step"); }
  void OnObjectDestroyed(GameObject& o) override { log_.push_back(name_ + ".Destroyed(" + o.name() + ")"); }

 private:
  HookLog& log_;
  std::string name_;
};

}  // namespace rl::test
