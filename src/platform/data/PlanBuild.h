#pragma once
// Builds a plan's objects into a world: objects and components first, then every field (so that
// references may point forward), then, when checking, each type's own checks. The steps take a
// range of object indices so that a background load can spread them over frames. The caller
// brackets the build with World::BeginBuild/EndBuild. Internal to the data layer.

#include <vector>

#include "platform/data/Plan.h"
#include "platform/engine/World.h"

namespace rl {

enum class BuildMode {
  Check,  // report every problem to the plan's file and run the types' checks
  Load,   // the plan was checked: a problem here is unexpected and only logged
};

class PlanBuild {
 public:
  PlanBuild(World& world, Plan& plan, BuildMode mode);

  // The plan's first root goes to this world position and rotation instead of its own.
  void PlaceRoot(Vec3 position, Quat rotation);

  size_t size() const { return plan_.objects.size(); }
  // Each step handles objects [from, to); every object must be created before any field is set,
  // and every field set before any check runs.
  void CreateObjects(size_t from, size_t to);
  void SetFields(size_t from, size_t to);
  void RunChecks(size_t from, size_t to);

  GameObject* object(size_t i) const { return built_[i]; }
  const std::vector<GameObject*>& objects() const { return built_; }

 private:
  Component* ComponentAt(size_t object, size_t component) const {
    return components_[firstComponent_[object] + component];
  }
  void Report(size_t object, size_t component, std::string_view field, std::string message, bool warning = false);

  World& world_;
  Plan& plan_;
  BuildMode mode_;
  bool placeRoot_ = false;
  Vec3 rootPosition_{0.0f};
  Quat rootRotation_ = IdentityQuat();
  std::vector<GameObject*> built_;
  std::vector<size_t> firstComponent_;  // per object, into components_
  std::vector<Component*> components_;
  std::vector<char> fieldFailed_;       // per component: a field did not load, so skip its checks
};

}  // namespace rl
