/*
 * Turns a plan into live objects in resumable batches. Step picks the method for the current pass,
 * hands it a range of object indexes and moves on to the next pass once the cursor reaches the
 * end. The passes share lists indexed like the plan's objects, with the components of all objects
 * laid end to end in one flat list. CreateObjects fills these, SetFields resolves references
 * through them and marks components whose fields failed, and RunChecks passes over those marked.
 */
#include "platform/data/PlanBuild.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace rl {
namespace {

// Reference paths of one field, resolved in the plan and mapped to the built objects.
class PlanRefs final : public RefContext {
 public:
  PlanRefs(const Plan& plan, const std::vector<GameObject*>& built, int32_t scope, const TypeRegistry* types)
      : RefContext(types), plan_(plan), built_(built), scope_(scope) {}

  // A null result makes the field's reader fail with its own error. By the time fields are set
  // every object has been built, so a path may name an object that comes later in the plan.
  GameObject* Resolve(std::string_view path) const override {
    int32_t i = ResolvePath(plan_, scope_, path, &touchedIncomplete);
    return i >= 0 ? built_[static_cast<size_t>(i)] : nullptr;
  }

  // The path went through an object with a problem reported already: a failure here follows
  // from that one and is not reported again.
  mutable bool touchedIncomplete = false;

 private:
  const Plan& plan_;
  const std::vector<GameObject*>& built_;
  int32_t scope_;
};

const std::string kUntagged = "Untagged";

// For reading a list field's length: only the entries are counted, so no paths are written.
class PlainRefs final : public RefContext {
 public:
  using RefContext::RefContext;
  // Reading a field does not resolve paths, so this has nothing to find. A reference entry becomes
  // an empty string but still counts as one entry.
  GameObject* Resolve(std::string_view) const override { return nullptr; }
  std::string PathOf(const GameObject&) const override { return {}; }
};

}  // namespace

PlanBuild::PlanBuild(World& world, Plan& plan, PlanBuildLists* reuse) : world_(world), plan_(plan) {
  // Lists held by another build are left alone; this build then allocates its own, and lent_ stays
  // null so the destructor returns nothing.
  if (reuse && !reuse->inUse) {
    reuse->inUse = true;
    lent_ = reuse;
    built_ = std::move(reuse->built);
    firstComponent_ = std::move(reuse->firstComponent);
    components_ = std::move(reuse->components);
    fieldFailed_ = std::move(reuse->fieldFailed);
    // Filled by push_back below, so offsets left from the previous build must go first; the other
    // lists are overwritten by assign.
    firstComponent_.clear();
  }
  built_.assign(plan.objects.size(), nullptr);
  firstComponent_.reserve(plan.objects.size());
  size_t count = 0;
  // Running totals: objects with 2, 0 and 3 components get the offsets 0, 2 and 2, and the flat
  // list has 5 slots.
  for (const PlanObject& o : plan.objects) {
    firstComponent_.push_back(count);
    count += o.components.size();
  }
  components_.assign(count, nullptr);
  fieldFailed_.assign(count, 0);
  // With no objects there is nothing to step through, and progress would divide by zero.
  if (plan.objects.empty()) pass_ = Pass::Done;
}

PlanBuild::~PlanBuild() {
  if (!lent_) return;
  lent_->built = std::move(built_);
  lent_->firstComponent = std::move(firstComponent_);
  lent_->components = std::move(components_);
  lent_->fieldFailed = std::move(fieldFailed_);
  lent_->inUse = false;
}

bool PlanBuild::Step(size_t objects) {
  const size_t n = built_.size();
  // Clamped to what remains, so a batch never runs into the next pass and a huge `objects` cannot
  // overflow the sum. With 10 objects, Step(4) covers 0 to 3, 4 to 7, then 8 and 9.
  const size_t end = cursor_ + std::min(std::max<size_t>(objects, 1), n - cursor_);
  switch (pass_) {
    case Pass::CreateObjects: CreateObjects(cursor_, end); break;
    case Pass::SetFields: SetFields(cursor_, end); break;
    case Pass::RunChecks: RunChecks(cursor_, end); break;
    case Pass::Done: return true;
  }
  cursor_ = end;
  if (cursor_ < n) return false;
  cursor_ = 0;
  if (pass_ == Pass::CreateObjects) pass_ = Pass::SetFields;
  else if (pass_ == Pass::SetFields && !plan_.checked) pass_ = Pass::RunChecks;
  else pass_ = Pass::Done;
  return done();
}

// Halfway through SetFields with 10 objects, an unchecked plan gives (10 + 5) / 30 = 0.5 and a
// checked one 15 / 20 = 0.75.
float PlanBuild::progress() const {
  if (done()) return 1.0f;
  const size_t n = built_.size();
  // Relies on the enumerators of Pass standing in the order they run, from zero.
  const size_t finished = static_cast<size_t>(pass_);  // passes before the current one
  return static_cast<float>(finished * n + cursor_) / static_cast<float>(passes() * n);
}

