#pragma once
// Shared by the engine tests: a behaviour that records its hooks into a shared log, frame hooks
// and systems that record their phases, and scenes built by functions.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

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

// Scenes and templates made by functions; a scene can take several frames to prepare and can
// be made to fail its build.
class FakeScenes : public SceneSource {
 public:
  using Builder = std::function<void(World&)>;
  using TemplateBuilder = std::function<GameObject*(World&)>;
  struct SceneDef {
    Builder build;
    int steps = 1;        // Advance calls until the preparation is complete
    bool breaks = false;  // Build creates a first object, then reports a problem
  };

  void Add(std::string name, Builder build, int steps = 1) { scenes_[std::move(name)] = {std::move(build), steps, false}; }
  void AddBroken(std::string name, Builder build = nullptr) { scenes_[std::move(name)] = {std::move(build), 1, true}; }
  void AddTemplate(std::string name, TemplateBuilder build) { templates_[std::move(name)] = std::move(build); }

  // How many preparations were asked for, for tests of what a load does not do.
  int preparations = 0;

  bool HasScene(std::string_view name) const override { return scenes_.count(std::string(name)) > 0; }
  std::unique_ptr<ScenePreparation> PrepareScene(std::string_view name) override;
  GameObject* InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) override;

 private:
  std::map<std::string, SceneDef> scenes_;
  std::map<std::string, TemplateBuilder> templates_;
};

// Captures the log for the life of a test.
struct CapturedLog {
  CaptureLogSink sink;
  ScopedLogSink scope{&sink};
  size_t errors() const;
};

}  // namespace rl::test
