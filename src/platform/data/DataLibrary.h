#pragma once
// What the asset library knows: the scene and template files under its root, each template
// read and checked once, and the problems of every file. Internal to the data layer; the public
// face is AssetLibrary (Assets.h).

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Plan.h"

namespace rl {

enum class FileKind { Scene, Template };

struct TemplateEntry {
  std::string name;
  std::filesystem::path path;
  std::shared_ptr<DataFile> file;  // read once
  FileBlueprint blueprint;
  enum class State { Unread, Read, Checking, Checked } state = State::Unread;
  std::shared_ptr<Plan> plan;     // the template alone, once checked
  std::vector<Problem> problems;  // its own problems, once checked; empty when it is sound
  // Measured once, before it is checked: the levels of templates from this one down (1 for a
  // template that uses none), and whether a cycle of templates can be reached from it.
  int nesting = 0;
  bool reachesCycle = false;
  bool measuring = false;
  int deepestUse = 0;
};

class DataLibrary {
 public:
  DataLibrary(std::filesystem::path root, const TypeRegistry& registry);

  const TypeRegistry& registry() const { return registry_; }
  const std::filesystem::path& root() const { return root_; }
  std::string scenesFolder() const { return (root_ / "scenes").string(); }
  std::string resourcesFolder() const { return (root_ / "resources").string(); }

  // --- Scenes ------------------------------------------------------------------------------
  // The file of a scene by name: a file under scenes/ or one added with AddScene.
  std::optional<std::filesystem::path> ScenePath(std::string_view name) const;
  void AddScene(const std::string& name, const std::filesystem::path& file);
  // Files under scenes/ with that file name besides `file` (or an added file), for duplicates.
  std::vector<std::filesystem::path> OtherScenes(std::string_view name, const std::filesystem::path& file) const;
  // Every JSON file under scenes/ and resources/, sorted.
  std::vector<std::filesystem::path> AllFiles() const;
  // "<folder>: cannot read the folder (...)" for each folder below the root that could not be listed.
  const std::vector<std::string>& folderProblems() const { return folderProblems_; }
  // Where a file lies: scenes/, resources/ or elsewhere (nullopt).
  std::optional<FileKind> KindByFolder(const std::filesystem::path& file) const;

  // --- Templates ---------------------------------------------------------------------------
  // The entry for a template name (read on first use), or null when no file has that name.
  TemplateEntry* FindTemplate(std::string_view name);
  // Files under resources/ with that template name besides `file`.
  std::vector<std::filesystem::path> OtherTemplates(std::string_view name, const std::filesystem::path& file) const;
  // Checks the template (once): reading, expansion, a build into a world of its own, the types'
  // checks. Afterwards `problems` is final.
  TemplateEntry& CheckTemplate(TemplateEntry& entry);
  // The template `name` as used from a file whose own template name is `self` (empty for a
  // scene): missing, part of a cycle through `self`, with problems, or fit to expand.
  TemplateVerdict Verdict(std::string_view name, std::string_view self);

  // The problems to log for a file: its own, then those of the templates it uses that have
  // problems (and so on down), each file once. `self` is the file's own template name, if any.
  std::vector<std::string> ProblemLines(const DataFile& file, const std::vector<TemplateUse>& uses,
                                        std::string_view self = {});

 private:
  TemplateEntry& EnsureRead(TemplateEntry& entry);
  // Sets `nesting` and `reachesCycle` of the entry and of every template below it, without
  // recursion: a chain of templates may be as long as the files allow.
  void Measure(TemplateEntry& entry);
  // A chain of template names from `from` to `to` through the files' uses; empty when none.
  std::vector<std::string> IncludePath(const std::string& from, const std::string& to);
  void AddTemplateLines(const std::vector<TemplateUse>& uses, std::vector<std::string>& visited,
                        std::vector<std::string>& lines);

  std::filesystem::path root_;
  const TypeRegistry& registry_;
  std::map<std::string, std::vector<std::filesystem::path>, std::less<>> sceneFiles_;  // by file name
  std::map<std::string, std::filesystem::path, std::less<>> addedScenes_;
  std::map<std::string, std::vector<std::filesystem::path>, std::less<>> templateFiles_;  // by file name
  std::map<std::string, std::unique_ptr<TemplateEntry>, std::less<>> templates_;
  std::vector<std::string> folderProblems_;
};

}  // namespace rl