// Read only while CreateObjects makes the first root, so it must be called before the Step that
// reaches that object.
void PlanBuild::PlaceRoot(Vec3 position, Quat rotation) {
  placeRoot_ = true;
  rootPosition_ = position;
  rootRotation_ = rotation;
}

void PlanBuild::CreateObjects(size_t from, size_t to) {
  for (size_t i = from; i < to && i < built_.size(); ++i) {
    const PlanObject& p = plan_.objects[i];
    // A parent must stand before its children in the plan: its entry in built_ is dereferenced
    // here.
    Transform* parent = p.parent >= 0 ? &built_[static_cast<size_t>(p.parent)]->transform() : nullptr;
    GameObject* o = world_.CreateObject(*p.name, parent);
    built_[i] = o;
    if (*p.tag != kUntagged) o->SetTag(*p.tag);
    o->SetLayer(p.layer);
    Transform& t = o->transform();
    // Only position and rotation are replaced; the scale still comes from the plan.
    bool placed = placeRoot_ && !plan_.roots.empty() && static_cast<int32_t>(i) == plan_.roots.front();
    t.SetLocalPosition(placed ? rootPosition_ : p.position);
    t.SetLocalRotation(placed ? rootRotation_ : p.rotation);
    t.SetLocalScale(p.scale);
    // Made inactive before its children and components exist, so none of them wakes.
    if (!p.active) o->SetActive(false);
    if (p.persistent && p.parent < 0) world_.DontDestroyOnLoad(o);
    o->ReserveComponents(p.components.size());
    for (size_t c = 0; c < p.components.size(); ++c) {
      const PlanComponent& pc = p.components[c];
      Component* made = o->AddComponent(pc.type->create());
      if (!pc.enabled) made->SetEnabled(false);
      components_[firstComponent_[i] + c] = made;
    }
  }
}

void PlanBuild::SetFields(size_t from, size_t to) {
  std::string error;
  for (size_t i = from; i < to && i < built_.size(); ++i) {
    const PlanObject& p = plan_.objects[i];
    for (size_t c = 0; c < p.components.size(); ++c) {
      Component& component = *ComponentAt(i, c);
      for (const PlanField& f : p.components[c].fields) {
        // Made anew for each field, because the scope differs by field and touchedIncomplete must
        // start false.
        PlanRefs refs(plan_, built_, f.scope, world_.types());
        error.clear();
        if (f.info->set(component, *f.value, refs, error)) continue;
        // Marked even when the report is held back, so that RunChecks does not judge a component
        // with a field that was not loaded.
        fieldFailed_[firstComponent_[i] + c] = 1;
        if (!refs.touchedIncomplete) Report(i, c, f.info->name, error);
      }
    }
  }
}

void PlanBuild::RunChecks(size_t from, size_t to) {
  std::vector<FieldProblem> problems;
  const PlainRefs plain(world_.types());
  for (size_t i = from; i < to && i < built_.size(); ++i) {
    const PlanObject& p = plan_.objects[i];
    if (p.incomplete) continue;
    for (size_t c = 0; c < p.components.size(); ++c) {
      if (fieldFailed_[firstComponent_[i] + c]) continue;
      const TypeInfo& type = *p.components[c].type;
      const Component& component = *ComponentAt(i, c);
      problems.clear();
      // A list's length is taken from its written value, the one form common to all field types.
      for (const FieldInfo& f : type.fields) {
        if (f.minEntries == 0) continue;
        Value v = f.get(component, plain);
        if (v.isList() && v.asList().size() < f.minEntries)
          problems.push_back({f.name, field::EntriesProblem(f.minEntries, v.asList().size())});
      }
      if (type.validate) type.validate(component, problems);
      // Length problems and those from the type's own hook share one list, so both are reported
      // the same way.
      for (FieldProblem& fp : problems) Report(i, c, fp.field, std::move(fp.message), fp.warning);
    }
  }
}

// For a checked plan RunChecks does not run, so what arrives here is a field that failed to set;
// it goes to the log instead of the plan's problems.
void PlanBuild::Report(size_t object, size_t component, std::string_view field, std::string message, bool warning) {
  if (!plan_.checked) {
    ReportFieldProblem(plan_, static_cast<int32_t>(object), component, field, std::move(message), warning);
    return;
  }
  if (warning) return;
  Log::Error(fmt::format("{}: {}: {}.{}: {}", plan_.file->path(), built_[object]->path(),
                         plan_.objects[object].components[component].type->name, field, message));
}

}  // namespace rl
