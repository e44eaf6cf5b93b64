#include <algorithm>
#include <cmath>

#include <LinearMath/btTransformUtil.h>

#include "platform/physics/PhysicsWorld_local.h"
#include "platform/physics/RayShapes.h"

// The queries: rays, tested in closed form against the broadphase's candidates, and the sweeps
// with sliding that moving bodies and the controller move by.
namespace rl {

using Impl = PhysicsSystem::Impl;

namespace {

bool SameTree(const GameObject& o, const GameObject* root) {
  if (!root) return false;
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

// What a sweep may strike: solid colliders on the mask's layers, not the mover's own.
struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
  SweepFilter(const btVector3& from, const btVector3& to, LayerMask mask, const Rigidbody* self,
              const Collider* selfCollider)
      : ClosestConvexResultCallback(from, to), mask_(mask), self_(self), selfCollider_(selfCollider) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return SolidOnMask(proxy, mask_, selfCollider_, self_);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    child_ = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  // The collider struck: the object's own, or the cluster's child.
  const Impl::ColliderEntry* struck() const {
    auto* placed = static_cast<const Impl::Placed*>(m_hitCollisionObject->getUserPointer());
    if (const Impl::Cluster* k = placed->asCluster)
      return child_ >= 0 && static_cast<size_t>(child_) < k->members.size() ? k->members[static_cast<size_t>(child_)]
                                                                            : nullptr;
    return static_cast<const Impl::ColliderEntry*>(placed);
  }
  LayerMask mask_;
  const Rigidbody* self_;
  const Collider* selfCollider_;
  int child_ = -1;
};

// A convex sweep through one layer's broadphase, as btCollisionWorld::convexSweepTest makes it (the
// same candidates, in the same order, each tested by Bullet's own single-object query), but with a
// node stack of the caller's: Bullet's world keeps one stack a broadphase, so two of its sweeps
// could not run at once.
struct SweepLeaves : btDbvt::ICollide {
  SweepLeaves(const btConvexShape& shape, const btTransform& from, const btTransform& to,
              btCollisionWorld::ConvexResultCallback& result)
      : shape_(shape), from_(from), to_(to), result_(result) {}
  void Process(const btDbvtNode* leaf) override {
    if (result_.m_closestHitFraction == 0.0f) return;  // touching at the start: nothing nearer
    auto* object = static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
    if (result_.needsCollision(object->getBroadphaseHandle()))
      btCollisionWorld::objectQuerySingle(&shape_, from_, to_, object, object->getCollisionShape(),
                                          object->getWorldTransform(), result_, 0.0f);
  }
  const btConvexShape& shape_;
  const btTransform &from_, &to_;
  btCollisionWorld::ConvexResultCallback& result_;
};

void ConvexSweep(const btDbvtBroadphase& broadphase, const btConvexShape& shape, const btTransform& from,
                 const btTransform& to, btCollisionWorld::ConvexResultCallback& result, SweepStack& stack) {
  // The shape's bounds about its origin at its rotation: the broadphase's ray is widened by them.
  btVector3 linear, angular;
  btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
  btTransform turned;
  turned.setIdentity();
  turned.setRotation(from.getRotation());
  btVector3 lo, hi;
  shape.calculateTemporalAabb(turned, btVector3(0.0f, 0.0f, 0.0f), angular, 1.0f, lo, hi);
  const btVector3 along = to.getOrigin() - from.getOrigin();
  const btVector3 dir = along.fuzzyZero() ? btVector3(0.0f, 0.0f, 0.0f) : along.normalized();
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
    signs[i] = inverse[i] < 0.0f;
  }
  const btScalar reach = dir.dot(along);
  SweepLeaves leaves(shape, from, to, result);
  for (const btDbvt& set : broadphase.m_sets)
    set.rayTestInternal(set.m_root, from.getOrigin(), to.getOrigin(), inverse, signs, reach, lo, hi, stack, leaves);
}

// Calls leaf(node) for the leaves of `root` whose bounds the ray from `from` crosses within `best`
// (read as it shrinks: past the nearest hit so far no node is opened), in the order Bullet's own
// ray walk takes. The bound is kept a hair beyond `best`, so that a collider at exactly the nearest
// distance is still met in its turn: equal distances keep the first found.
template <class Leaf>
void RayWalk(const btDbvtNode* root, const btVector3& from, const btVector3& inverse, const unsigned int signs[3],
             const float& best, std::vector<const btDbvtNode*>& stack, Leaf&& leaf) {
  if (!root) return;
  stack.clear();
  stack.push_back(root);
  while (!stack.empty()) {
    const btDbvtNode* node = stack.back();
    stack.pop_back();
    btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
    btScalar tmin = 1.0f;
    if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, best * 1.0001f + 1e-4f)) continue;
    if (node->isinternal()) {
      stack.push_back(node->childs[0]);
      stack.push_back(node->childs[1]);
    } else {
      leaf(node);
    }
  }
}

