#pragma once
// A scene source whose scenes and templates are functions, for tests that need loads without
// files: a scene can take several frames to prepare and can be made to fail its build.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/World.h"

namespace rl::test {

// Scenes and templates made by functions; a scene can take several frames to prepare and can
// be made to fail its build.
class FakeScenes : public SceneSource {
 public:
  using Builder = std::function<void(World&)>;
  using TemplateBuilder = std::function<GameObject*(World&)>;
  struct SceneDef {
    Builder build;
    int steps = 1;        // Advance calls until the preparation is complete
    bool breaks = false;  // Build makes `build`'s objects and one more, then reports a problem
  };

  void Add(std::string name, Builder build, int steps = 1) {
    scenes_[std::move(name)] = {std::move(build), steps, false};
  }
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

}  // namespace rl::test
