#include <algorithm>
#include <cmath>
#include <cstring>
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

// The very same value, to the bit.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void Impl::ForgetMoves(int layer, const Box3& where, const ColliderEntry* who) {
  if (where.Empty()) return;
  auto meets = [&](const MoveCache& c) { return c.owner != who && (c.mask >> layer & 1u) && c.looked.Meets(where); };
  moveCaches.erase(std::remove_if(moveCaches.begin(), moveCaches.end(), meets), moveCaches.end());
  cachedLayers = 0;
  for (const MoveCache& c : moveCaches) cachedLayers |= c.mask;
}

void Impl::ForgetMovesOf(const ColliderEntry* owner) {
  if (moveCaches.empty()) return;
  moveCaches.erase(
      std::remove_if(moveCaches.begin(), moveCaches.end(), [&](const MoveCache& c) { return c.owner == owner; }),
      moveCaches.end());
  cachedLayers = 0;
  for (const MoveCache& c : moveCaches) cachedLayers |= c.mask;
}

Vec3 PhysicsSystem::MoveController(CharacterController& controller, Vec3 motion, bool& grounded, bool& sides) {
  grounded = sides = false;
  if (controller.system_ != this) return Vec3(0.0f);
  Impl::ColliderEntry& e = impl_->Entry(controller);
  impl_->Sync(e, layers_);
  LayerMask mask = layers_.CollidesWith(e.layer);
  const Quat upright = IdentityQuat();
  Vec3 start = e.position + e.rotation * e.size.center;
  const float step =
      std::isfinite(controller.stepOffset) ? std::clamp(controller.stepOffset, 0.0f, e.size.height) : 0.0f;
  // The same move from the same place, with nothing it could meet placed, moved or removed since
  // (GeometryChanged forgets it then), ends where it ended.
  Impl::MoveCache* kept = nullptr;
  for (Impl::MoveCache& c : impl_->moveCaches)
    if (c.owner == &e) kept = &c;
  if (kept && SameBits(kept->start, start) && SameBits(kept->motion, motion) && kept->size == e.size &&
      SameBits(kept->skin, controller.skinWidth) && SameBits(kept->slope, controller.slopeLimit) &&
      SameBits(kept->step, step) && kept->mask == mask) {
    grounded = kept->grounded;
    sides = kept->sides;
    return Finish(controller, kept->end - start);
  }
  Box3 looked;  // every place a query below may meet a collider
  looked.Add(start, e.reach);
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
    looked.Add(p, e.reach);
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
    // Every sweep below starts within this of `from` and goes no further than its own motion
    // and a skin beyond it: slides only shorten what is left.
    looked.Add(from, e.reach + 2.0f * glm::length(across) + 2.0f * step + std::abs(motion.y) +
                         4.0f * std::abs(controller.skinWidth) + 0.1f);
    // Stopped by something low (a kerb, a stair): over it, if up, across and down again gets
    // further and ends no higher than the step (a slide up a tall face is no step).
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
  if (looked.lo.x <= looked.hi.x &&
      std::isfinite(looked.lo.x + looked.lo.y + looked.lo.z + looked.hi.x + looked.hi.y + looked.hi.z)) {
    if (!kept) kept = &impl_->moveCaches.emplace_back();
    *kept = {&e,     start, motion,   e.size, controller.skinWidth, controller.slopeLimit, step, mask,
             looked, p,     grounded, sides};
    impl_->cachedLayers |= mask;
  } else if (kept) {
    impl_->ForgetMovesOf(&e);
  }
  return Finish(controller, p - start);
}

Vec3 PhysicsSystem::Finish(CharacterController& controller, Vec3 moved) {
  if (moved == Vec3(0.0f)) return moved;
  Transform& t = controller.transform();
  t.SetPosition(t.position() + moved);
  impl_->Sync(impl_->Entry(controller), layers_);
  return moved;
}

Vec3 CharacterController::Move(Vec3 motion) {
  PhysicsSystem* s = PhysicsSystem::Of(world());
  if (!s) return Vec3(0.0f);
  return s->MoveController(*this, motion, grounded_, sides_);
}

}  // namespace rl
