#include <cmath>
#include <cstdint>

#include "platform/physics/PhysicsWorld_local.h"

// The transform sync: colliders take their objects' world poses, placed alone or in their tree's
// cluster, once a frame after the animation phase and whenever one joins or a body moves.
namespace rl {

using Impl = PhysicsSystem::Impl;

void Impl::RefreshRoot(Cluster& k) {
  Pose root = PoseOf(*k.root);
  if (root.position == k.rootPosition && root.rotation == k.rootRotation) return;
  k.rootPosition = root.position;
  k.rootRotation = root.rotation;
  k.object.setWorldTransform(btTransform(Bt(root.rotation), Bt(root.position)));
  k.rootMoved = true;  // the children's own syncs come first, then all are placed once
  MarkDirty(k);
}

void Impl::BeginMemo(size_t expected) {
  size_t want = 64;
  while (want < expected * 2) want *= 2;
  if (poses.size() < want) {
    poses.assign(want, PoseSlot{});
    stamp = 0;
  }
  ++stamp;
  posesUsed = 0;
  memo = true;
}

Impl::PoseSlot& Impl::SlotOf(const Transform* t) {
  size_t mask = poses.size() - 1;
  size_t i = (reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
  while (poses[i].stamp == stamp && poses[i].key != t) i = (i + 1) & mask;
  return poses[i];
}

Impl::Pose Impl::PoseOf(const Transform& t) {
  const Transform* parent = t.parent();
  if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};  // a root: nothing to walk
  PoseSlot* slot = nullptr;
  if (memo && posesUsed * 2 < poses.size()) {
    slot = &SlotOf(&t);
    if (slot->stamp == stamp) return slot->pose;
  }
  Pose p;
  {
    Pose up = PoseOf(*parent);
    p.position = up.position + up.rotation * (up.scale * t.localPosition());
    p.rotation = glm::normalize(up.rotation * t.localRotation());
    p.scale = up.scale * t.localScale();
  }
  if (slot) {
    // The walk above may have filled slots: find this one's again.
    slot = &SlotOf(&t);
    *slot = {&t, stamp, p};
    ++posesUsed;
  }
  return p;
}

bool Impl::Unchanged(const ColliderEntry& e) {
  const Collider& c = *e.collider;
  if (!e.shape || e.transform->changeCount() != e.seenChanges) return false;
  if (e.owner->layer() != e.seenLayer || c.isTrigger != e.seenTrigger || c.body_ != e.seenBody) return false;
  if (c.body_ && c.body_->isKinematic != e.seenKinematic) return false;
  return c.SizeAt(e.seenScale) == e.size;
}

bool Impl::FieldsUnchanged(const Polled& p) {
  if (!p.placed) return false;
  const Collider& c = *p.collider;
  if (c.isTrigger != p.trigger || c.body_ != p.body) return false;
  if (c.body_ && c.body_->isKinematic != p.kinematic) return false;
  return c.SizeAt(p.scale) == p.size;
}

void Impl::Watch(ColliderEntry& e, World& world) {
  if (!watching) return;
  Transform& t = *e.transform;
  uint32_t id = t.watchId();
  if (!WatchedOf(t)) {
    if (!freeWatches.empty()) {
      id = freeWatches.back();
      freeWatches.pop_back();
    } else {
      watched.emplace_back();
      id = static_cast<uint32_t>(watched.size());
    }
    watched[id - 1] = {&t, nullptr};
    world.WatchTransform(t, id);
  }
  Watched& w = watched[id - 1];
  e.nextOnTransform = w.first;
  w.first = &e;
}

void Impl::Unwatch(ColliderEntry& e, World& world) {
  if (!watching || !WatchedOf(*e.transform)) return;
  Watched& w = watched[e.transform->watchId() - 1];
  for (ColliderEntry** link = &w.first; *link; link = &(*link)->nextOnTransform)
    if (*link == &e) {
      *link = e.nextOnTransform;
      break;
    }
  e.nextOnTransform = nullptr;
  if (w.first) return;
  freeWatches.push_back(e.transform->watchId());
  world.UnwatchTransform(*e.transform);
  w = {};
}

bool Impl::Sync(ColliderEntry& e, const PhysicsLayers& layers) {
  Collider& c = *e.collider;
  // Queries skip triggers: one that became or stopped being one changes what they meet.
  if (c.isTrigger != e.seenTrigger && e.placedReach >= 0.0f)
    GeometryChanged(e.inWorld, Box3::Around(e.placedAt, e.placedReach), nullptr);
  const Transform& t = *e.transform;
  e.seenChanges = t.changeCount();
  const Pose pose{t.position(), t.rotation(), t.lossyScale()};  // the engine's cached world pose
  e.seenScale = pose.scale;
  e.seenLayer = e.owner->layer();
  e.seenBody = c.body_;
  e.seenKinematic = c.body_ && c.body_->isKinematic;
  e.seenTrigger = c.isTrigger;
  ShapeSize size = c.SizeAt(pose.scale);
  // What the sync polls, as seen now (the placing below keeps `size` as the entry's).
  // (Written only when it differs: a bone that moves every frame leaves the line clean.)
  if (Polled& p = polled[c.entry_]; !p.placed || p.collider != &c || p.body != e.seenBody || !(p.size == size) ||
                                    p.scale != e.seenScale || p.kinematic != e.seenKinematic ||
                                    p.trigger != e.seenTrigger)
    p = {&c, e.seenBody, size, e.seenScale, e.seenKinematic, e.seenTrigger, true, p.moved};
  int layer = e.seenLayer;
  if (layer < 0 || layer >= kLayerCount) layer = 0;  // the engine keeps layers to 0..31; never index past them
  // Colliders that no moving body carries join their tree's cluster; the others (bodies'
  // colliders, triggers, the upright controller) stand alone.
  const bool alone = c.isTrigger || size.upright || (c.body_ && !c.body_->isKinematic);
  const bool deferred = alone && c.body_ && !c.body_->isKinematic;
  const Transform* root = &t;
  while (root->parent()) root = root->parent();
  const bool placedRight = e.inWorld == layer && (alone ? !e.cluster : e.cluster && e.cluster->root == root);
  Vec3 p = pose.position;
  Quat q = size.upright ? IdentityQuat() : pose.rotation;
  bool rebuilt = false;
  if (!e.shape || !(size == e.size) || !placedRight) {
    Unplace(e);
    if (!e.shape || !(size == e.size)) e.shape = MakeShape(size);
    e.size = size;
    e.reach = ReachOf(size);
    e.layer = layer;
    e.position = p;
    e.rotation = q;
    if (alone) {
      e.object.setCollisionShape(e.shape.get());
      e.object.setUserPointer(static_cast<Placed*>(&e));
      e.object.setCollisionFlags(c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
      // Pairs are never made by the broadphase: sweeps, rays and contact tests ask it directly.
      WorldOf(layer);
      if (!deferred) {
        WorldOf(layer).addCollisionObject(&e.object, 1, 0);
        e.inTree = true;
      }
    } else {
      Cluster& k = ClusterFor(root, layer);
      RefreshRoot(k);
      e.cluster = &k;
      e.child = static_cast<int>(k.members.size());
      k.members.push_back(&e);
      k.compound.addChildShape(LocalPose(k, e), e.shape.get());
      MarkDirty(k);
    }
    e.inWorld = layer;
    rebuilt = true;
  }
  (void)layers;
  if (Cluster* k = e.cluster) {
    RefreshRoot(*k);
    if (!rebuilt && !(p == e.position && q == e.rotation)) {
      e.position = p;
      e.rotation = q;
      if (!e.childBehind) {
        e.childBehind = true;
        k->childrenBehind.push_back(&e);
      }
      MarkDirty(*k);
      rebuilt = true;
    }
    if (!memo) FinishClusters();  // outside a whole sync, at once
    return rebuilt;
  }
  if (!rebuilt && p == e.position && q == e.rotation) return false;
  e.position = p;
  e.rotation = q;
  btTransform placed(Bt(q), Bt(p + q * size.center));
  e.object.setWorldTransform(placed);
  PlaceLeaf(e, deferred);
  return true;
}

void Impl::FlushLayers(LayerMask mask) {
  for (int l = 0; l < kLayerCount; ++l) {
    auto& list = behind[static_cast<size_t>(l)];
    if (!(mask >> l & 1u) || !(layersBehind >> l & 1u)) continue;
    btCollisionWorld& w = WorldOf(l);
    for (ColliderEntry* e : list) {
      if (!e->inTree) {
        w.addCollisionObject(&e->object, 1, 0);
        e->inTree = true;
      } else {
        w.updateSingleAabb(&e->object);
      }
      e->behind = -1;
    }
    list.clear();
    for (Cluster* k : clustersBehind[static_cast<size_t>(l)]) PlaceCluster(*k);
    clustersBehind[static_cast<size_t>(l)].clear();
    layersBehind &= ~(uint32_t{1} << l);
  }
}

void Impl::PlaceLeaf(ColliderEntry& e, bool deferred) {
  if ((cachedLayers >> e.inWorld & 1u) != 0) {
    if (e.placedReach >= 0.0f) ForgetMoves(e.inWorld, Box3::Around(e.placedAt, e.placedReach), &e);
    ForgetMoves(e.inWorld, Box3::Around(e.position, e.reach), &e);
  }
  e.placedAt = e.position;
  e.placedReach = e.reach;
  if (deferred) {
    if (e.behind >= 0) return;
    auto& list = behind[static_cast<size_t>(e.inWorld)];
    e.behind = static_cast<int>(list.size());
    list.push_back(&e);
    layersBehind |= uint32_t{1} << e.inWorld;
    return;
  }
  DropBehind(e);
  btCollisionWorld& w = WorldOf(e.inWorld);
  if (!e.inTree) {
    w.addCollisionObject(&e.object, 1, 0);
    e.inTree = true;
  }
  w.updateSingleAabb(&e.object);
}

void Impl::DropBehind(ColliderEntry& e) {
  if (e.behind < 0) return;
  auto& list = behind[static_cast<size_t>(e.inWorld)];
  ColliderEntry* last = list.back();
  list[static_cast<size_t>(e.behind)] = last;
  last->behind = e.behind;
  list.pop_back();
  e.behind = -1;
  LayerCaughtUp(e.inWorld);
}

void Impl::PrefetchEntry(const ColliderEntry& e, bool placing) {
  // Its pointers, its shape and sizes and what the last sync saw; for a step also its object and
  // pose, which the sweep and the move after it read and write.
  Prefetch(&e);
  Prefetch(&e.shape);
  Prefetch(&e.seenChanges);
  Prefetch(&e.seenBody);
  if (!placing) return;
  Prefetch(reinterpret_cast<const char*>(&e.object) + 64);
  Prefetch(&e.reach);
  Prefetch(&e.position);
}

void Impl::PrefetchFields(const Collider& c) {
  // The vtable pointer, the common fields and the shape's own (after them).
  Prefetch(&c);
  Prefetch(reinterpret_cast<const char*>(&c) + 64);
}

void Impl::PrefetchCollider(size_t i) const {
  constexpr size_t kAhead = 8;
  const size_t n = colliders.size();
  if (i + 2 * kAhead < n) PrefetchEntry(*colliders[i + 2 * kAhead], false);
  if (i + kAhead < n) {
    const ColliderEntry& e = *colliders[i + kAhead];
    PrefetchFields(*e.collider);
    e.owner->Prefetch();
    // What the last sync saw may be gone: only its address is taken (isKinematic lies within the
    // line 64 bytes in, at any 16-byte alignment).
    if (e.seenBody) Prefetch(reinterpret_cast<const char*>(e.seenBody) + 64);
  }
}

void Impl::PrefetchPolled(size_t i) const {
  // Its own fields and its body's; for one marked moved, its entry and transform too, as a walk
  // over all of them goes (PrefetchCollider).
  constexpr size_t kAhead = 32, kEntryAhead = 16, kPoseAhead = 8;
  const size_t n = polled.size();
  if (i + kAhead < n) {
    const Polled& p = polled[i + kAhead];
    if (p.collider) PrefetchFields(*p.collider);
    if (p.body) Prefetch(reinterpret_cast<const char*>(p.body) + 64);  // as in PrefetchCollider
  }
  if (i + kEntryAhead < n && polled[i + kEntryAhead].moved) PrefetchEntry(*colliders[i + kEntryAhead], false);
  if (i + kPoseAhead < n && polled[i + kPoseAhead].moved) colliders[i + kPoseAhead]->owner->Prefetch();
}

void Impl::PrefetchBody(size_t i) const {
  constexpr size_t kAhead = 6;
  const size_t n = bodies.size();
  if (i + 4 * kAhead < n)
    if (const BodyEntry* be = bodies[i + 4 * kAhead].get()) {
      Prefetch(be);
      Prefetch(&be->lastPosition);
    }
  if (i + 3 * kAhead < n)
    if (const BodyEntry* be = bodies[i + 3 * kAhead].get()) {
      Prefetch(be->body);
      Prefetch(reinterpret_cast<const char*>(be->body) + 64);
      if (be->main) PrefetchFields(*be->main);
    }
  if (i + 2 * kAhead < n)
    if (const BodyEntry* be = bodies[i + 2 * kAhead].get()) {
      be->body->gameObject().transform().Prefetch();
      if (be->main) PrefetchEntry(*colliders[be->main->entry_], true);
    }
  if (i + kAhead < n)
    if (const BodyEntry* be = bodies[i + kAhead].get())
      if (be->main) Prefetch(colliders[be->main->entry_]->shape.get());
}

void PhysicsSystem::SyncTransforms() {
  // Each collider and a few ancestors: room for two transforms a collider, the table half full.
  impl_->BeginMemo(impl_->colliders.size() * 2);
  // Syncs make and remove no entries: the lists hold still. When many transforms moved (a
  // level's bones, posed every frame), a walk over every collider is the cheaper way.
  if (!impl_->watching || world_.movedTransforms().size() * 4 > impl_->colliders.size()) {
    if (impl_->watching) world_.ClearMovedTransforms();
    for (size_t i = 0; i < impl_->colliders.size(); ++i) {
      impl_->PrefetchCollider(i);
      Impl::ColliderEntry& e = *impl_->colliders[i];
      if (!Impl::Unchanged(e)) impl_->Sync(e, layers_);
    }
  } else {
    // The colliders on transforms that may have moved are marked; then, in the order of the
    // collider list (as a walk over all of them goes), each marked one is checked whole and each
    // other one for its own fields: all that may have changed since its last Sync.
    for (const Transform* t : world_.movedTransforms())
      if (const Impl::Watched* w = impl_->WatchedOf(*t))
        for (const Impl::ColliderEntry* e = w->first; e; e = e->nextOnTransform)
          impl_->polled[e->collider->entry_].moved = true;
    world_.ClearMovedTransforms();
    for (size_t i = 0; i < impl_->polled.size(); ++i) {
      impl_->PrefetchPolled(i);
      Impl::Polled& p = impl_->polled[i];
      if (p.moved) {
        p.moved = false;
        Impl::ColliderEntry& e = *impl_->colliders[i];
        if (!Impl::Unchanged(e)) impl_->Sync(e, layers_);
      } else if (!Impl::FieldsUnchanged(p)) {
        impl_->Sync(*impl_->colliders[i], layers_);
      }
    }
  }
  impl_->FinishClusters();
  impl_->memo = false;
  // The broadphases' trees are never rebuilt by a pair search here: keep them balanced a little
  // each time.
  for (auto& w : impl_->layerWorlds)
    if (w) w->broadphase.m_sets[0].optimizeIncremental(1 + w->broadphase.m_sets[0].m_leaves / 100);
}

}  // namespace rl
