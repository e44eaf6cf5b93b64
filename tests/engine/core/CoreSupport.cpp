/*
 * Turns what happens in a World into lines of text that tests can compare. Probes and frame marks
 * append to one log owned by the test, so the order of its lines is the order of events across
 * objects and frames. Stub scenes go through the same two stages for every load: Advance is
 * counted up to the scene's steps, and Build fills the world.
 */
#include "CoreSupport.h"

#include <fmt/format.h>

namespace rl::coretest {

void Probe::Hit(const char* hook) {
  // Logged before the actions run, so hooks they trigger appear after this line.
  log_->push_back(name_ + "." + hook);
  auto it = actions_.find(hook);
  if (it == actions_.end()) return;
  // A copy: an action may hang more actions on this probe.
  std::vector<Action> due = it->second;
  for (Action& action : due) action(*this);
}

Probe& AddProbe(World& world, HookLog& log, const std::string& name, Transform* parent) {
  return *world.CreateObject(name, parent)->AddComponent<Probe>(log, name);
}

GameObject& ObjectOf(Probe& probe) { return probe.gameObject(); }

HookLog HooksNamed(const HookLog& log, std::string_view hook) {
  HookLog out;
  // The dot keeps "Enable" from matching "OnEnable".
  const std::string suffix = fmt::format(".{}", hook);
  for (const std::string& line : log)
    if (line.size() > suffix.size() && line.ends_with(suffix)) out.push_back(line);
  return out;
}

void FrameMarks::SampleInput(World& world) { log_->push_back(fmt::format("#{}", world.time().frameCount)); }

void RunFrames(World& world, HookLog& log, int frames, float dt) {
  FrameMarks marks(log);
  for (int i = 0; i < frames; ++i) world.RunFrame(dt, &marks);
}

namespace {

class StubPreparation final : public ScenePreparation {
 public:
  explicit StubPreparation(StubScenes::Scene scene) : scene_(std::move(scene)) {}

  float Advance() override {
    // Stops at steps: with 2 the results are 0.5, 1, 1.
    if (done_ < scene_.steps) ++done_;
    return scene_.steps <= 0 ? 1.0f : static_cast<float>(done_) / static_cast<float>(scene_.steps);
  }

  bool Build(World& world) override {
    world.BeginBuild();
    if (scene_.broken) {
      world.CreateObject("BrokenHalf");
      // The failing path must close the build too; its half-built object stays in the world.
      world.EndBuild();
      Log::Error("broken.json:3: /objects/1/components/0: unknown component \"Nope\"");
      return false;
    }
    if (scene_.build) scene_.build(world);
    world.EndBuild();
    return true;
  }

 private:
  StubScenes::Scene scene_;
  int done_ = 0;
};

}  // namespace

std::unique_ptr<ScenePreparation> StubScenes::PrepareScene(std::string_view name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    Log::Error(fmt::format("scene \"{}\" not found", name));
    return nullptr;
  }
  // Unknown names return earlier and are not counted.
  ++preparations;
  return std::make_unique<StubPreparation>(it->second);
}

GameObject* StubScenes::InstantiateTemplate(World&, std::string_view name, Vec3, Quat) {
  Log::Error(fmt::format("template \"{}\" not found", name));
  return nullptr;
}

std::vector<std::string> LogCapture::errors() const {
  std::vector<std::string> out;
  for (const auto& line : sink.lines)
    if (line.level == LogLevel::Error) out.push_back(line.text);
  return out;
}

}  // namespace rl::coretest
