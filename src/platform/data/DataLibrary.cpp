/*
 * Indexes the JSON files under scenes/ and resources/ by file name, and reads, measures and checks
 * each template at most once, when it is first needed. FindTemplate makes an entry, EnsureRead
 * parses it, Measure works out nesting and cycles from the uses alone, and CheckTemplate runs a
 * FileCheck on it. Verdict calls these in that order and decides whether a template may be
 * expanded. The entries in templates_ carry the shared state from Unread through Read and Checking
 * to Checked, and later callers get the stored result.
 */
#include "platform/data/DataLibrary.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "platform/data/FileCheck.h"

namespace fs = std::filesystem;

namespace rl {
namespace {

// JSON files below `folder` (in subfolders too), sorted; nothing when the folder is missing. A
// folder that cannot be read is a problem, not an empty folder.
std::vector<fs::path> JsonFilesBelow(const fs::path& folder, std::vector<std::string>& problems) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  fs::path at = folder;
  auto it = fs::recursive_directory_iterator(folder, ec);
  // The error_code forms report a failure through ec instead of throwing. Files found before the
  // failure are still returned.
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    at = it->path();
    // Separate from ec, so an entry whose status cannot be read is passed over without ending the
    // walk.
    std::error_code entry;
    if (it->is_regular_file(entry) && it->path().extension() == ".json") out.push_back(it->path());
  }
  if (ec) {
    // The walk stops at the first folder it cannot open: the top one, or the last folder it met.
    std::error_code kind;
    const fs::path unreadable = fs::is_directory(at, kind) ? at : folder;
    problems.push_back(fmt::format("{}: cannot read the folder ({})", unreadable.string(), ec.message()));
  }
  // Directory order is unspecified. Sorting makes the first file of each name, the one that gets
  // used, the same on every run.
  std::sort(out.begin(), out.end());
  return out;
}

// Falls back to a purely textual clean-up when the file system cannot resolve the path, so callers
// always have something to compare.
fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : c;
}

bool SameFile(const fs::path& a, const fs::path& b) { return Canonical(a) == Canonical(b); }

// Compares whole path components: "/a/scenes/x.json" is inside "/a/scenes", but
// "/a/scenes2/x.json" is not, because "scenes2" differs from "scenes". The folder itself does not
// count as inside, since nothing of the path is left over.
bool IsInside(const fs::path& file, const fs::path& folder) {
  fs::path f = Canonical(file), d = Canonical(folder);
  auto [dEnd, fIt] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return dEnd == d.end() && fIt != f.end();
}

std::vector<fs::path> OthersNamed(const std::map<std::string, std::vector<fs::path>, std::less<>>& files,
                                  std::string_view name, const fs::path& file) {
  std::vector<fs::path> out;
  auto it = files.find(name);
  if (it == files.end()) return out;
  for (const fs::path& p : it->second)
    if (!SameFile(p, file)) out.push_back(p);
  return out;
}

std::string Plural(size_t n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

}  // namespace

DataLibrary::DataLibrary(fs::path root, const TypeRegistry& registry) : root_(std::move(root)), registry_(registry) {
  // Files in different subfolders can share a name, so each name holds a list in sorted order.
  // With scenes/a/x.json and scenes/b/x.json, "x" means the first.
  for (fs::path& p : JsonFilesBelow(root_ / "scenes", folderProblems_))
    sceneFiles_[p.stem().string()].push_back(std::move(p));
  for (fs::path& p : JsonFilesBelow(root_ / "resources", folderProblems_))
    templateFiles_[p.stem().string()].push_back(std::move(p));
}

// --- Scenes ----------------------------------------------------------------------------------

std::optional<fs::path> DataLibrary::ScenePath(std::string_view name) const {
  // An added scene wins over a file of the same name under scenes/.
  if (auto it = addedScenes_.find(name); it != addedScenes_.end()) return it->second;
  if (auto it = sceneFiles_.find(name); it != sceneFiles_.end()) return it->second.front();
  return std::nullopt;
}

void DataLibrary::AddScene(const std::string& name, const fs::path& file) { addedScenes_[name] = file; }

std::vector<fs::path> DataLibrary::OtherScenes(std::string_view name, const fs::path& file) const {
  std::vector<fs::path> out = OthersNamed(sceneFiles_, name, file);
  if (auto it = addedScenes_.find(name); it != addedScenes_.end() && !SameFile(it->second, file))
    out.push_back(it->second);
  return out;
}

