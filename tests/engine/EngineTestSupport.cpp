/*
 * Gives the engine tests a shared, ordered text log and scenes that need no asset files.
 * Recorders, frame hooks and frame marks append to one log owned by the test, so the order of its
 * lines is the order of the calls. The fake scene source hands out preparations that count their
 * steps and then run a builder function inside a world build. The log must outlive whatever writes
 * to it, because they hold it by reference.
 */
#include "EngineTestSupport.h"

#include <algorithm>

#include <fmt/format.h>

namespace rl::test {

Recorder& Recorder::On(std::string hook, Action action) {
  actions_.emplace(std::move(hook), std::move(action));
  return *this;
}

Recorder& Recorder::Once(std::string hook, Action action) {
  // The flag is shared because Record runs copies of the actions: a flag held by value would be
  // set in the copy and lost.
  auto done = std::make_shared<bool>(false);
  return On(std::move(hook), [done, action = std::move(action)](Recorder& r) {
    if (*done) return;
    *done = true;
    action(r);
  });
}

void Recorder::Record(const char* hook) {
  log_.push_back(name_ + "." + hook);
  // Copy the actions first: one of them may attach more.
  std::vector<Action> due;
  // Actions of one hook run in the order they were attached.
  auto [first, last] = actions_.equal_range(hook);
  for (auto it = first; it != last; ++it) due.push_back(it->second);
  for (Action& a : due) a(*this);
}

Recorder* AddRecorded(World& world, HookLog& log, std::string name, Transform* parent) {
  GameObject* o = world.CreateObject(name, parent);
  return o->AddComponent<Recorder>(log, std::move(name));
}

HookLog Only(const HookLog& log, std::string_view hook) {
  HookLog out;
  // The dot belongs to the suffix, so "Start" matches "a.Start" but not "a.Restart".
  const std::string suffix = "." + std::string(hook);
  for (const std::string& line : log)
    if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(line);
  return out;
}

int Count(const HookLog& log, std::string_view line) {
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

void RecordingHooks::SampleInput(World& world) {
  log_.push_back("hooks.SampleInput");
  if (feed) feed(world);
}

void FrameMarks::SampleInput(World& world) { log_.push_back(fmt::format("#{}", world.time().frameCount)); }

void RunFrames(World& world, HookLog& log, int frames, float dt) {
  FrameMarks marks(log);
  for (int i = 0; i < frames; ++i) world.RunFrame(dt, &marks);
}

namespace {

class FakePreparation final : public ScenePreparation {
 public:
  explicit FakePreparation(FakeScenes::SceneDef def) : def_(std::move(def)) {}
  float Advance() override {
    if (done_ < def_.steps) ++done_;
    // With 4 steps the calls return 0.25, 0.5, 0.75, 1 and then stay at 1; zero or fewer steps are
    // complete at once, without dividing by zero.
    return def_.steps <= 0 ? 1.0f : static_cast<float>(done_) / static_cast<float>(def_.steps);
  }
  bool Build(World& world) override {
    world.BeginBuild();
    if (def_.breaks) {
      // Half a scene, then a problem: the world must not keep any of it.
      world.CreateObject("HalfBuilt");
      // The failing path closes its build too, or the world would stay in one.
      world.EndBuild();
      Log::Error("broken scene: /objects/1: unknown component");
      return false;
    }
    if (def_.build) def_.build(world);
    world.EndBuild();
    return true;
  }

 private:
  FakeScenes::SceneDef def_;
  int done_ = 0;
};

}  // namespace

std::unique_ptr<ScenePreparation> FakeScenes::PrepareScene(std::string_view name) {
  auto it = scenes_.find(std::string(name));
  if (it == scenes_.end()) {
    Log::Error(fmt::format("scene \"{}\" not found", name));
    return nullptr;
  }
  ++preparations;
  return std::make_unique<FakePreparation>(it->second);
}

GameObject* FakeScenes::InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) {
  auto it = templates_.find(std::string(name));
  if (it == templates_.end()) {
    Log::Error(fmt::format("template \"{}\" not found", name));
    return nullptr;
  }
  // Inside a build, so the object is already placed when its hooks first run. The builder must
  // return an object, as it is dereferenced here.
  world.BeginBuild();
  GameObject* root = it->second(world);
  root->transform().SetPosition(position);
  root->transform().SetRotation(rotation);
  world.EndBuild();
  return root;
}

size_t CapturedLog::errors() const {
  return static_cast<size_t>(
      std::count_if(sink.lines.begin(), sink.lines.end(), [](const auto& l) { return l.level == LogLevel::Error; }));
}

}  // namespace rl::test
