#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <unordered_map>

#include <btBulletCollisionCommon.h>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/Rigidbody.h"

namespace rl {
namespace {

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

constexpr float kMinSize = 1e-3f;
constexpr float kSweepSkin = 1e-3f;  // kept between a swept body and what it stops at
constexpr int kSlideSteps = 4;
constexpr float kRestTolerance = 1e-4f;  // a shorter move up to a surface is no move

std::unique_ptr<btConvexShape> MakeShape(const ShapeSize& s) {
  switch (s.shape) {
    case ColliderShape::Box: {
      btVector3 half(std::max(s.halfExtents.x, kMinSize), std::max(s.halfExtents.y, kMinSize),
                     std::max(s.halfExtents.z, kMinSize));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; a thin box needs a thin one.
      float smallest = std::min({half.x(), half.y(), half.z()});
      box->setMargin(std::min(0.04f, 0.5f * smallest));
      return box;
    }
    case ColliderShape::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinSize));
    case ColliderShape::Capsule: {
      float r = std::max(s.radius, kMinSize);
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

// A compound whose bounds come from its children's tree at once (the tree's root holds their exact
// union), where Bullet's own recalculation visits every child: a level's tree may hold thousands.
class ClusterShape final : public btCompoundShape {
 public:
  ClusterShape() : btCompoundShape(true, 0) {}
  void BoundsFromTree() {
    const btDbvt* tree = getDynamicAabbTree();
    if (!tree || !tree->m_root) {
      m_localAabbMin = m_localAabbMax = btVector3(0, 0, 0);
      return;
    }
    m_localAabbMin = tree->m_root->volume.Mins();
    m_localAabbMax = tree->m_root->volume.Maxs();
  }
  // Moves a child. Its leaf in the tree is kept a little larger than the child, and only put
  // back in the tree when the child leaves it: a bone that sways moves no node.
  void MoveChild(int i, const btTransform& t) {
    btCompoundShapeChild& child = m_children[i];
    child.m_transform = t;
    if (!m_dynamicAabbTree || !child.m_node) return;
    btVector3 lo, hi;
    child.m_childShape->getAabb(t, lo, hi);
    btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
    m_dynamicAabbTree->update(child.m_node, bounds, kLeafMargin);
  }
  static constexpr btScalar kLeafMargin = 0.02f;
};

}  // namespace

struct PhysicsSystem::Impl {
  struct Cluster;
  // What a collision object's user pointer points at: one collider's own object, or a cluster.
  struct Placed {
    Cluster* asCluster = nullptr;  // set for a cluster
  };
  struct ColliderEntry : Placed {
    Collider* collider = nullptr;
    btCollisionObject object;  // its own object, when not in a cluster
    std::unique_ptr<btConvexShape> shape;
    ShapeSize size;
    int layer = 0;
    int inWorld = -1;  // the layer whose collision world holds it; -1: not placed
    Cluster* cluster = nullptr;  // the cluster it is a child of, if any
    int child = -1;              // its index among the cluster's children
    Vec3 position{NAN};          // the pose it was placed at (the object's; the shape adds `center`)
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // What its last Sync read besides the collider's own sizes: with all of it the same, a Sync
    // would place it exactly where it is.
    uint64_t seenChanges = 0;
    Vec3 seenScale{NAN};
    int seenLayer = 0;
    const Rigidbody* seenBody = nullptr;
    bool seenKinematic = false;
    bool seenTrigger = false;
  };
  // The colliders of one tree (one root, one layer) that no moving body carries, as one compound
  // object: the broadphase holds one leaf per soldier, not one per bone.
  struct Cluster : Placed {
    Cluster() { asCluster = this; }
    btCollisionObject object;
    ClusterShape compound;
    const Transform* root = nullptr;
    int layer = 0;
    std::vector<ColliderEntry*> members;  // in child order
    Vec3 rootPosition{NAN};
    Quat rootRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool dirty = false;      // children moved since the compound's bounds were last made
    bool rootMoved = false;  // during a whole sync: every child is placed again at its end
  };
  struct Touch {
    Collider* mine;
    Collider* other;
    friend bool operator==(const Touch&, const Touch&) = default;
  };
  struct BodyEntry {
    Rigidbody* body = nullptr;
    std::vector<Collider*> colliders;  // attached, registration order
    std::vector<Touch> touching;       // pairs in touch after the last step
    Vec3 lastPosition{NAN};            // for a kinematic body's measured velocity
  };
  struct Event {
    GameObject* a;
    GameObject* b;
    Contact contact;
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  // One collision world per layer in use: a query walks only the trees of the layers it asks for,
  // so a bullet flying among a hundred soldiers never visits their bone colliders.
  struct LayerWorld {
    explicit LayerWorld(Impl& impl) : world(&impl.dispatcher, &broadphase, &impl.config) {
      // No pairs are ever wanted from the broadphase: a moved collider must not search for them.
      broadphase.m_deferedcollide = true;
    }
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
  };
  std::array<std::unique_ptr<LayerWorld>, kLayerCount> layerWorlds;

