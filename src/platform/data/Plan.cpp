/*
 * Flattens a file's blueprint into a Plan by walking its entries depth-first and appending objects
 * to one list, so a parent's index is lower than its children's. An instance entry first expands
 * its template's root in place, then lays its own keys, components, children and overrides on top,
 * so the last writer wins. Two values travel with the recursion: the scope where reference paths
 * start, and the Origin that decides where problems are reported. Name indexes and the persistence
 * check wait until the walk is over, when names and parents are final.
 */
#include "platform/data/Plan.h"

#include <fmt/format.h>

#include "platform/engine/ObjectPath.h"

namespace rl {
namespace {

// PlanObject holds only pointers to its name and tag, so the defaults need static storage.
const std::string kUntagged = "Untagged";
const std::string kNoName;

// A template root's paths start at the root itself, whose index is known once it is made.
constexpr int32_t kScopeSelf = -2;

// Where the entries being expanded come from: the plan's own file, or a template whose problems
// are reported at the instance entry standing in for it.
struct Origin {
  bool inFile = true;
  // These two matter only when inFile is false: the instance entry's place in the plan's file, and
  // the index of that instance's root.
  Loc standInLoc;
  int32_t standIn = -1;
};

// Sibling lists shorter than this are searched one by one.
constexpr size_t kIndexedSiblings = 16;

const std::string& NameIn(const Plan& plan, int32_t object) { return *plan.objects[static_cast<size_t>(object)].name; }

// The candidate named by one path part, as World::FindPath picks it.
int32_t PickChild(const Plan& plan, int32_t parent, const std::vector<int32_t>& candidates, std::string_view part) {
  // The index is filled at the end of ExpandFile, so override paths resolved during expansion take
  // the plain search, over names and children as they stand at that moment.
  if (auto indexed = plan.siblingsByName.find(parent); indexed != plan.siblingsByName.end())
    return indexed->second.Pick(part, -1);
  return PickNamed(
      candidates, part, [&](int32_t c) -> const std::string& { return NameIn(plan, c); }, -1);
}

// Call only once the siblings' names are final, since the index is built from them. 15 siblings
// are left to the plain search, 16 get an index.
void IndexSiblings(Plan& plan, int32_t parent, const std::vector<int32_t>& siblings) {
  if (siblings.size() < kIndexedSiblings) return;
  plan.siblingsByName.emplace(
      parent, SiblingIndex<int32_t>(siblings, [&](int32_t s) -> const std::string& { return NameIn(plan, s); }));
}

class Expander {
 public:
  // plan.file must be set beforehand, as it is dereferenced here.
  Expander(TemplateProvider& templates, Plan& plan) : templates_(templates), plan_(plan), file_(*plan.file) {}

  void ExpandFile(const FileBlueprint& blueprint) {
    // Only a reservation: deeper levels and template contents aren't counted, so the list may
    // still grow and move.
    size_t guess = 0;
    for (const ObjectEntry& o : blueprint.objects) guess += 1 + o.children.size();
    plan_.objects.reserve(guess);
    for (const ObjectEntry& o : blueprint.objects) {
      int32_t root = Add(o, -1, blueprint.isTemplate ? kScopeSelf : kSceneRoots, Origin{});
      plan_.roots.push_back(root);
    }
    if (plan_.objects.size() > kMaxExpandedObjects) {
      // Written out in the file itself rather than through a template; nothing of it is built.
      file_.AddProblem(Loc{}, fmt::format("the file expands to {} objects, more than a file may expand to ({})",
                                          plan_.objects.size(), kMaxExpandedObjects));
      plan_.objects.clear();
      plan_.roots.clear();
      return;
    }
    IndexSiblings(plan_, kSceneRoots, plan_.roots);
    for (size_t i = 0; i < plan_.objects.size(); ++i) {
      const PlanObject& o = plan_.objects[i];
      IndexSiblings(plan_, static_cast<int32_t>(i), o.children);
      // Checked on the finished plan because an instance or override may have switched off a
      // template's persistent key, and because a template's root gets a parent when it is
      // instanced under another object.
      if (o.persistent && o.parent >= 0) {
        if (o.persistentWritten) file_.AddProblem(o.persistentLoc, "only a root object can be persistent");
        else ReportObjectProblem(plan_, static_cast<int32_t>(i), "only a root object can be persistent");
      }
    }
  }