// The nearest collider along a ray, from the broadphase's candidates, each tested in closed form.
struct RayQuery {
  RayQuery(Vec3 origin, Vec3 direction, float maxDistance, const RaycastOptions& o,
           std::vector<const btDbvtNode*>& stack)
      : origin_(origin), direction_(direction), options_(o), stack_(stack), best(maxDistance) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
  }
  btVector3 m_rayDirectionInverse;
  unsigned int m_signs[3];
  bool process(const btBroadphaseProxy* proxy) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* placed = static_cast<const Impl::Placed*>(object->getUserPointer());
    if (!placed) return true;
    if (const Impl::Cluster* k = placed->asCluster) {
      if ((options_.layers >> k->layer & 1u) == 0) return true;
      // The children whose bounds the ray crosses, from the compound's own tree, in its frame.
      const btDbvt* tree = k->compound.getDynamicAabbTree();
      if (!tree || !tree->m_root) return true;
      Quat inv = glm::conjugate(k->rootRotation);
      Vec3 from = inv * (origin_ - k->rootPosition);
      Vec3 ld = inv * direction_;
      btVector3 inverse;
      unsigned int signs[3];
      for (int i = 0; i < 3; ++i) {
        inverse[i] = ld[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / ld[i];
        signs[i] = inverse[i] < 0.0f;
      }
      RayWalk(tree->m_root, Bt(from), inverse, signs, best, stack_, [&](const btDbvtNode* leaf) {
        size_t i = static_cast<size_t>(leaf->dataAsInt);
        if (i < k->members.size()) Test(*k->members[i]);
      });
      return true;
    }
    Test(*static_cast<const Impl::ColliderEntry*>(placed));
    return true;
  }
  void Test(const Impl::ColliderEntry& entry) {
    const Impl::ColliderEntry* e = &entry;
    if (e->collider->isTrigger && !options_.hitTriggers) return;
    if ((options_.layers >> e->layer & 1u) == 0) return;
    if (SameTree(e->collider->gameObject(), options_.ignoreTree)) return;
    // The pose the entry was placed at (the collision object's, kept as a quaternion).
    const Quat& q = e->rotation;
    Quat inv = glm::conjugate(q);
    Vec3 lo = inv * (origin_ - (e->position + q * e->size.center));
    Vec3 ld = inv * direction_;
    float t;
    Vec3 n;
    const ShapeSize& s = e->size;
    bool struck = false;
    switch (s.shape) {
      case ColliderShape::Sphere: struck = rayshape::Sphere(lo, ld, std::max(s.radius, kMinSize), best, t, n); break;
      case ColliderShape::Box:
        struck = rayshape::Box(lo, ld, glm::max(s.halfExtents, Vec3(kMinSize)), best, t, n);
        break;
      case ColliderShape::Capsule: {
        float r = std::max(s.radius, kMinSize);
        struck =
            rayshape::Capsule(lo, ld, r, std::max(s.height * 0.5f - r, 0.0f), static_cast<int>(s.axis), best, t, n);
        break;
      }
    }
    // Equal distances keep the first found: the order of the trees is the layers' order.
    if (struck && (t < best || !hit)) {
      best = t;
      hit = e;
      normal = q * n;
    }
  }
  Vec3 origin_, direction_;
  const RaycastOptions& options_;
  std::vector<const btDbvtNode*>& stack_;  // for the walks of the clusters' trees
  float best;
  const Impl::ColliderEntry* hit = nullptr;
  Vec3 normal{0.0f};
};

}  // namespace