std::vector<fs::path> DataLibrary::AllFiles() const {
  std::vector<fs::path> out;
  for (const auto& [name, paths] : sceneFiles_) out.insert(out.end(), paths.begin(), paths.end());
  for (const auto& [name, paths] : templateFiles_) out.insert(out.end(), paths.begin(), paths.end());
  // The maps are ordered by name and not by path, so the joined list has to be sorted again.
  // Scenes added with AddScene are not in it.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<FileKind> DataLibrary::KindByFolder(const fs::path& file) const {
  if (IsInside(file, root_ / "scenes")) return FileKind::Scene;
  if (IsInside(file, root_ / "resources")) return FileKind::Template;
  return std::nullopt;
}

// --- Templates -------------------------------------------------------------------------------

TemplateEntry* DataLibrary::FindTemplate(std::string_view name) {
  // Entries are never removed, so the returned pointer stays valid as long as the library. A new
  // entry is still Unread; EnsureRead does the loading.
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  auto files = templateFiles_.find(name);
  if (files == templateFiles_.end()) return nullptr;
  auto entry = std::make_unique<TemplateEntry>();
  entry->name = std::string(name);
  entry->path = files->second.front();
  return templates_.emplace(entry->name, std::move(entry)).first->second.get();
}

std::vector<fs::path> DataLibrary::OtherTemplates(std::string_view name, const fs::path& file) const {
  return OthersNamed(templateFiles_, name, file);
}

// The state becomes Read even when loading fails. The problem is then in entry.file and the
// blueprint stays empty, with no uses to follow.
TemplateEntry& DataLibrary::EnsureRead(TemplateEntry& entry) {
  if (entry.state != TemplateEntry::State::Unread) return entry;
  entry.file = std::make_shared<DataFile>(entry.path.string());
  if (entry.file->Load()) entry.blueprint = ReadBlueprint(*entry.file, true, registry_);
  entry.state = TemplateEntry::State::Read;
  return entry;
}

TemplateEntry& DataLibrary::CheckTemplate(TemplateEntry& entry) {
  EnsureRead(entry);
  // Returns a Checked entry as it is, and also one that is still Checking, which means this call
  // came from within that template's own check. Callers tell the two apart by the state.
  if (entry.state != TemplateEntry::State::Read) return entry;
  // Set before FileCheck starts, because it is given this library and may come back here for the
  // same template.
  entry.state = TemplateEntry::State::Checking;
  FileCheck check(*this, entry);
  check.Finish();
  entry.plan = check.plan();
  entry.problems = entry.file->Problems();
  entry.state = TemplateEntry::State::Checked;
  return entry;
}

// A depth-first walk with its own stack. If A uses B and B uses C, then C gets nesting 1, B gets 2
// and A gets 3. A nesting of 0 means not measured yet.
void DataLibrary::Measure(TemplateEntry& entry) {
  if (entry.nesting > 0) return;
  struct Visit {
    TemplateEntry* entry;
    size_t next;  // the next of its uses to look at
  };
  std::vector<Visit> stack{{&entry, 0}};
  entry.measuring = true;
  while (!stack.empty()) {
    // Refers to the entry and not to the Visit, so it stays valid when push_back moves the stack's
    // contents.
    TemplateEntry& at = *stack.back().entry;
    const std::vector<TemplateUse>& uses = EnsureRead(at).blueprint.uses;
    if (stack.back().next < uses.size()) {
      TemplateEntry* used = FindTemplate(uses[stack.back().next++].name);
      if (!used) continue;
      // A template that is being measured is on the stack, so this use closes a cycle. It is not
      // followed, which is what lets the walk end.
      if (used->measuring) {
        at.reachesCycle = true;  // the cycle itself is reported where it closes
      } else if (used->nesting == 0) {
        used->measuring = true;
        stack.push_back({used, 0});
      } else {
        at.deepestUse = std::max(at.deepestUse, used->nesting);
        at.reachesCycle = at.reachesCycle || used->reachesCycle;
      }
      continue;
    }
    // Reached once all uses are done, so deepestUse is final. The non-zero value also marks the
    // entry as measured.
    at.nesting = 1 + at.deepestUse;
    at.measuring = false;
    stack.pop_back();
    if (!stack.empty()) {
      // The result was not known when this template was pushed, so it is handed to the user below
      // it on the stack now.
      TemplateEntry& parent = *stack.back().entry;
      parent.deepestUse = std::max(parent.deepestUse, at.nesting);
      parent.reachesCycle = parent.reachesCycle || at.reachesCycle;
    }
  }
}

