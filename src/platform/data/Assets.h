#pragma once
// The game's data: JSON scenes under assets/scenes and templates under assets/resources. Loads,
// validates and instantiates them for the world (see docs/scene-format.md).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Scene.h"

namespace rl {

class AssetLibrary final : public SceneSource {
 public:
  // `root` is the assets folder (holding scenes/ and resources/).
  explicit AssetLibrary(std::filesystem::path root, const TypeRegistry& registry = TypeRegistry::Global());
  ~AssetLibrary() override;

  // Makes a scene file outside assets/scenes loadable; returns its scene name, or empty with
  // the problems logged as errors.
  std::optional<std::string> AddSceneFile(const std::filesystem::path& file);

  bool HasScene(std::string_view name) const override;
  std::unique_ptr<ScenePreparation> PrepareScene(std::string_view name) override;
  GameObject* InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Validates every scene and template under `root`; one "file:line: pointer: message" line per
// problem, all problems of every file, in file order. Empty when everything is sound.
std::vector<std::string> CheckAssets(const std::filesystem::path& root, const TypeRegistry& registry = TypeRegistry::Global());
// The same for one scene or template file.
std::vector<std::string> CheckFile(const std::filesystem::path& file, const std::filesystem::path& root,
                                   const TypeRegistry& registry = TypeRegistry::Global());

}  // namespace rl
