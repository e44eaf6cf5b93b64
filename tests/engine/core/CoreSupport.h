#pragma once
// Shared by the engine core tests: a behaviour that writes "<name>.<Hook>" into a shared log,
// a scene source whose scenes are functions, and a log capture.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl::coretest {

using HookLog = std::vector<std::string>;

// Writes "<name>.<Hook>" for each life-cycle hook, then runs what the test hung on that hook.
class Probe : public Behaviour {
 public:
  using Action = std::function<void(Probe&)>;
  Probe(HookLog& log, std::string name) : log_(&log), name_(std::move(name)) {}

  // `action` runs after every call of `hook` ("Awake", "OnEnable", "Start", "Update", ...).
  Probe& On(const std::string& hook, Action action) {
    actions_[hook].push_back(std::move(action));
    return *this;
  }
  const std::string& name() const { return name_; }
  HookLog& log() const { return *log_; }

  void Awake() override { Hit("Awake"); }
  void OnEnable() override { Hit("OnEnable"); }
  void Start() override { Hit("Start"); }
  void Update() override { Hit("Update"); }
  void OnDisable() override { Hit("OnDisable"); }
  void OnDestroy() override { Hit("OnDestroy"); }

 private:
  void Hit(const char* hook);

  HookLog* log_;
  std::string name_;
  std::map<std::string, std::vector<Action>, std::less<>> actions_;
};

// A new active object with a Probe of the same name.
Probe& AddProbe(World& world, HookLog& log, const std::string& name, Transform* parent = nullptr);
GameObject& ObjectOf(Probe& probe);

// Lines of `log` that end in ".<hook>".
HookLog HooksNamed(const HookLog& log, std::string_view hook);

// Marks the start of each frame's input phase in the log as "#<frame>".
class FrameMarks : public FrameHooks {
 public:
  explicit FrameMarks(HookLog& log) : log_(&log) {}
  void SampleInput(World& world) override;

 private:
  HookLog* log_;
};

// Runs `frames` frames of `dt` seconds, marking each in `log`.
void RunFrames(World& world, HookLog& log, int frames, float dt = 0.02f);

// Scenes made by functions inside BeginBuild/EndBuild. A scene's preparation takes `steps`
// Advance calls; a scene added as broken builds one object and then reports a problem.
class StubScenes : public SceneSource {
 public:
  using Builder = std::function<void(World&)>;
  void Add(const std::string& name, Builder build, int steps = 1) { scenes_[name] = {std::move(build), steps, false}; }
  void AddBroken(const std::string& name) { scenes_[name] = {nullptr, 1, true}; }
  // How many preparations were asked for, for tests of what a load does not do.
  int preparations = 0;

  bool HasScene(std::string_view name) const override { return scenes_.find(name) != scenes_.end(); }
  std::unique_ptr<ScenePreparation> PrepareScene(std::string_view name) override;
  GameObject* InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) override;

  struct Scene {
    Builder build;
    int steps = 1;
    bool broken = false;
  };

 private:
  std::map<std::string, Scene, std::less<>> scenes_;
};

// Every log line written while it lives.
struct LogCapture {
  CaptureLogSink sink;
  ScopedLogSink scope{&sink};
  std::vector<std::string> errors() const;
};

}  // namespace rl::coretest
