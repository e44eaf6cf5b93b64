#pragma once
// A file's objects with every template instance expanded: one flat list, parents before
// children, each object with its final keys, components and fields, ready to be built into a
// world. Internal to the data layer.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/Blueprint.h"
#include "platform/engine/ObjectPath.h"

namespace rl {

// Limits of what one file may grow to through its templates (docs/scene-format.md): a template
// may hold instances of templates, and so on, this many levels deep in all, and a scene or
// template may expand to this many objects. Past them the instance is refused at its place.
inline constexpr int kMaxTemplateNesting = 10;
inline constexpr size_t kMaxExpandedObjects = 100000;

// Paths of a field resolve from this object ("scene roots" for a scene's own fields).
inline constexpr int32_t kSceneRoots = -1;

struct PlanField {
  const FieldInfo* info = nullptr;
  const Value* value = nullptr;
  int32_t scope = kSceneRoots;  // where the field's reference paths start
  Loc loc;
  bool written = false;  // written in the plan's own file (else it comes from a template)
};

struct PlanComponent {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<PlanField> fields;
  Loc loc;
  bool written = false;
};

struct PlanObject {
  int32_t parent = -1;
  const std::string* name = nullptr;
  const std::string* tag = nullptr;
  int32_t layer = 0;
  bool active = true;
  bool persistent = false;
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();
  Vec3 scale{1.0f};
  std::vector<PlanComponent> components;
  std::vector<int32_t> children;
  Loc loc;                  // the object's entry, or the instance entry standing in for it
  int32_t standIn = -1;     // the instance root whose entry stands in; -1 when written in the file
  bool incomplete = false;  // something of it was left out for a problem reported elsewhere
  Loc persistentLoc;
  bool persistentWritten = false;
};

class GameObject;
class Component;

// The lists a build of a plan fills (PlanBuild), kept with a template's plan so that each
// instance reuses their storage: a shot made from its template allocates no list of its own.
struct PlanBuildLists {
  std::vector<GameObject*> built;
  std::vector<size_t> firstComponent;
  std::vector<Component*> components;
  std::vector<char> fieldFailed;
  bool inUse = false;  // held by a build now (an instance made meanwhile has lists of its own)
};

struct Plan {
  std::shared_ptr<DataFile> file;                              // the file the plan was made from; its problems go there
  std::vector<std::shared_ptr<const DataFile>> templateFiles;  // keep the values pointed at alive
  std::vector<PlanObject> objects;
  std::vector<int32_t> roots;
  // Long sibling lists (by parent index, kSceneRoots for the roots) indexed by name, so that
  // resolving the paths of a scene with thousands of roots stays linear.
  std::unordered_map<int32_t, SiblingIndex<int32_t>> siblingsByName;
  // Built once with every check and no problem found: later builds of it (template instances)
  // skip the types' checks, and a field that fails there is a fault of ours, logged.
  bool checked = false;
  PlanBuildLists instanceLists;  // for the builds of a template's instances
};

// What expanding an instance needs to know about the template it names.
struct TemplateVerdict {
  const ObjectEntry* root = nullptr;     // the template's root entry; null when it can't be used
  std::shared_ptr<const DataFile> file;  // the template's file, kept alive by plans using it
  std::string problem;                   // when it can't be used: what to report at the instance
  size_t objects = 0;                    // the objects one instance of it expands to
};

class TemplateProvider {
 public:
  virtual ~TemplateProvider() = default;
  // The template `name` as used from the file being expanded.
  virtual TemplateVerdict Template(std::string_view name) = 0;
};

// Expands `blueprint` (read from `plan.file`) into `plan`, reporting instance problems to the file. A
// template file's plan has its root at index 0, and the root is where its paths start.
void ExpandBlueprint(const FileBlueprint& blueprint, TemplateProvider& templates, Plan& plan);

// The object at `path` from `scope` (an object's index, or kSceneRoots): names separated by "/",
// "name[i]" the i-th sibling of that name from 0, "." the scope object itself. -1 when nothing is
// there. `touchedIncomplete` is set when the walk went through an incomplete object.
int32_t ResolvePath(const Plan& plan, int32_t scope, std::string_view path, bool* touchedIncomplete = nullptr);
// The path ResolvePath reads back to `object` from `scope` (an object above it, or kSceneRoots),
// with "[i]" where earlier siblings share a name.
std::string PathInPlan(const Plan& plan, int32_t object, int32_t scope = kSceneRoots);

// Reports a problem about an object, or about one of its components' fields (an empty `field`
// for the component as a whole), at the best place the plan's file has for it.
void ReportObjectProblem(Plan& plan, int32_t object, std::string message, bool warning = false);
void ReportFieldProblem(Plan& plan, int32_t object, size_t component, std::string_view field, std::string message,
                        bool warning = false);

}  // namespace rl
