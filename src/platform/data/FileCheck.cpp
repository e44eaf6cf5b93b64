#include "platform/data/FileCheck.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace rl {
namespace {

// Expansion from one file: cycles are judged against the file's own template name.
class FileTemplates final : public TemplateProvider {
 public:
  FileTemplates(DataLibrary& library, std::string self) : library_(library), self_(std::move(self)) {}
  TemplateVerdict Template(std::string_view name) override { return library_.Verdict(name, self_); }

 private:
  DataLibrary& library_;
  std::string self_;
};

}  // namespace

FileCheck::FileCheck(DataLibrary& library, std::filesystem::path path, std::optional<FileKind> kind)
    : library_(library), path_(std::move(path)), givenKind_(kind) {}

FileCheck::FileCheck(DataLibrary& library, TemplateEntry& entry)
    : library_(library), path_(entry.path), givenKind_(FileKind::Template) {
  file_ = entry.file;
  blueprint_ = &entry.blueprint;
  alreadyRead_ = true;
}

FileCheck::~FileCheck() {
  // The check's world goes before the plan its objects were made from.
  build_.reset();
  scratch_.reset();
}

bool FileCheck::Step(size_t objects) {
  if (stage_ == Stage::Read) ReadAndExpand();
  else if (stage_ == Stage::Build && build_->Step(objects)) EndBuild();
  return done();
}

void FileCheck::Finish() {
  while (!Step(SIZE_MAX)) {
  }
}

float FileCheck::progress() const {
  if (stage_ == Stage::Done) return 1.0f;
  if (stage_ == Stage::Read) return 0.0f;
  // Reading and expanding counts as much as one pass over one object; the build, three passes.
  const float units = 3.0f * static_cast<float>(plan_->objects.size());
  return (1.0f + build_->progress() * units) / (1.0f + units);
}

bool FileCheck::sound() const { return done() && file_ && !file_->hasProblems(); }

std::vector<std::string> FileCheck::ProblemLines() const {
  if (!file_) return {};
  return library_.ProblemLines(*file_, blueprint_->uses, kind_ == FileKind::Template ? name_ : std::string());
}

void FileCheck::ReadAndExpand() {
  if (!alreadyRead_) {
    file_ = std::make_shared<DataFile>(path_.string());
    if (!file_->Load()) {
      stage_ = Stage::Done;
      return;
    }
  }
  if (givenKind_) kind_ = *givenKind_;
  else if (auto byFolder = library_.KindByFolder(path_)) kind_ = *byFolder;
  else kind_ = LooksLikeTemplate(*file_) ? FileKind::Template : FileKind::Scene;
  if (!alreadyRead_) ownBlueprint_ = ReadBlueprint(*file_, kind_ == FileKind::Template, library_.registry());
  CheckNames();
  Expand();
  StartBuild();
}

void FileCheck::CheckNames() {
  const bool isTemplate = kind_ == FileKind::Template;
  const std::string stem = path_.stem().string();
  const bool inOwnFolder = library_.KindByFolder(path_) == kind_;
  const char* what = isTemplate ? "template" : "scene";
  // In its own folder a file is known by its file name; elsewhere by the name it gives itself.
  if (inOwnFolder && !blueprint_->name.empty() && blueprint_->name != stem)
    file_->AddProblem(blueprint_->nameLoc,
                      fmt::format("{} name \"{}\" does not match the file name \"{}\"", what, blueprint_->name, stem));
  name_ = inOwnFolder || blueprint_->name.empty() ? stem : blueprint_->name;
  std::vector<std::filesystem::path> others =
      isTemplate ? library_.OtherTemplates(name_, path_) : library_.OtherScenes(name_, path_);
  for (const auto& other : others)
    file_->AddProblem(blueprint_->nameLoc,
                      fmt::format("duplicate {} name \"{}\" (also in {})", what, name_, other.string()));
}

void FileCheck::Expand() {
  plan_ = std::make_shared<Plan>();
  plan_->file = file_;
  FileTemplates templates(library_, kind_ == FileKind::Template ? name_ : std::string());
  ExpandBlueprint(*blueprint_, templates, *plan_);
}

void FileCheck::StartBuild() {
  scratch_ = std::make_unique<World>();
  scratch_->SetTypes(&library_.registry());
  // Never ended: nothing built here wakes. The objects either move to the game's world
  // (HandOver) or go, unwoken, with this world.
  scratch_->BeginBuild();
  build_ = std::make_unique<PlanBuild>(*scratch_, *plan_);
  stage_ = Stage::Build;
  if (build_->done()) EndBuild();
}

void FileCheck::EndBuild() {
  build_.reset();
  plan_->checked = !file_->hasProblems();
  stage_ = Stage::Done;
}

bool FileCheck::HandOver(World& world) {
  if (!sound() || !scratch_) {
    Log::Error(fmt::format("{}: no checked objects to hand over (the file has problems, or they went already)",
                           path_.string()));
    return false;
  }
  // A world that loads data finds its types at run time (buttons, scripts) where they came from.
  if (!world.types()) world.SetTypes(&library_.registry());
  const bool moved = world.TakeObjects(*scratch_);
  scratch_.reset();
  return moved;
}

}  // namespace rl
