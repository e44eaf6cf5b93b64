#include "platform/data/FileCheck.h"

#include <algorithm>

#include <fmt/format.h>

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
  // The private world goes before the plan its objects were made from.
  build_.reset();
  scratch_.reset();
}

bool FileCheck::Step(size_t objects) {
  const size_t n = plan_ ? plan_->objects.size() : 0;
  const size_t end = cursor_ + std::min(std::max<size_t>(objects, 1), n - std::min(cursor_, n));
  switch (stage_) {
    case Stage::Read:
      ReadAndExpand();
      return done();
    case Stage::CreateObjects:
      build_->CreateObjects(cursor_, end);
      break;
    case Stage::SetFields:
      build_->SetFields(cursor_, end);
      break;
    case Stage::RunChecks:
      build_->RunChecks(cursor_, end);
      break;
    case Stage::Done:
      return true;
  }
  cursor_ = end;
  if (cursor_ < n) return false;
  cursor_ = 0;
  if (stage_ == Stage::CreateObjects) stage_ = Stage::SetFields;
  else if (stage_ == Stage::SetFields) stage_ = Stage::RunChecks;
  else EndBuild();
  return done();
}

void FileCheck::Finish() {
  while (!Step(SIZE_MAX)) {
  }
}

float FileCheck::progress() const {
  if (stage_ == Stage::Done) return 1.0f;
  if (stage_ == Stage::Read) return 0.0f;
  const size_t n = plan_->objects.size();
  size_t finishedSteps = stage_ == Stage::CreateObjects ? 0 : stage_ == Stage::SetFields ? 1 : 2;
  size_t doneUnits = 1 + finishedSteps * n + cursor_;
  return static_cast<float>(doneUnits) / static_cast<float>(1 + 3 * n);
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
  // Never ended: nothing built here wakes, and the world's end removes it all unwoken.
  scratch_->BeginBuild();
  build_ = std::make_unique<PlanBuild>(*scratch_, *plan_, BuildMode::Check);
  stage_ = Stage::CreateObjects;
  cursor_ = 0;
  if (plan_->objects.empty()) EndBuild();
}

void FileCheck::EndBuild() {
  build_.reset();
  scratch_.reset();
  stage_ = Stage::Done;
}

}  // namespace rl
