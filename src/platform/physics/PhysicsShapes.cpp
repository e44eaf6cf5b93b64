/*
 * Turns collider sizes into Bullet convex shapes and keeps the compound clusters, one for each
 * pair of tree root and layer. Sync takes a cluster from ClusterFor and adds the collider as a
 * child; Unplace takes it out again and destroys a cluster left empty. Moves reach the broadphase
 * in two stages: FinishClusters recomputes a dirty cluster's bounds and queues it on its layer,
 * then PlaceCluster moves the children when FlushLayers reaches that layer.
 */
#include <algorithm>

#include "platform/physics/PhysicsWorld_local.h"

// The shapes: a collider's convex shape from its sizes, and the clusters whose compound shape
// holds the colliders of one tree that no moving body carries.
namespace rl {

using Impl = PhysicsSystem::Impl;

namespace physics_local {

std::unique_ptr<btConvexShape> MakeShape(const ShapeSize& s) {
  switch (s.shape) {
    case ColliderShape::Box: {
      btVector3 half(std::max(s.halfExtents.x, kMinSize), std::max(s.halfExtents.y, kMinSize),
                     std::max(s.halfExtents.z, kMinSize));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; a thin box needs a thin one.
      float smallest = std::min({half.x(), half.y(), half.z()});
      // A smallest half extent of 0.02 gives a margin of 0.01; from 0.08 up it stays 0.04.
      box->setMargin(std::min(0.04f, 0.5f * smallest));
      return box;
    }
    case ColliderShape::Sphere: return std::make_unique<btSphereShape>(std::max(s.radius, kMinSize));
    case ColliderShape::Capsule: {
      float r = std::max(s.radius, kMinSize);
      // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives 1, and a
      // height below two radii gives 0, a sphere.
      float cylinder = std::max(s.height - 2.0f * r, 0.0f);
      switch (s.axis) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        case Axis::Y: break;
      }
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(kMinSize);
}

float ReachOf(const ShapeSize& s) {
  float own = 0.0f;
  switch (s.shape) {
    case ColliderShape::Box: own = glm::length(glm::max(s.halfExtents, Vec3(kMinSize))); break;
    case ColliderShape::Sphere: own = std::max(s.radius, kMinSize); break;
    case ColliderShape::Capsule: own = std::max({s.height * 0.5f, s.radius, kMinSize}); break;
  }
  // Bullet's own margins lie within these sizes; the slack covers rounding and the tree's leaves.
  return glm::length(s.center) + own + 0.05f;
}

}  // namespace physics_local

void Impl::Unplace(ColliderEntry& e) {
  if (Cluster* k = e.cluster) {
    // Left in the list, the entry would later be moved by PlaceCluster with a child index of -1.
    if (e.childBehind) {
      auto& list = k->childrenBehind;
      list.erase(std::find(list.begin(), list.end(), &e));
      e.childBehind = false;
    }
    GeometryChanged(k->layer, Box3::Around(e.position, e.reach), nullptr);
    k->compound.removeChildShapeByIndex(e.child);  // the last child takes its index
    // Mirrors the compound's swap, so that members[i] stays child i, which the queries rely on to
    // find the collider struck.
    k->members[static_cast<size_t>(e.child)] = k->members.back();
    k->members[static_cast<size_t>(e.child)]->child = e.child;
    k->members.pop_back();
    e.cluster = nullptr;
    e.child = -1;
    if (k->members.empty()) {
      GeometryChanged(k->layer, k->reachBounds, nullptr);
      DropClusterBehind(*k);
      WorldOf(k->layer).removeCollisionObject(&k->object);
      // The map owns the cluster, so every list must let go of it before the erase destroys it.
      dirtyClusters.erase(std::remove(dirtyClusters.begin(), dirtyClusters.end(), k), dirtyClusters.end());
      clusters.erase({k->root, k->layer});
    } else {
      MarkDirty(*k);
    }
  } else if (e.inWorld >= 0) {
    if (e.placedReach >= 0.0f) GeometryChanged(e.inWorld, Box3::Around(e.placedAt, e.placedReach), &e);
    e.placedReach = -1.0f;
    DropBehind(e);
    if (e.inTree) WorldOf(e.inWorld).removeCollisionObject(&e.object);
    e.inTree = false;
  }
  e.inWorld = -1;
  ForgetMovesOf(&e);
}

void Impl::Relocalize(Cluster& k) {
  for (ColliderEntry* m : k.members) k.compound.MoveChild(m->child, LocalPose(k, *m));
  k.rootMoved = false;
}

void Impl::FinishClusters() {
  for (Cluster* k : dirtyClusters) {
    Box3 reach;
    for (const ColliderEntry* m : k->members) reach.Add(m->position, m->reach);
    // Both the old and the new bounds are reported, as members may have left one and entered the
    // other.
    GeometryChanged(k->layer, k->reachBounds, nullptr);
    GeometryChanged(k->layer, reach, nullptr);
    k->reachBounds = reach;
    k->dirty = false;
    if (!k->behind) {
      k->behind = true;
      clustersBehind[static_cast<size_t>(k->layer)].push_back(k);
      layersBehind |= uint32_t{1} << k->layer;
    }
  }
  dirtyClusters.clear();
}

void Impl::PlaceCluster(Cluster& k) {
  // A moved root changes every child's local pose; otherwise only the children that moved
  // themselves need placing.
  if (k.rootMoved) Relocalize(k);
  else
    for (ColliderEntry* m : k.childrenBehind) k.compound.MoveChild(m->child, LocalPose(k, *m));
  for (ColliderEntry* m : k.childrenBehind) m->childBehind = false;
  k.childrenBehind.clear();
  k.compound.BoundsFromTree();
  WorldOf(k.layer).updateSingleAabb(&k.object);
  // Only the flag is cleared here: FlushLayers is walking the queue and empties it afterwards.
  k.behind = false;
}

void Impl::DropClusterBehind(Cluster& k) {
  if (!k.behind) return;
  auto& list = clustersBehind[static_cast<size_t>(k.layer)];
  list.erase(std::find(list.begin(), list.end(), &k));
  k.behind = false;
  LayerCaughtUp(k.layer);
}

Impl::Cluster& Impl::ClusterFor(const Transform* root, int layer) {
  auto& slot = clusters[{root, layer}];
  if (!slot) {
    slot = std::make_unique<Cluster>();
    slot->root = root;
    slot->layer = layer;
    slot->object.setCollisionShape(&slot->compound);
    // Queries read this pointer back as a Placed, so it must be stored as one.
    slot->object.setUserPointer(static_cast<Placed*>(slot.get()));
    RefreshRoot(*slot);
    WorldOf(layer).addCollisionObject(&slot->object, 1, 0);
  }
  return *slot;
}

}  // namespace rl
