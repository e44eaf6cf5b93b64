#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld_local.h"

// The character controller's motion: out of what it was pushed into, across with sliding, over a
// low step, then up or down.
namespace rl {

using Impl = PhysicsSystem::Impl;

namespace {

// Pushes a query object out of the solid colliders it overlaps.
struct Overlaps : btCollisionWorld::ContactResultCallback {
  Overlaps(const btCollisionObject& me, LayerMask mask, const Collider* self) : me_(me), mask_(mask), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return SolidOnMask(proxy, mask_, self_, nullptr); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float depth = -cp.getDistance();
    if (depth <= 0.0f) return 0;
    // The normal points from the second object toward the first.
    btVector3 n = a->getCollisionObject() == &me_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    Vec3 push = Gl(n) * depth;
    if (glm::length(push) > glm::length(deepest)) deepest = push;
    return 0;
  }
  const btCollisionObject& me_;
  LayerMask mask_;
  const Collider* self_;
  Vec3 deepest{0.0f};
};

}  // namespace

Vec3 PhysicsSystem::MoveController(CharacterController& controller, Vec3 motion, bool& grounded, bool& sides) {
  grounded = sides = false;
  if (controller.system_ != this) return Vec3(0.0f);
  Impl::ColliderEntry& e = impl_->Entry(controller);
  impl_->Sync(e, layers_);
  Transform& t = controller.transform();
  LayerMask mask = layers_.CollidesWith(e.layer);
  const Quat upright = IdentityQuat();
  Vec3 start = e.position + e.rotation * e.size.center;
  Vec3 p = start;
  impl_->Flush(mask);
  // Out of whatever it was pushed into first (a door closing on it, a soldier walking in).
  for (int i = 0; i < 4; ++i) {
    btCollisionObject probe;
    probe.setCollisionShape(e.shape.get());
    probe.setWorldTransform(btTransform(Bt(upright), Bt(p)));
    Overlaps overlaps(probe, mask, &controller);
    impl_->ForEachWorld(mask, [&](btCollisionWorld& w) { w.contactTest(&probe, overlaps); });
    if (glm::length(overlaps.deepest) < 1e-5f) break;
    p += overlaps.deepest * 1.01f;
  }
  std::vector<SlideHit> hits;
  const float groundCos = std::cos(glm::radians(std::clamp(controller.slopeLimit, 0.0f, 90.0f)));
  auto isGround = [&](const SlideHit& h) { return h.normal.y >= groundCos - 1e-4f; };
  if (std::isfinite(motion.x) && std::isfinite(motion.y) && std::isfinite(motion.z)) {
    auto sweep = [&](Vec3 at, Vec3 by, std::vector<SlideHit>& out, int slides) {
      return SweepSlide(*impl_, *e.shape, at, upright, by, mask, nullptr, &controller, controller.skinWidth, out,
                        nullptr, slides);
    };
    // Across first, sliding along what it meets; then up or down, stopping at what it meets, so
    // that gravity never pushes the capsule sideways off an edge it stands on.
    const Vec3 from = p;
    const Vec3 across(motion.x, 0.0f, motion.z);
    std::vector<SlideHit> side, vertical;
    if (glm::length(across) > 1e-7f) p = sweep(from, across, side, kSlideSteps);
    // Stopped by something low (a kerb, a stair): over it, if up, across and down again gets
    // further and ends no higher than the step (a slide up a tall face is no step).
    const float step = std::isfinite(controller.stepOffset) ? std::clamp(controller.stepOffset, 0.0f, e.size.height) : 0.0f;
    const bool blocked = std::any_of(side.begin(), side.end(), [&](const SlideHit& h) { return !isGround(h); });
    if (step > 0.0f && blocked) {
      std::vector<SlideHit> up, over, down;
      Vec3 q = sweep(from, Vec3(0.0f, step, 0.0f), up, 1);
      q = sweep(q, across, over, kSlideSteps);
      q = sweep(q, Vec3(0.0f, -step, 0.0f), down, 1);
      const Vec3 dir = glm::normalize(across);
      const float rise = q.y - from.y;
      if (glm::dot(q - from, dir) > glm::dot(p - from, dir) + 1e-3f && rise <= step + 1e-3f && rise >= -1e-3f) {
        p = q;
        side = std::move(over);
        vertical = std::move(down);
      }
    }
    if (motion.y != 0.0f) p = sweep(p, Vec3(0.0f, motion.y, 0.0f), vertical, 1);
    hits = std::move(side);
    hits.insert(hits.end(), vertical.begin(), vertical.end());
  }
  for (const SlideHit& h : hits) (isGround(h) ? grounded : sides) = true;
  Vec3 moved = p - start;
  if (moved == Vec3(0.0f)) return moved;
  t.SetPosition(t.position() + moved);
  impl_->Sync(e, layers_);
  return moved;
}

Vec3 CharacterController::Move(Vec3 motion) {
  PhysicsSystem* s = PhysicsSystem::Of(world());
  if (!s) return Vec3(0.0f);
  return s->MoveController(*this, motion, grounded_, sides_);
}

}  // namespace rl
