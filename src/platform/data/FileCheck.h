#pragma once
// The check of one scene or template file, in steps so that a background load can spread it
// over frames: first reading, parsing and expanding the file (one step), then building it into a
// private world that never wakes (objects, then fields, then the types' checks, a batch of
// objects per step). Every problem is kept with the file. Internal to the data layer.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/DataLibrary.h"
#include "platform/data/PlanBuild.h"

namespace rl {

class FileCheck {
 public:
  // A file read fresh from `path`. Its kind is `kind`, else that of its folder, else what its
  // content looks like.
  FileCheck(DataLibrary& library, std::filesystem::path path, std::optional<FileKind> kind = std::nullopt);
  // A template the library has read already.
  FileCheck(DataLibrary& library, TemplateEntry& entry);
  ~FileCheck();
  FileCheck(const FileCheck&) = delete;
  FileCheck& operator=(const FileCheck&) = delete;

  // Does the next step, handling at most `objects` objects; true once the whole check is done.
  bool Step(size_t objects);
  void Finish();
  // Share of the work done, 0..1.
  float progress() const;
  bool done() const { return stage_ == Stage::Done; }
  // Done, and no problem found.
  bool sound() const;

  FileKind kind() const { return kind_; }
  const std::string& name() const { return name_; }  // the scene or template name
  const std::shared_ptr<DataFile>& file() const { return file_; }
  const FileBlueprint& blueprint() const { return *blueprint_; }
  // The expanded file, ready to build into the game's world once the check is sound.
  const std::shared_ptr<Plan>& plan() const { return plan_; }
  // What a load of this file logs: its problems, then those of the templates it uses.
  std::vector<std::string> ProblemLines() const;

 private:
  enum class Stage { Read, CreateObjects, SetFields, RunChecks, Done };

  void ReadAndExpand();
  void CheckNames();
  void Expand();
  void StartBuild();
  void EndBuild();

  DataLibrary& library_;
  std::filesystem::path path_;
  std::optional<FileKind> givenKind_;
  FileKind kind_ = FileKind::Scene;
  std::string name_;
  std::shared_ptr<DataFile> file_;
  FileBlueprint ownBlueprint_;
  const FileBlueprint* blueprint_ = &ownBlueprint_;
  std::shared_ptr<Plan> plan_;
  Stage stage_ = Stage::Read;
  bool alreadyRead_ = false;
  size_t cursor_ = 0;  // next object of the current build step
  std::unique_ptr<World> scratch_;
  std::unique_ptr<PlanBuild> build_;
};

}  // namespace rl
