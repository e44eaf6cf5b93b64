#include "platform/data/Assets.h"

#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/data/DataLibrary.h"
#include "platform/data/FileCheck.h"
#include "platform/engine/Log.h"

namespace rl {
namespace {

void LogAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Log::Error(line);
}

// A template instance: the checked plan built into the game's world, its first root at
// `position`, the whole tree waking once it is complete. Returns the first root.
GameObject* BuildInstance(const DataLibrary& library, World& world, Plan& plan, Vec3 position, Quat rotation) {
  if (!world.types()) world.SetTypes(&library.registry());
  PlanBuild build(world, plan, &plan.instanceLists);
  build.PlaceRoot(position, rotation);
  world.BeginBuild();
  while (!build.Step(SIZE_MAX)) {
  }
  world.EndBuild();
  return plan.roots.empty() ? nullptr : build.object(static_cast<size_t>(plan.roots.front()));
}

// A scene's whole way from its file to the game's world (docs/loading.md), spread over frames
// for a background load:
//   Advance, first call: read and parse the file, read its blueprint, expand its templates;
//   Advance, later calls: build the expansion into a world of its own that never wakes,
//     kObjectsPerAdvance objects a call: objects, then fields, then the types' checks;
//   Build: when anything was found wrong, log it all and make nothing; else hand the built
//     objects over to the game's world, where they wake together at the switch.
class ScenePrep final : public ScenePreparation {
 public:
  static constexpr size_t kObjectsPerAdvance = 100;

  ScenePrep(std::shared_ptr<DataLibrary> library, const std::filesystem::path& file)
      : library_(std::move(library)), check_(*library_, file, FileKind::Scene) {}

  float Advance() override {
    check_.Step(kObjectsPerAdvance);
    return check_.progress();
  }

  bool Build(World& world) override {
    check_.Finish();
    if (!check_.sound()) {
      LogAll(check_.ProblemLines());
      return false;
    }
    return check_.HandOver(world);
  }

 private:
  std::shared_ptr<DataLibrary> library_;  // the preparation may outlive the AssetLibrary
  FileCheck check_;
};

}  // namespace

AssetLibrary::AssetLibrary(std::filesystem::path root, const TypeRegistry& registry)
    : library_(std::make_shared<DataLibrary>(std::move(root), registry)) {}

AssetLibrary::~AssetLibrary() = default;

std::optional<std::string> AssetLibrary::AddSceneFile(const std::filesystem::path& file) {
  FileCheck check(*library_, file, FileKind::Scene);
  check.Finish();
  if (!check.sound()) {
    LogAll(check.ProblemLines());
    return std::nullopt;
  }
  library_->AddScene(check.name(), file);
  return check.name();
}

bool AssetLibrary::HasScene(std::string_view name) const { return library_->ScenePath(name).has_value(); }

std::unique_ptr<ScenePreparation> AssetLibrary::PrepareScene(std::string_view name) {
  std::optional<std::filesystem::path> file = library_->ScenePath(name);
  if (!file) {
    Log::Error(fmt::format("scene \"{}\" not found in {}", name, library_->scenesFolder()));
    return nullptr;
  }
  return std::make_unique<ScenePrep>(library_, *file);
}

GameObject* AssetLibrary::InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) {
  DataLibrary& library = *library_;
  TemplateEntry* entry = library.FindTemplate(name);
  if (!entry) {
    Log::Error(fmt::format("template \"{}\" not found in {}", name, library.resourcesFolder()));
    return nullptr;
  }
  library.CheckTemplate(*entry);
  if (!entry->problems.empty() || !entry->plan || entry->plan->roots.empty()) {
    size_t more = entry->problems.size() > 1 ? entry->problems.size() - 1 : 0;
    std::string first = entry->problems.empty() ? std::string("it is empty") : entry->problems.front().Text();
    Log::Error(fmt::format("template \"{}\" cannot be used: {}{}", name, first,
                           more ? fmt::format(" (and {} more)", more) : std::string()));
    return nullptr;
  }
  return BuildInstance(library, world, *entry->plan, position, rotation);
}

bool AssetLibrary::HasTemplate(std::string_view name) {
  DataLibrary& library = *library_;
  TemplateEntry* entry = library.FindTemplate(name);
  if (!entry) return false;
  library.CheckTemplate(*entry);
  return entry->problems.empty() && entry->plan && !entry->plan->roots.empty();
}

std::vector<std::string> CheckAssets(const std::filesystem::path& root, const TypeRegistry& registry,
                                     std::vector<std::string>* warnings) {
  DataLibrary library(root, registry);
  std::vector<std::string> lines = library.folderProblems();
  for (const std::filesystem::path& file : library.AllFiles()) {
    if (library.KindByFolder(file) == FileKind::Template) {
      TemplateEntry* entry = library.FindTemplate(file.stem().string());
      if (entry && entry->path == file) {
        for (const Problem& p : library.CheckTemplate(*entry).problems) lines.push_back(p.Text());
        continue;
      }
    }
    FileCheck check(library, file);
    check.Finish();
    if (!check.file()) continue;
    for (const Problem& p : check.file()->Problems()) lines.push_back(p.Text());
    if (warnings)
      for (const Problem& p : check.file()->Warnings()) warnings->push_back(p.Text());
  }
  return lines;
}

std::vector<std::string> CheckFile(const std::filesystem::path& file, const std::filesystem::path& root,
                                   const TypeRegistry& registry) {
  DataLibrary library(root, registry);
  if (library.KindByFolder(file) == FileKind::Template) {
    TemplateEntry* entry = library.FindTemplate(file.stem().string());
    std::error_code ec;
    if (entry && std::filesystem::equivalent(entry->path, file, ec)) {
      library.CheckTemplate(*entry);
      return library.ProblemLines(*entry->file, entry->blueprint.uses, entry->name);
    }
  }
  FileCheck check(library, file);
  check.Finish();
  return check.ProblemLines();
}

}  // namespace rl
