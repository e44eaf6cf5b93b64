/*
 * Describes the physics components to the type registry: the names under which their fields are
 * reached, and the checks on their values. RegisterPhysicsTypes is the entry. The four collider
 * types start from ColliderType, which adds the fields they share, then chain their own fields and
 * a validator. Validators change nothing in the component: they append a FieldProblem per fault to
 * the caller's list, so one pass can report several.
 */
#include "platform/physics/PhysicsTypes.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

namespace rl {
namespace {

using Layers = std::shared_ptr<const PhysicsLayers>;

// Zero passes. The negated comparison is true for NaN as well as for negatives, and isfinite adds
// positive infinity, which would pass the comparison.
void NotNegative(const char* field, float value, std::vector<FieldProblem>& out) {
  if (!(value >= 0.0f) || !std::isfinite(value)) out.push_back({field, fmt::format("must be 0 or more, is {}", value)});
}

// Without layers there is nothing to compare with, so the check is skipped. The problem carries an
// empty field name because the layer belongs to the object, not to a field of the component.
void CheckLayer(const Component& c, const Layers& layers, std::vector<FieldProblem>& out) {
  if (!layers) return;
  int layer = c.gameObject().layer();
  if (!layers->Defined(layer))
    out.push_back(
        {"", fmt::format("the object's layer {} is not a physics layer (assets/config/physics.json)", layer)});
}

// T must derive from Collider: the casts turn pointers to the base's members into pointers to T's
// members, the form a builder for T works with.
template <class T>
TypeBuilder<T> ColliderType(TypeRegistry& r, const char* name) {
  auto b = r.Add<T>(name);
  b.Field("center", static_cast<Vec3 T::*>(&Collider::center));
  b.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
  return b;
}

}  // namespace

// Each collider validator captures its own copy of the shared pointer, so the layers stay alive
// after this function returns.
void RegisterPhysicsTypes(TypeRegistry& r, Layers layers) {
  ColliderType<BoxCollider>(r, "BoxCollider")
      .Field("size", &BoxCollider::size)
      .Validate([layers](const BoxCollider& c, std::vector<FieldProblem>& out) {
        for (int i = 0; i < 3; ++i)
          if (!(c.size[i] >= 0.0f) || !std::isfinite(c.size[i])) {
            // The message shows all three edges, so the loop stops at the first bad one: [-1, -2,
            // 3] gives one problem, not two.
            out.push_back({"size", fmt::format("edge lengths must be 0 or more, got [{}, {}, {}]", c.size.x, c.size.y,
                                               c.size.z)});
            break;
          }
        CheckLayer(c, layers, out);
      });
  ColliderType<SphereCollider>(r, "SphereCollider")
      .Field("radius", &SphereCollider::radius)
      .Validate([layers](const SphereCollider& c, std::vector<FieldProblem>& out) {
        NotNegative("radius", c.radius, out);
        CheckLayer(c, layers, out);
      });
  ColliderType<CapsuleCollider>(r, "CapsuleCollider")
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .EnumField("axis", &CapsuleCollider::axis, {"X", "Y", "Z"})
      .Validate([layers](const CapsuleCollider& c, std::vector<FieldProblem>& out) {
        NotNegative("radius", c.radius, out);
        NotNegative("height", c.height, out);
        CheckLayer(c, layers, out);
      });
  ColliderType<CharacterController>(r, "CharacterController")
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Validate([layers](const CharacterController& c, std::vector<FieldProblem>& out) {
        NotNegative("radius", c.radius, out);
        NotNegative("height", c.height, out);
        NotNegative("skinWidth", c.skinWidth, out);
        NotNegative("stepOffset", c.stepOffset, out);
        // No isfinite is needed here: NaN fails the comparisons and infinity exceeds 90. Both
        // ends, 0 and 90, pass.
        if (!(c.slopeLimit >= 0.0f && c.slopeLimit <= 90.0f))
          out.push_back({"slopeLimit", fmt::format("must be 0 to 90 degrees, is {}", c.slopeLimit)});
        CheckLayer(c, layers, out);
      });
  r.Add<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Field("velocity", &Rigidbody::velocity)
      .Range(limit::kVelocity)
      .Validate([](const Rigidbody& b, std::vector<FieldProblem>& out) {
        // Unlike the sizes above, zero is refused: Rigidbody::AddForce divides by mass, and counts
        // a mass that is not above 0 as 1.
        if (!(b.mass > 0.0f) || !std::isfinite(b.mass))
          out.push_back({"mass", fmt::format("must be more than 0, is {}", b.mass)});
      });
  r.Add<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Range(limit::kSpeed)
      .Field("isStopped", &NavMeshAgent::isStopped)
      .Action("Stop", &NavMeshAgent::Stop)
      .Action("Resume", &NavMeshAgent::Resume);
}

}  // namespace rl
