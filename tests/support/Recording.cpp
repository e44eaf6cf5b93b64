/*
 * Fills and queries the call log that tests compare with an expected order. Recorders, frame hooks
 * and frame marks append to one list that the test owns, so the position of an entry shows what
 * ran before what; Only and Count then read it. They hold the list by reference, so it must
 * outlive them.
 */
#include "support/Recording.h"

#include <algorithm>

#include <fmt/format.h>

namespace rl::test {

Recorder& Recorder::On(std::string hook, Action action) {
  actions_.emplace(std::move(hook), std::move(action));
  return *this;
}

Recorder& Recorder::Once(std::string hook, Action action) {
  // Shared, because Record runs copies of the actions: a flag held by value would be set in the
  // copy only and the action would run again.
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
  auto [first, last] = actions_.equal_range(hook);
  for (auto it = first; it != last; ++it) due.push_back(it->second);
  for (Action& a : due) a(*this);
}

Recorder* AddRecorded(World& world, HookLog& log, std::string name, Transform* parent) {
  // The name is copied here, since the recorder below still needs it.
  GameObject* o = world.CreateObject(name, parent);
  return o->AddComponent<Recorder>(log, std::move(name));
}

HookLog Only(const HookLog& log, std::string_view hook) {
  HookLog out;
  // The leading dot keeps "Update" from matching "a.LateUpdate".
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

}  // namespace rl::test