  btCollisionWorld& WorldOf(int layer) {
    auto& w = layerWorlds[static_cast<size_t>(layer)];
    if (!w) w = std::make_unique<LayerWorld>(*this);
    return w->world;
  }
  // Calls fn(world) for each layer of the mask that holds colliders.
  template <class Fn>
  void ForEachWorld(LayerMask mask, Fn&& fn) {
    for (int l = 0; l < kLayerCount; ++l)
      if ((mask >> l & 1u) && layerWorlds[static_cast<size_t>(l)]) fn(layerWorlds[static_cast<size_t>(l)]->world);
  }
  std::map<std::pair<const Transform*, int>, std::unique_ptr<Cluster>> clusters;
  std::vector<Cluster*> dirtyClusters;

  void Unplace(ColliderEntry& e) {
    if (Cluster* k = e.cluster) {
      k->compound.removeChildShapeByIndex(e.child);  // the last child takes its index
      k->members[static_cast<size_t>(e.child)] = k->members.back();
      k->members[static_cast<size_t>(e.child)]->child = e.child;
      k->members.pop_back();
      e.cluster = nullptr;
      e.child = -1;
      if (k->members.empty()) {
        WorldOf(k->layer).removeCollisionObject(&k->object);
        dirtyClusters.erase(std::remove(dirtyClusters.begin(), dirtyClusters.end(), k), dirtyClusters.end());
        clusters.erase({k->root, k->layer});
      } else {
        MarkDirty(*k);
      }
    } else if (e.inWorld >= 0) {
      WorldOf(e.inWorld).removeCollisionObject(&e.object);
    }
    e.inWorld = -1;
  }

  void MarkDirty(Cluster& k) {
    if (!k.dirty) dirtyClusters.push_back(&k);
    k.dirty = true;
  }
  // The child's pose within its cluster, from its placed world pose.
  btTransform LocalPose(const Cluster& k, const ColliderEntry& e) const {
    Quat inv = glm::conjugate(k.rootRotation);
    Vec3 world = e.position + e.rotation * e.size.center;
    return btTransform(Bt(glm::normalize(inv * e.rotation)), Bt(inv * (world - k.rootPosition)));
  }
  // Takes the root's current pose; when it moved, every child is placed again relative to it.
  void RefreshRoot(Cluster& k) {
    Pose root = PoseOf(*k.root);
    if (root.position == k.rootPosition && root.rotation == k.rootRotation) return;
    k.rootPosition = root.position;
    k.rootRotation = root.rotation;
    k.object.setWorldTransform(btTransform(Bt(root.rotation), Bt(root.position)));
    if (memo) k.rootMoved = true;  // the children's own syncs come first, then all are placed once
    else Relocalize(k);
    MarkDirty(k);
  }
  void Relocalize(Cluster& k) {
    for (ColliderEntry* m : k.members) k.compound.MoveChild(m->child, LocalPose(k, *m));
    k.rootMoved = false;
  }
  // New bounds for the clusters whose children moved.
  void FinishClusters() {
    for (Cluster* k : dirtyClusters) {
      if (k->rootMoved) Relocalize(*k);
      k->compound.BoundsFromTree();
      WorldOf(k->layer).updateSingleAabb(&k->object);
      k->dirty = false;
    }
    dirtyClusters.clear();
  }
  Cluster& ClusterFor(const Transform* root, int layer) {
    auto& slot = clusters[{root, layer}];
    if (!slot) {
      slot = std::make_unique<Cluster>();
      slot->root = root;
      slot->layer = layer;
      slot->object.setCollisionShape(&slot->compound);
      slot->object.setUserPointer(static_cast<Placed*>(slot.get()));
      RefreshRoot(*slot);
      WorldOf(layer).addCollisionObject(&slot->object, 1, 0);
    }
    return *slot;
  }