std::vector<std::string> DataLibrary::IncludePath(const std::string& from, const std::string& to) {
  // Depth-first through the templates each file names; `parent` records how each was reached.
  std::map<std::string, std::string> parent{{from, std::string()}};
  std::vector<std::string> stack{from};
  while (!stack.empty()) {
    std::string current = std::move(stack.back());
    stack.pop_back();
    TemplateEntry* entry = FindTemplate(current);
    if (!entry) continue;
    for (const TemplateUse& use : EnsureRead(*entry).blueprint.uses) {
      if (use.name == to) {
        std::vector<std::string> path{to};
        // Walks back from the template that names `to`. From B to A with B using C and C using A,
        // this gathers A, C, B, and the reversal gives B, C, A.
        for (std::string at = current; !at.empty(); at = parent[at]) path.push_back(at);
        std::reverse(path.begin(), path.end());
        return path;
      }
      // Only a name reached for the first time is pushed, so the search ends even among cycles.
      if (parent.emplace(use.name, current).second) stack.push_back(use.name);
    }
  }
  return {};
}

// The order of the tests matters: cycles through `self` and excessive depth are found from the
// uses alone, before CheckTemplate does any work that could go down through the templates.
TemplateVerdict DataLibrary::Verdict(std::string_view name, std::string_view self) {
  TemplateEntry* entry = FindTemplate(name);
  if (!entry) return {nullptr, nullptr, fmt::format("template \"{}\" not found in {}", name, resourcesFolder())};
  Measure(*entry);
  // Only a template from which some cycle can be reached can lead back to `self`.
  if (!self.empty() && (name == self || entry->reachesCycle)) {
    std::vector<std::string> cycle =
        name == self ? std::vector<std::string>{std::string(self)} : IncludePath(std::string(name), std::string(self));
    if (!cycle.empty()) {
      // For self A and name B, where B uses A, the message reads "A" -> "B" -> "A". A template
      // that names itself gives "A" -> "A".
      std::string chain = fmt::format("\"{}\"", self);
      for (const std::string& step : cycle) chain += fmt::format(" -> \"{}\"", step);
      return {nullptr, nullptr, "template cycle: " + chain};
    }
  }
  if (entry->nesting > kMaxTemplateNesting)
    return {nullptr, nullptr,
            fmt::format("template \"{}\" holds {} levels of templates, more than the {} a file may use", name,
                        entry->nesting, kMaxTemplateNesting)};
  CheckTemplate(*entry);
  if (entry->state != TemplateEntry::State::Checked)
    return {nullptr, nullptr, fmt::format("template \"{}\" includes itself", name)};
  if (!entry->problems.empty())
    return {nullptr, nullptr,
            fmt::format("template \"{}\" has {} ({})", name, Plural(entry->problems.size(), "problem", "problems"),
                        entry->path.string())};
  // front() is valid here: a file that failed to load or lacks a readable "object" has a problem
  // and was turned away above. The file goes along because the root entry points into its values.
  return {&entry->blueprint.objects.front(), entry->file, {}, entry->plan ? entry->plan->objects.size() : 0};
}

std::vector<std::string> DataLibrary::ProblemLines(const DataFile& file, const std::vector<TemplateUse>& uses,
                                                   std::string_view self) {
  std::vector<std::string> lines;
  for (const Problem& p : file.Problems()) lines.push_back(p.Text());
  std::vector<std::string> visited;
  // The file's own lines are already in the list, so its name counts as visited and a use leading
  // back to it adds nothing.
  if (!self.empty()) visited.emplace_back(self);
  AddTemplateLines(uses, visited, lines);
  return lines;
}

void DataLibrary::AddTemplateLines(const std::vector<TemplateUse>& uses, std::vector<std::string>& visited,
                                   std::vector<std::string>& lines) {
  for (const TemplateUse& use : uses) {
    if (std::find(visited.begin(), visited.end(), use.name) != visited.end()) continue;
    visited.push_back(use.name);
    TemplateEntry* entry = FindTemplate(use.name);
    // A missing template has no file to list problems for, and one without problems ends the
    // descent on this branch.
    if (!entry || CheckTemplate(*entry).problems.empty()) continue;
    for (const Problem& p : entry->problems) lines.push_back(p.Text());
    AddTemplateLines(entry->blueprint.uses, visited, lines);
  }
}

}  // namespace rl
