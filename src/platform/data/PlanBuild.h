#pragma once
// Builds a plan's objects into a world, in three passes over the objects: objects and
// components, then every field (so that references may point forward), then each type's own
// checks, which a plan already checked skips. Problems go to the plan's file. Step does a batch
// of objects at a time, so that a background load can spread the build over frames. The caller
// brackets the build with World::BeginBuild/EndBuild. Internal to the data layer.

#include <vector>

#include "platform/data/Plan.h"
#include "platform/engine/World.h"

namespace rl {

class PlanBuild {
 public:
  // With `reuse` (free, not held by another build) the build fills those lists and gives them
  // back when it is destroyed, so that their storage serves the next build too.
  PlanBuild(World& world, Plan& plan, PlanBuildLists* reuse = nullptr);
  ~PlanBuild();
  PlanBuild(const PlanBuild&) = delete;
  PlanBuild& operator=(const PlanBuild&) = delete;

  // The plan's first root goes to this world position and rotation instead of its own.
  void PlaceRoot(Vec3 position, Quat rotation);

  // Builds the next `objects` objects of the current pass (at least one); true once all is built.
  bool Step(size_t objects);
  bool done() const { return pass_ == Pass::Done; }
  // Share of the work done, 0..1.
  float progress() const;

  // The built object for the plan's object `i` (null until made).
  GameObject* object(size_t i) const { return built_[i]; }

 private:
  enum class Pass { CreateObjects, SetFields, RunChecks, Done };

  void CreateObjects(size_t from, size_t to);
  void SetFields(size_t from, size_t to);
  void RunChecks(size_t from, size_t to);
  Component* ComponentAt(size_t object, size_t component) const {
    return components_[firstComponent_[object] + component];
  }
  void Report(size_t object, size_t component, std::string_view field, std::string message, bool warning = false);
  size_t passes() const { return plan_.checked ? 2 : 3; }

  World& world_;
  Plan& plan_;
  Pass pass_ = Pass::CreateObjects;
  size_t cursor_ = 0;  // the next object of the current pass
  bool placeRoot_ = false;
  Vec3 rootPosition_{0.0f};
  Quat rootRotation_ = IdentityQuat();
  std::vector<GameObject*> built_;
  std::vector<size_t> firstComponent_;  // per object, into components_
  std::vector<Component*> components_;
  std::vector<char> fieldFailed_;   // per component: a field did not load, so skip its checks
  PlanBuildLists* lent_ = nullptr;  // where the lists above came from and go back to
};

}  // namespace rl