 private:
  // Looked up afresh after each step that may add objects: growing the list moves its elements and
  // leaves earlier references dangling.
  PlanObject& At(int32_t i) { return plan_.objects[static_cast<size_t>(i)]; }

  int32_t Add(const ObjectEntry& entry, int32_t parent, int32_t scope, const Origin& origin) {
    if (entry.templateName) return AddInstance(entry, parent, scope, origin);
    int32_t i = NewObject(entry, parent, origin);
    // From here down, paths start at this root. kScopeSelf is replaced before any field is made,
    // so it never reaches a PlanField.
    if (scope == kScopeSelf) scope = i;
    ApplyKeys(entry, i, origin);
    for (const ComponentEntry& c : entry.components) At(i).components.push_back(MakeComponent(c, scope, origin));
    for (const ObjectEntry& child : entry.children) Add(child, i, scope, origin);
    return i;
  }

  int32_t AddInstance(const ObjectEntry& entry, int32_t parent, int32_t scope, const Origin& origin) {
    TemplateVerdict verdict = templates_.Template(*entry.templateName);
    // Counts what is already in the plan plus the whole template: at 99990 objects a template of
    // 10 still fits, one of 11 is refused. Clearing the root sends it down the same way as an
    // unusable template.
    if (verdict.root && plan_.objects.size() + verdict.objects > kMaxExpandedObjects) {
      verdict.problem = fmt::format(
          "with template \"{}\" ({} objects) this file expands to {} objects, more than a file may expand to ({})",
          *entry.templateName, verdict.objects, plan_.objects.size() + verdict.objects, kMaxExpandedObjects);
      verdict.root = nullptr;
    }
    if (!verdict.root) {
      // Kept as an empty object with the instance's own keys, so that the rest is still checked.
      if (origin.inFile) file_.AddProblem(entry.templateLoc, verdict.problem);
      int32_t i = NewObject(entry, parent, origin);
      if (scope == kScopeSelf) scope = i;
      ApplyKeys(entry, i, origin);
      At(i).incomplete = true;
      for (const ObjectEntry& child : entry.children) Add(child, i, scope, origin);
      return i;
    }
    if (verdict.file) KeepAlive(verdict.file);
    // The index the template's root is about to get, as the first object appended by Add. It is
    // taken beforehand because the Origin passed down needs it.
    int32_t root = static_cast<int32_t>(plan_.objects.size());
    // Inside a nested template the outermost instance keeps standing in, since only its entry is
    // in the plan's file.
    Origin inner = origin.inFile ? Origin{false, entry.loc, root} : origin;
    Add(*verdict.root, parent, kScopeSelf, inner);
    // The template's fields resolve from its root, but fields written in this entry resolve from
    // the scope of the file holding the entry. For an instance at index 5 in a scene, that is 5
    // for the former and kSceneRoots for the latter.
    int32_t fileScope = scope == kScopeSelf ? root : scope;
    ApplyKeys(entry, root, origin);
    MergeComponents(entry.components, root, fileScope, origin);
    for (const ObjectEntry& child : entry.children) Add(child, root, fileScope, origin);
    // Runs after the instance's own children are added, so a path can reach those too, and a
    // rename by one override is seen by the next.
    for (const OverrideEntry& o : entry.overrides) {
      int32_t target = ResolvePath(plan_, root, *o.path);
      // The root itself ("." for example) is refused as a target.
      if (target < 0 || target == root) {
        if (origin.inFile)
          file_.AddProblem(o.loc,
                           fmt::format("no object at path \"{}\" in template \"{}\"", *o.path, *entry.templateName));
        continue;
      }
      ApplyKeys(o.keys, target, origin);
      MergeComponents(o.keys.components, target, fileScope, origin);
      for (const ObjectEntry& child : o.keys.children) Add(child, target, fileScope, origin);
    }
    return root;
  }

