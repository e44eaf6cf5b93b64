/*
 * Serves scenes and templates from functions registered by name. PrepareScene hands out a
 * preparation with its own copy of the definition; its Advance reports progress and its Build runs
 * the function between BeginBuild and EndBuild. A template is built at once and placed before its
 * build ends. An unknown name logs an error and gives null.
 */
#include "support/SceneSources.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace rl::test {

namespace {

class FakePreparation final : public ScenePreparation {
 public:
  explicit FakePreparation(FakeScenes::SceneDef def) : def_(std::move(def)) {}
  float Advance() override {
    // The count stops at steps, so 4 steps give 0.25, 0.5, 0.75, 1 and then stay at 1. Zero or
    // negative steps report 1 at once, which also avoids a division by zero.
    if (done_ < def_.steps) ++done_;
    return def_.steps <= 0 ? 1.0f : static_cast<float>(done_) / static_cast<float>(def_.steps);
  }
  bool Build(World& world) override {
    world.BeginBuild();
    if (def_.breaks) {
      // Half a scene, then a problem: the world must not keep any of it.
      if (def_.build) def_.build(world);
      world.CreateObject("HalfBuilt");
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
  // Reached for known names only, so a failed lookup is not counted.
  ++preparations;
  return std::make_unique<FakePreparation>(it->second);
}

GameObject* FakeScenes::InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) {
  auto it = templates_.find(std::string(name));
  if (it == templates_.end()) {
    Log::Error(fmt::format("template \"{}\" not found", name));
    return nullptr;
  }
  world.BeginBuild();
  GameObject* root = it->second(world);
  root->transform().SetPosition(position);
  root->transform().SetRotation(rotation);
  world.EndBuild();
  return root;
}

}  // namespace rl::test
