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

class DataLibrary;

// Every file is checked whole before anything of it reaches the game's world: a build into a
// world of its own that never wakes sets every field, resolves every reference and runs the
// types' checks. A sound scene's build is then moved into the game's world as it is; a template
// checked once is built from its checked plan for each instance.
class AssetLibrary final : public SceneSource {
 public:
  // `root` is the assets folder (holding scenes/ and resources/); its file names are read now.
  // Messages name files by paths below `root` as given.
  // `registry` outlives the library and every world it loads into.
  AssetLibrary(std::filesystem::path root, const TypeRegistry& registry);
  ~AssetLibrary() override;

  // Makes a scene file outside assets/scenes loadable (checking it whole); returns its scene
  // name ("scene", else the file name), or empty with the problems logged as errors.
  std::optional<std::string> AddSceneFile(const std::filesystem::path& file);

  bool HasScene(std::string_view name) const override;
  // Null with one error for an unknown name. Otherwise a preparation whose first Advance reads,
  // parses and expands the file and whose later calls build and check 100 objects each; its
  // Build logs every problem (the file's, then those of the templates it uses) and creates
  // nothing when the check found any, else moves the checked objects into the world, which wakes
  // them at its outermost EndBuild.
  std::unique_ptr<ScenePreparation> PrepareScene(std::string_view name) override;
  // Each template is read and checked once, then kept. Null with one error line (not found, or
  // its first problem and how many more) when it is missing or has problems.
  GameObject* InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) override;
  // Whether the template exists and is sound (it is read and checked once, as above).
  bool HasTemplate(std::string_view name) override;

 private:
  std::shared_ptr<DataLibrary> library_;  // shared with preparations that may outlive the library
};

// Validates every scene and template under `root` (JSON files only, subfolders too); one
// "file:line: pointer: message" line per problem, each file's own problems, files in sorted path
// order, lines in line order. A scene using a template with problems says so once at the
// instance; the template's problems are listed under its own file. A folder that cannot be read
// comes first, as "<folder>: cannot read the folder (...)". Empty when all is sound.
// The scenes' warnings ("file:line: pointer: warning: message"), which do not make a file
// unsound, go to `warnings` when it is given.
std::vector<std::string> CheckAssets(const std::filesystem::path& root, const TypeRegistry& registry,
                                     std::vector<std::string>* warnings = nullptr);
// The same for one scene or template file (kind by folder, else by content), followed by the
// problems of the templates it uses: what a load of it would log.
std::vector<std::string> CheckFile(const std::filesystem::path& file, const std::filesystem::path& root,
                                   const TypeRegistry& registry);

}  // namespace rl