  int32_t NewObject(const ObjectEntry& entry, int32_t parent, const Origin& origin) {
    int32_t i = static_cast<int32_t>(plan_.objects.size());
    PlanObject& o = plan_.objects.emplace_back();
    o.parent = parent;
    o.name = &kNoName;
    o.tag = &kUntagged;
    o.loc = origin.inFile ? entry.loc : origin.standInLoc;
    o.standIn = origin.inFile ? -1 : origin.standIn;
    if (parent >= 0) At(parent).children.push_back(i);
    return i;
  }

  // Only keys present in the entry replace what is there. With layer 3 in the template, an
  // instance without a layer keeps 3, and an override with 5 makes it 5. The incomplete mark is
  // only ever set, never cleared.
  void ApplyKeys(const ObjectEntry& entry, int32_t i, const Origin& origin) {
    PlanObject& o = At(i);
    if (entry.name) o.name = entry.name;
    if (entry.tag) o.tag = entry.tag;
    if (entry.layer) o.layer = *entry.layer;
    if (entry.active) o.active = *entry.active;
    if (entry.persistent) {
      o.persistent = *entry.persistent;
      o.persistentWritten = origin.inFile;
      o.persistentLoc = origin.inFile ? entry.persistentLoc : origin.standInLoc;
    }
    if (entry.position) o.position = *entry.position;
    if (entry.rotation) o.rotation = *entry.rotation;
    if (entry.scale) o.scale = *entry.scale;
    if (entry.incomplete) o.incomplete = true;
  }

  PlanComponent MakeComponent(const ComponentEntry& c, int32_t scope, const Origin& origin) {
    PlanComponent out;
    out.type = c.type;
    out.enabled = c.enabled.value_or(true);
    out.loc = origin.inFile ? c.loc : origin.standInLoc;
    out.written = origin.inFile;
    out.fields.reserve(c.fields.size());
    for (const FieldEntry& f : c.fields) out.fields.push_back(MakeField(f, scope, origin));
    return out;
  }

  PlanField MakeField(const FieldEntry& f, int32_t scope, const Origin& origin) {
    return PlanField{f.info, f.value, scope, origin.inFile ? f.loc : origin.standInLoc, origin.inFile};
  }

  // An entry whose type the object already has changes the first component of that type;
  // any other entry adds a component.
  void MergeComponents(const std::vector<ComponentEntry>& entries, int32_t i, int32_t scope, const Origin& origin) {
    // Fixed before the loop, so entries match only components the object had beforehand. On an
    // object with A and B, two entries of type C add two components, while two entries of type B
    // both change the one B.
    const size_t existing = At(i).components.size();
    for (const ComponentEntry& c : entries) {
      std::vector<PlanComponent>& list = At(i).components;
      PlanComponent* target = nullptr;
      for (size_t k = 0; k < existing && !target; ++k)
        if (list[k].type == c.type) target = &list[k];
      if (!target) {
        list.push_back(MakeComponent(c, scope, origin));
        continue;
      }
      if (c.enabled) target->enabled = *c.enabled;
      // The component now has a place in the plan's file, so its problems can point there instead
      // of at the instance entry.
      if (origin.inFile && !target->written) {
        target->loc = c.loc;
        target->written = true;
      }
      for (const FieldEntry& f : c.fields) {
        PlanField made = MakeField(f, scope, origin);
        bool replaced = false;
        for (PlanField& old : target->fields)
          if (old.info == f.info) {
            // Replaces the scope and place along with the value, so a reference path resolves from
            // the file that wrote it.
            old = made;
            replaced = true;
            break;
          }
        if (!replaced) target->fields.push_back(made);
      }
    }
  }