namespace physics_local {

bool SolidOnMask(const btBroadphaseProxy* proxy, LayerMask mask, const Collider* selfCollider,
                 const Rigidbody* selfBody) {
  auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* placed = static_cast<const Impl::Placed*>(object->getUserPointer());
  if (!placed) return false;
  // A cluster holds no triggers and no moving body's colliders: only its layer decides.
  if (const Impl::Cluster* k = placed->asCluster) return (mask >> k->layer & 1u) != 0;
  auto* e = static_cast<const Impl::ColliderEntry*>(placed);
  if (e->collider->isTrigger || e->collider == selfCollider) return false;
  if (selfBody && e->collider->attachedRigidbody() == selfBody) return false;
  return (mask >> e->layer & 1u) != 0;
}

Vec3 SweepSlide(Impl& impl, const btConvexShape& shape, Vec3 start, const Quat& rotation, Vec3 motion, LayerMask mask,
                const Rigidbody* self, const Collider* selfCollider, float skin, std::vector<SlideHit>& hits,
                Vec3* velocity, int slides, SweepStack* stack) {
  impl.Flush(mask);
  SweepStack& nodes = stack ? *stack : impl.lanes[0].stack;
  Vec3 p = start;
  Vec3 remaining = motion;
  btQuaternion q = Bt(rotation);
  for (int i = 0; i < slides; ++i) {
    float length = glm::length(remaining);
    // What is left after a slide may be a sliver from an imprecise normal: no move.
    if (length < (i == 0 ? 1e-7f : kRestTolerance)) break;
    // Swept a skin further than the motion, so that a shape resting a skin away from a surface
    // finds it, and stays exactly where it is.
    Vec3 dir = remaining / length;
    btTransform from(q, Bt(p)), to(q, Bt(p + dir * (length + skin)));
    SweepFilter filter(from.getOrigin(), to.getOrigin(), mask, self, selfCollider);
    for (int l = 0; l < kLayerCount; ++l)
      if ((mask >> l & 1u) && impl.layerWorlds[static_cast<size_t>(l)])
        ConvexSweep(impl.layerWorlds[static_cast<size_t>(l)]->broadphase, shape, from, to, filter, nodes);
    if (!filter.hasHit()) {
      p += remaining;
      break;
    }
    float reach = filter.m_closestHitFraction * (length + skin);
    float travel = std::clamp(reach - skin, 0.0f, length);
    if (travel < kRestTolerance) travel = 0.0f;
    p += dir * travel;
    Vec3 n = Gl(filter.m_hitNormalWorld);
    if (glm::length(n) > 1e-6f) n = glm::normalize(n);
    if (const Impl::ColliderEntry* struck = filter.struck())
      hits.push_back({struck->collider, Gl(filter.m_hitPointWorld), n});
    remaining = dir * (length - travel);
    // Keep the part of the motion along the surface; drop the part into it.
    float into = glm::dot(remaining, n);
    if (into < 0.0f) remaining -= n * into;
    if (velocity) {
      float vin = glm::dot(*velocity, n);
      if (vin < 0.0f) *velocity -= n * vin;
    }
  }
  return p;
}

}  // namespace physics_local

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                            const RaycastOptions& options) {
  float length = glm::length(direction);
  if (!(length > 1e-8f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return false;
  Vec3 dir = direction / length;
  RayQuery query(origin, dir, maxDistance, options, impl_->rayStacks[1]);
  impl_->Flush(options.layers);
  // Each layer's broadphase trees (moving, then fixed), as Bullet's own ray test walks them.
  const btVector3 from = Bt(origin);
  for (int l = 0; l < kLayerCount; ++l)
    if ((options.layers >> l & 1u) && impl_->layerWorlds[static_cast<size_t>(l)])
      for (const btDbvt& set : impl_->layerWorlds[static_cast<size_t>(l)]->broadphase.m_sets)
        RayWalk(set.m_root, from, query.m_rayDirectionInverse, query.m_signs, query.best, impl_->rayStacks[0],
                [&](const btDbvtNode* leaf) { query.process(static_cast<const btBroadphaseProxy*>(leaf->data)); });
  if (!query.hit) return false;
  hit.collider = query.hit->collider;
  hit.gameObject = &query.hit->collider->gameObject();
  hit.distance = query.best;
  hit.point = origin + dir * query.best;
  hit.normal = glm::length(query.normal) > 1e-6f ? glm::normalize(query.normal) : query.normal;
  return true;
}

namespace physics {

bool Raycast(const World& world, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
             const RaycastOptions& options) {
  PhysicsSystem* s = PhysicsSystem::Of(world);
  return s && s->Raycast(origin, direction, maxDistance, hit, options);
}

LayerMask LayerMaskOf(const World& world, const std::vector<std::string>& names) {
  PhysicsSystem* s = PhysicsSystem::Of(world);
  return s ? s->layers().MaskOf(names) : 0u;
}

}  // namespace physics
}  // namespace rl
