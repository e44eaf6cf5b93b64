#pragma once
// The check of one scene or template file, in steps so that a background load can spread it
// over frames: first reading, parsing and expanding the file (one step), then building it into a
// world of its own that never wakes (objects, then fields, then the types' checks, a batch of
// objects per step). Every problem is kept with the file. The check is the scene's one build: a
// sound check hands its objects over to the game's world. Internal to the data layer.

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
  // The expanded file; marked checked once the check is sound.
  const std::shared_ptr<Plan>& plan() const { return plan_; }
  // What a load of this file logs: its problems, then those of the templates it uses.
  std::vector<std::string> ProblemLines() const;
  // Moves the objects the sound check built into `world` (World::TakeObjects), where they wake
  // at its outermost EndBuild; once only. False, with an error line, when there is nothing to
  // give (a check not sound, or handed over already).
  bool HandOver(World& world);

 private:
  enum class Stage { Read, Build, Done };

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
  std::unique_ptr<World> scratch_;  // where the check builds; kept until handed over
  std::unique_ptr<PlanBuild> build_;
};

}  // namespace rl