  // World poses of the transforms met in one sync, so that a tree of bone colliders walks each
  // ancestor once, not once per collider below it.
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // An open-addressed table stamped with the sync's number: nothing to clear or allocate per sync.
  struct PoseSlot {
    const Transform* key = nullptr;
    uint32_t stamp = 0;
    Pose pose;
  };
  std::vector<PoseSlot> poses;
  uint32_t stamp = 0;
  size_t posesUsed = 0;
  bool memo = false;

  void BeginMemo(size_t expected) {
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
  PoseSlot& SlotOf(const Transform* t) {
    size_t mask = poses.size() - 1;
    size_t i = (reinterpret_cast<uintptr_t>(t) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
    while (poses[i].stamp == stamp && poses[i].key != t) i = (i + 1) & mask;
    return poses[i];
  }

  Pose PoseOf(const Transform& t) {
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
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;  // registration order
  std::vector<Event> events;

  ColliderEntry& Entry(const Collider& c) { return *colliders[c.entry_]; }
  BodyEntry& Entry(const Rigidbody& b) { return *bodies[b.entry_]; }

  // True when nothing Sync reads changed since the entry's last Sync: the transform and those above
  // it (their change count covers moves, turns, scales and re-parenting), the layer, the body it
  // moves with and the collider's fields.
  static bool Unchanged(const ColliderEntry& e) {
    const Collider& c = *e.collider;
    if (!e.shape || c.transform().changeCount() != e.seenChanges) return false;
    if (c.gameObject().layer() != e.seenLayer || c.isTrigger != e.seenTrigger || c.body_ != e.seenBody) return false;
    if (c.body_ && c.body_->isKinematic != e.seenKinematic) return false;
    return c.SizeAt(e.seenScale) == e.size;
  }

  // Builds or refreshes the collision object from the collider's object; true when it moved.
  bool Sync(ColliderEntry& e, const PhysicsLayers& layers) {
    Collider& c = *e.collider;
    e.seenChanges = c.transform().changeCount();
    const Transform& t = c.transform();
    const Pose pose{t.position(), t.rotation(), t.lossyScale()};  // the engine's cached world pose
    e.seenScale = pose.scale;
    e.seenLayer = c.gameObject().layer();
    e.seenBody = c.body_;
    e.seenKinematic = c.body_ && c.body_->isKinematic;
    e.seenTrigger = c.isTrigger;
    ShapeSize size = c.SizeAt(pose.scale);
    int layer = c.gameObject().layer();
    if (layer < 0 || layer >= kLayerCount) layer = 0;  // the engine keeps layers to 0..31; never index past them
    // Colliders that no moving body carries join their tree's cluster; the others (bodies'
    // colliders, triggers, the upright controller) stand alone.
    const bool alone = c.isTrigger || size.upright || (c.body_ && !c.body_->isKinematic);
    const Transform* root = &c.transform();
    while (root->parent()) root = root->parent();
    const bool placedRight = e.inWorld == layer && (alone ? !e.cluster : e.cluster && e.cluster->root == root);
    Vec3 p = pose.position;
    Quat q = size.upright ? IdentityQuat() : pose.rotation;
    bool rebuilt = false;
    if (!e.shape || !(size == e.size) || !placedRight) {
      Unplace(e);
      if (!e.shape || !(size == e.size)) e.shape = MakeShape(size);
      e.size = size;
      e.layer = layer;
      e.position = p;
      e.rotation = q;
      if (alone) {
        e.object.setCollisionShape(e.shape.get());
        e.object.setUserPointer(static_cast<Placed*>(&e));
        e.object.setCollisionFlags(c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        // Pairs are never made by the broadphase: sweeps, rays and contact tests ask it directly.
        WorldOf(layer).addCollisionObject(&e.object, 1, 0);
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
        if (!k->rootMoved) k->compound.MoveChild(e.child, LocalPose(*k, e));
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
    WorldOf(e.inWorld).updateSingleAabb(&e.object);
    return true;
  }

  void Detach(Collider& c) {
    if (Rigidbody* b = c.body_) {
      auto& list = Entry(*b).colliders;
      list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    c.body_ = nullptr;
  }

  // The nearest registered body at or above the collider's object.
  Rigidbody* BodyFor(const Collider& c, const Rigidbody* except, PhysicsSystem* self) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
      for (const auto& comp : t->gameObject().components())
        if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b != except && b->system_ == self) return b;
    return nullptr;
  }

  void Attach(Collider& c, Rigidbody* b) {
    Detach(c);
    c.body_ = b;
    if (!b) return;
    auto& list = Entry(*b).colliders;
    list.push_back(&c);
  }

  void DropTouches(const Collider& c) {
    for (auto& b : bodies)
      b->touching.erase(std::remove_if(b->touching.begin(), b->touching.end(),
                                       [&](const Touch& t) { return t.mine == &c || t.other == &c; }),
                        b->touching.end());
  }
};

namespace {

using Impl = PhysicsSystem::Impl;

bool SameTree(const GameObject& o, const GameObject* root) {
  if (!root) return false;
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

// Whether a query meets this broadphase proxy: a solid collider (no trigger) on one of the mask's
// layers that is neither `selfCollider` nor one of `selfBody`'s colliders.
bool SolidOnMask(const btBroadphaseProxy* proxy, LayerMask mask, const Collider* selfCollider, const Rigidbody* selfBody) {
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

// What a sweep may strike: solid colliders on the mask's layers, not the mover's own.
struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
  SweepFilter(const btVector3& from, const btVector3& to, LayerMask mask, const Rigidbody* self,
              const Collider* selfCollider)
      : ClosestConvexResultCallback(from, to), mask_(mask), self_(self), selfCollider_(selfCollider) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return SolidOnMask(proxy, mask_, selfCollider_, self_); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    child_ = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  // The collider struck: the object's own, or the cluster's child.
  const Impl::ColliderEntry* struck() const {
    auto* placed = static_cast<const Impl::Placed*>(m_hitCollisionObject->getUserPointer());
    if (const Impl::Cluster* k = placed->asCluster)
      return child_ >= 0 && static_cast<size_t>(child_) < k->members.size() ? k->members[static_cast<size_t>(child_)] : nullptr;
    return static_cast<const Impl::ColliderEntry*>(placed);
  }
  LayerMask mask_;
  const Rigidbody* self_;
  const Collider* selfCollider_;
  int child_ = -1;
};

// The nearest collider along a ray, from the broadphase's candidates, each tested in closed form.
struct RayQuery : btBroadphaseRayCallback {
  RayQuery(Vec3 origin, Vec3 direction, float maxDistance, const RaycastOptions& o)
      : origin_(origin), direction_(direction), options_(o), best(maxDistance) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = maxDistance;
  }
  bool process(const btBroadphaseProxy* proxy) override {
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
      Vec3 to = from + inv * direction_ * best;
      struct Children : btDbvt::ICollide {
        RayQuery& query;
        const Impl::Cluster& cluster;
        Children(RayQuery& q, const Impl::Cluster& c) : query(q), cluster(c) {}
        void Process(const btDbvtNode* leaf) override {
          size_t i = static_cast<size_t>(leaf->dataAsInt);
          if (i < cluster.members.size()) query.Test(*cluster.members[i]);
        }
      } children(*this, *k);
      Vec3 ld = inv * direction_;
      btVector3 inverse;
      unsigned int signs[3];
      for (int i = 0; i < 3; ++i) {
        inverse[i] = ld[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / ld[i];
        signs[i] = inverse[i] < 0.0f;
      }
      if (stack_.size() < 128) stack_.resize(128);
      tree->rayTestInternal(tree->m_root, Bt(from), Bt(to), inverse, signs, best, btVector3(0, 0, 0), btVector3(0, 0, 0),
                            stack_, children);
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
      case ColliderShape::Box: struck = rayshape::Box(lo, ld, glm::max(s.halfExtents, Vec3(kMinSize)), best, t, n); break;
      case ColliderShape::Capsule: {
        float r = std::max(s.radius, kMinSize);
        struck = rayshape::Capsule(lo, ld, r, std::max(s.height * 0.5f - r, 0.0f), static_cast<int>(s.axis), best, t, n);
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
  btAlignedObjectArray<const btDbvtNode*> stack_;  // kept across the clusters of one ray
  float best;
  const Impl::ColliderEntry* hit = nullptr;
  Vec3 normal{0.0f};
};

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

struct SlideHit {
  const Impl::ColliderEntry* entry;
  Vec3 point, normal;
};

// Moves `shape` from `start` by `motion`, stopping at what it strikes and sliding along it, up to
// kSlideSteps times. Returns the end position; the struck colliders go to `hits`.
Vec3 SweepSlide(Impl& impl, const btConvexShape& shape, Vec3 start, const Quat& rotation, Vec3 motion,
                LayerMask mask, const Rigidbody* self, const Collider* selfCollider, float skin,
                std::vector<SlideHit>& hits, Vec3* velocity = nullptr, int slides = kSlideSteps) {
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
    impl.ForEachWorld(mask, [&](btCollisionWorld& w) { w.convexSweepTest(&shape, from, to, filter); });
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
    if (const Impl::ColliderEntry* struck = filter.struck()) hits.push_back({struck, Gl(filter.m_hitPointWorld), n});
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

}  // namespace

// Runs the transform sync after the animation phase.
class PhysicsSystem::SyncPhase final : public WorldSystem {
 public:
  explicit SyncPhase(PhysicsSystem& physics) : physics_(physics) {}
  void Step(World&, float) override { physics_.SyncTransforms(); }

 private:
  PhysicsSystem& physics_;
};

PhysicsSystem::PhysicsSystem(World& world, PhysicsLayers layers)
    : world_(world), layers_(std::move(layers)), impl_(std::make_unique<Impl>()),
      syncPhase_(std::make_unique<SyncPhase>(*this)) {
  world_.AddSystem(SystemPhase::Physics, this);
  world_.AddSystem(SystemPhase::Animation, syncPhase_.get());
}

PhysicsSystem::~PhysicsSystem() {
  world_.RemoveSystem(syncPhase_.get());
  world_.RemoveSystem(this);
  for (auto& e : impl_->colliders) {
    impl_->Unplace(*e);
    e->collider->system_ = nullptr;
    e->collider->body_ = nullptr;
    e->collider->entry_ = SIZE_MAX;
  }
  for (auto& b : impl_->bodies) {
    b->body->system_ = nullptr;
    b->body->entry_ = SIZE_MAX;
  }
}

PhysicsSystem* PhysicsSystem::Of(const World& world) { return world.FindSystem<PhysicsSystem>(); }

size_t PhysicsSystem::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }

void PhysicsSystem::Add(Collider& c) {
  if (c.system_) return;
  c.system_ = this;
  c.entry_ = impl_->colliders.size();
  auto e = std::make_unique<Impl::ColliderEntry>();
  e->collider = &c;
  impl_->colliders.push_back(std::move(e));
  impl_->Attach(c, impl_->BodyFor(c, nullptr, this));
  impl_->Sync(*impl_->colliders.back(), layers_);
  if (int layer = c.gameObject().layer(); !layers_.Defined(layer))
    Log::Error(fmt::format("\"{}\": collider on layer {}, which is not a physics layer: nothing touches it and "
                           "only rays asking for every layer strike it", c.gameObject().path(), layer));
}

void PhysicsSystem::Remove(Collider& c) {
  if (c.system_ != this) return;
  impl_->Detach(c);
  impl_->DropTouches(c);
  size_t i = c.entry_;
  impl_->Unplace(*impl_->colliders[i]);
  if (i + 1 != impl_->colliders.size()) {
    std::swap(impl_->colliders[i], impl_->colliders.back());
    impl_->colliders[i]->collider->entry_ = i;
    // The moved entry's collision object keeps its user pointer: it points at the entry itself.
  }
  impl_->colliders.pop_back();
  c.system_ = nullptr;
  c.entry_ = SIZE_MAX;
}

void PhysicsSystem::Add(Rigidbody& b) {
  if (b.system_) return;
  b.system_ = this;
  b.entry_ = impl_->bodies.size();
  auto e = std::make_unique<Impl::BodyEntry>();
  e->body = &b;
  e->lastPosition = b.transform().position();
  impl_->bodies.push_back(std::move(e));
  // Colliders of the tree whose nearest body is now this one move with it.
  std::vector<Collider*> below;
  b.gameObject().GetComponentsInChildren<Collider>(below);
  for (Collider* c : below)
    if (c->system_ == this && impl_->BodyFor(*c, nullptr, this) == &b) impl_->Attach(*c, &b);
}

void PhysicsSystem::Remove(Rigidbody& b) {
  if (b.system_ != this) return;
  std::vector<Collider*> attached = impl_->Entry(b).colliders;
  size_t i = b.entry_;
  impl_->bodies.erase(impl_->bodies.begin() + static_cast<std::ptrdiff_t>(i));
  for (size_t k = i; k < impl_->bodies.size(); ++k) impl_->bodies[k]->body->entry_ = k;
  b.system_ = nullptr;
  b.entry_ = SIZE_MAX;
  for (Collider* c : attached) {
    c->body_ = nullptr;
    impl_->Attach(*c, impl_->BodyFor(*c, &b, this));
  }
}

Collider* PhysicsSystem::MainCollider(const Rigidbody& body) const {
  if (body.system_ != this) return nullptr;
  const auto& list = impl_->bodies[body.entry_]->colliders;
  for (Collider* c : list)
    if (&c->gameObject() == &body.gameObject()) return c;
  return list.empty() ? nullptr : list.front();
}

void PhysicsSystem::SyncTransforms() {
  // Each collider and a few ancestors: room for two transforms a collider, the table half full.
  impl_->BeginMemo(impl_->colliders.size() * 2);
  for (auto& e : impl_->colliders)
    if (!Impl::Unchanged(*e)) impl_->Sync(*e, layers_);
  impl_->FinishClusters();
  impl_->memo = false;
  // The broadphases' trees are never rebuilt by a pair search here: keep them balanced a little
  // each time.
  for (auto& w : impl_->layerWorlds)
    if (w) w->broadphase.m_sets[0].optimizeIncremental(1 + w->broadphase.m_sets[0].m_leaves / 100);
}

void PhysicsSystem::Step(World&, float dt) {
  // The colliders took their transforms after the last animation phase (SyncPhase); what moved
  // since (a scene load, Start hooks) is new and was placed when it joined. Moving bodies take
  // their own transforms below.
  std::vector<SlideHit> hits;
  // Bodies may be removed by nothing here (events are dispatched after the loop), so indices hold.
  for (auto& be : impl_->bodies) {
    Rigidbody& b = *be->body;
    Transform& t = b.transform();
    std::vector<Impl::Touch> touching;
    if (b.isKinematic) {
      Vec3 p = t.position();
      if (dt > 0.0f && std::isfinite(be->lastPosition.x)) b.velocity = (p - be->lastPosition) / dt;
      be->lastPosition = p;
      b.acceleration_ = Vec3(0.0f);
      b.velocityChange_ = Vec3(0.0f);
      be->touching.clear();
      continue;
    }
    if (dt <= 0.0f) {  // a frozen game: nothing moves, forces wait
      continue;
    }
    Vec3 a = b.acceleration_ + (b.useGravity ? gravity : Vec3(0.0f));
    b.velocity += a * dt + b.velocityChange_;
    b.acceleration_ = Vec3(0.0f);
    b.velocityChange_ = Vec3(0.0f);
    if (!std::isfinite(b.velocity.x) || !std::isfinite(b.velocity.y) || !std::isfinite(b.velocity.z))
      b.velocity = Vec3(0.0f);
    Vec3 motion = b.velocity * dt;
    Collider* main = MainCollider(b);
    Vec3 start = t.position();
    Vec3 end = start + motion;
    hits.clear();
    if (main) {
      Impl::ColliderEntry& me = impl_->Entry(*main);
      impl_->Sync(me, layers_);
      Vec3 shapeStart = me.position + me.rotation * me.size.center;
      Vec3 v = b.velocity;
      Vec3 shapeEnd = SweepSlide(*impl_, *me.shape, shapeStart, me.rotation, motion,
                                 layers_.CollidesWith(me.layer),
                                 &b, main, kSweepSkin, hits, &v);
      b.velocity = v;
      end = start + (shapeEnd - shapeStart);
      // Resting against what it touched last step (not moving into it) keeps the pair in touch.
      if (glm::length(motion) < 1e-7f) touching = be->touching;
    }
    t.SetPosition(end);
    be->lastPosition = end;
    for (Collider* c : be->colliders) impl_->Sync(impl_->Entry(*c), layers_);
    for (const SlideHit& h : hits) {
      Impl::Touch touch{main, h.entry->collider};
      if (std::find(touching.begin(), touching.end(), touch) != touching.end()) continue;
      touching.push_back(touch);
      if (std::find(be->touching.begin(), be->touching.end(), touch) != be->touching.end()) continue;
      Rigidbody* otherBody = h.entry->collider->attachedRigidbody();
      Vec3 otherVelocity = otherBody ? otherBody->velocity : Vec3(0.0f);
      Vec3 relative = otherVelocity - b.velocity;
      GameObject& other = h.entry->collider->gameObject();
      impl_->events.push_back({&b.gameObject(), &other, Contact{h.point, h.normal, relative}});
    }
    be->touching = std::move(touching);
  }
  // The world dispatches them after the step, when behaviours may change anything again.
  for (const Impl::Event& e : impl_->events) world_.ReportCollision(*e.a, *e.b, e.contact);
  impl_->events.clear();
}

bool PhysicsSystem::Tracks(const Component& c) const {
  return dynamic_cast<const Collider*>(&c) || dynamic_cast<const Rigidbody*>(&c);
}

void PhysicsSystem::OnComponentEnabled(Component& c) {
  if (auto* collider = dynamic_cast<Collider*>(&c)) Add(*collider);
  else if (auto* body = dynamic_cast<Rigidbody*>(&c)) Add(*body);
}

void PhysicsSystem::OnComponentDisabled(Component& c) {
  if (auto* collider = dynamic_cast<Collider*>(&c)) Remove(*collider);
  else if (auto* body = dynamic_cast<Rigidbody*>(&c)) Remove(*body);
}

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const RaycastOptions& options) {
  float length = glm::length(direction);
  if (!(length > 1e-8f) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return false;
  Vec3 dir = direction / length;
  Vec3 to = origin + dir * maxDistance;
  RayQuery query(origin, dir, maxDistance, options);
  for (int l = 0; l < kLayerCount; ++l)
    if ((options.layers >> l & 1u) && impl_->layerWorlds[static_cast<size_t>(l)])
      impl_->layerWorlds[static_cast<size_t>(l)]->broadphase.rayTest(Bt(origin), Bt(to), query);
  if (!query.hit) return false;
  hit.collider = query.hit->collider;
  hit.gameObject = &query.hit->collider->gameObject();
  hit.distance = query.best;
  hit.point = origin + dir * query.best;
  hit.normal = glm::length(query.normal) > 1e-6f ? glm::normalize(query.normal) : query.normal;
  return true;
}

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

// --- Components ----------------------------------------------------------------------------------

Collider::~Collider() {
  if (system_) system_->Remove(*this);
}

Rigidbody::~Rigidbody() {
  if (system_) system_->Remove(*this);
}
Collider* Rigidbody::mainCollider() const { return system_ ? system_->MainCollider(*this) : nullptr; }

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
  float m = mass > 0.0f ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force: acceleration_ += force / m; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: velocityChange_ += force / m; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
}

Vec3 CharacterController::Move(Vec3 motion) {
  PhysicsSystem* s = PhysicsSystem::Of(world());
  if (!s) return Vec3(0.0f);
  return s->MoveController(*this, motion, grounded_, sides_);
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