  void KeepAlive(const std::shared_ptr<const DataFile>& file) {
    for (const auto& kept : plan_.templateFiles)
      if (kept == file) return;
    plan_.templateFiles.push_back(file);
  }

  TemplateProvider& templates_;
  Plan& plan_;
  DataFile& file_;
};

}  // namespace

void ExpandBlueprint(const FileBlueprint& blueprint, TemplateProvider& templates, Plan& plan) {
  Expander(templates, plan).ExpandFile(blueprint);
}

int32_t ResolvePath(const Plan& plan, int32_t scope, std::string_view path, bool* touchedIncomplete) {
  auto touch = [&](int32_t i) {
    // Only sets the flag, so the caller must start it at false. A path failing below an incomplete
    // object may name something that was left out.
    if (touchedIncomplete && i >= 0 && plan.objects[static_cast<size_t>(i)].incomplete) *touchedIncomplete = true;
  };
  if (scope >= 0) {
    touch(scope);
    // "." and "./" have this meaning only under a scope object; "./Arm/Hand" walks as "Arm/Hand".
    if (path == ".") return scope;
    if (path.substr(0, 2) == "./") path.remove_prefix(2);
  }
  return WalkPath(scope, path, -1, [&](int32_t current, std::string_view part) {
    const std::vector<int32_t>& candidates =
        current >= 0 ? plan.objects[static_cast<size_t>(current)].children : plan.roots;
    // At the top level current is -1, which equals kSceneRoots, the key the roots are indexed
    // under.
    const int32_t next = PickChild(plan, current, candidates, part);
    touch(next);
    return next;
  });
}

std::string PathInPlan(const Plan& plan, int32_t object, int32_t scope) {
  auto name = [&](int32_t o) -> const std::string& { return NameIn(plan, o); };
  auto parentOf = [&](int32_t o) { return plan.objects[static_cast<size_t>(o)].parent; };
  auto stepOf = [&](int32_t o) {
    const int32_t parent = parentOf(o);
    return StepAmong(parent >= 0 ? plan.objects[static_cast<size_t>(parent)].children : plan.roots, o, name);
  };
  return WritePath(object, scope, -1, parentOf, stepOf);
}

void ReportObjectProblem(Plan& plan, int32_t object, std::string message, bool warning) {
  const PlanObject& o = plan.objects[static_cast<size_t>(object)];
  // The place is the instance's entry, so the path below its root tells which object is meant, as
  // in "Arm/Hand: message". The root itself needs no prefix.
  if (o.standIn >= 0 && o.standIn != object) message = PathInPlan(plan, object, o.standIn) + ": " + message;
  plan.file->AddProblem(o.loc, std::move(message), warning);
}

void ReportFieldProblem(Plan& plan, int32_t object, size_t component, std::string_view field, std::string message,
                        bool warning) {
  const PlanObject& o = plan.objects[static_cast<size_t>(object)];
  const PlanComponent& c = o.components[component];
  // Tries the most exact place first: the field's own entry, then the component's with the field
  // named in the message, then the object's with type and field named. Inside a template the last
  // gives "Arm/Hand: Type.field: message".
  for (const PlanField& f : c.fields)
    if (f.written && f.info->name == field) return plan.file->AddProblem(f.loc, std::move(message), warning);
  if (c.written) {
    if (!field.empty()) message = fmt::format("{}: {}", field, message);
    return plan.file->AddProblem(c.loc, std::move(message), warning);
  }
  std::string what = field.empty() ? c.type->name : fmt::format("{}.{}", c.type->name, field);
  ReportObjectProblem(plan, object, fmt::format("{}: {}", what, message), warning);
}

}  // namespace rl
