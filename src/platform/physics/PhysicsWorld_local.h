#pragma once
// The Bullet side of the physics system, shared by its files and included by nothing else: the
// placed colliders and the clusters of them, the bodies, one collision world per layer, and what
// the shapes, the transform sync, the queries, the controller's motion and the step share.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/JobPool.h"
#include "platform/engine/Prefetch.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace rl {
namespace physics_local {

inline btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

inline constexpr float kMinSize = 1e-3f;
inline constexpr float kSweepSkin = 1e-3f;  // kept between a swept body and what it stops at
inline constexpr int kSlideSteps = 4;
inline constexpr float kRestTolerance = 1e-4f;  // a shorter move up to a surface is no move

// The convex shape of a collider's sizes (PhysicsShapes.cpp).
std::unique_ptr<btConvexShape> MakeShape(const ShapeSize& s);
// How far from its object's origin any point of the shape may lie, margins and a little slack
// included: a sphere about the origin that holds the shape at any rotation.
float ReachOf(const ShapeSize& s);

// A collider a sweep struck, where, and the surface's normal there.
struct SlideHit {
  Collider* collider;
  Vec3 point, normal;
};

// The node stack of a sweep's walk through the layers' trees: one for each thread that sweeps.
using SweepStack = btAlignedObjectArray<const btDbvtNode*>;

// An axis-aligned box, for the places a cached query looked at and the places geometry moved.
struct Box3 {
  Vec3 lo{INFINITY}, hi{-INFINITY};
  static Box3 Around(Vec3 c, float r) {
    Box3 b;
    b.Add(c, r);
    return b;
  }
  void Add(Vec3 c, float r) {
    lo = glm::min(lo, c - Vec3(r));
    hi = glm::max(hi, c + Vec3(r));
  }
  bool Empty() const { return !(lo.x <= hi.x); }
  bool Meets(const Box3& o) const {
    return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y && lo.z <= o.hi.z && o.lo.z <= hi.z;
  }
};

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

}  // namespace physics_local

using namespace physics_local;

// Shapes and clusters (PhysicsShapes.cpp), the transform sync (PhysicsSync.cpp), registration
// (PhysicsSystem.cpp).
struct PhysicsSystem::Impl {
  struct Cluster;
  // What a collision object's user pointer points at: one collider's own object, or a cluster.
  struct Placed {
    Cluster* asCluster = nullptr;  // set for a cluster
  };
  struct ColliderEntry : Placed {
    Collider* collider = nullptr;
    GameObject* owner = nullptr;  // the collider's object and its transform, read every sync
    Transform* transform = nullptr;
    btCollisionObject object;  // its own object, when not in a cluster
    std::unique_ptr<btConvexShape> shape;
    ShapeSize size;
    float reach = 0.0f;  // ReachOf(size)
    int layer = 0;
    int inWorld = -1;  // the layer whose collision world holds it; -1: not placed
    // A moving body's own collider is put in its layer's broadphase tree, and its leaf moved
    // there, only when a query asks for that layer (Flush): shots that nothing looks for never
    // touch the tree. In the tree (alone only), and its place in the layer's list of leaves behind.
    bool inTree = false;
    int behind = -1;
    int touches = 0;             // the touch pairs of bodies naming it (so that its removal searches none)
    Cluster* cluster = nullptr;  // the cluster it is a child of, if any
    int child = -1;              // its index among the cluster's children
    bool childBehind = false;    // in its cluster's list of children whose pose waits for a query
    Vec3 placedAt{0.0f};         // alone: where it was last placed, and how far from there it
    float placedReach = -1.0f;   // may reach (for cached queries); negative: not placed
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
    ColliderEntry* nextOnTransform = nullptr;  // the next collider on its object (Watched)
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
    bool dirty = false;  // children moved since the compound's bounds were last made
    // The compound follows its children's poses only when a query asks for its layer (Flush):
    // bones that nothing looks at cost their pose's read and no more.
    bool rootMoved = false;  // every child is placed again at the next flush
    bool behind = false;     // in its layer's list of clusters waiting for a query
    std::vector<ColliderEntry*> childrenBehind;
    Box3 reachBounds;  // where its children's poses, placed or waiting, may reach
  };
  struct Touch {
    Collider* mine;
    Collider* other;
    friend bool operator==(const Touch&, const Touch&) = default;
  };
  struct BodyEntry {
    Rigidbody* body = nullptr;
    std::vector<Collider*> colliders;  // attached, registration order
    Collider* main = nullptr;          // the one it sweeps (MainCollider), kept with the list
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

  void Unplace(ColliderEntry& e);

  // Per layer: the moving bodies' colliders whose leaf is behind their pose, or not made yet, and
  // the clusters whose children's poses are not placed yet (PhysicsSync.cpp).
  std::array<std::vector<ColliderEntry*>, kLayerCount> behind;
  std::array<std::vector<Cluster*>, kLayerCount> clustersBehind;
  uint32_t layersBehind = 0;  // bit l: behind[l] or clustersBehind[l] is not empty
  void LayerCaughtUp(int l) {
    if (behind[static_cast<size_t>(l)].empty() && clustersBehind[static_cast<size_t>(l)].empty())
      layersBehind &= ~(uint32_t{1} << l);
  }
  // Brings the trees of the mask's layers up to date with their moving colliders: before a query.
  void Flush(LayerMask mask) {
    if ((layersBehind & mask) != 0) FlushLayers(mask);
  }
  void FlushLayers(LayerMask mask);
  // The collision object of an alone entry moved: its leaf follows now, or (`deferred`: a moving
  // body's) at the next query of its layer.
  void PlaceLeaf(ColliderEntry& e, bool deferred);
  void DropBehind(ColliderEntry& e);
  // The cluster's children take their poses in the compound, its bounds and its leaf follow.
  void PlaceCluster(Cluster& k);
  void DropClusterBehind(Cluster& k);

  // The character controllers' last moves, kept while nothing they could meet has moved: a player
  // standing still asks the collision world nothing (PhysicsController.cpp).
  struct MoveCache {
    const ColliderEntry* owner = nullptr;
    Vec3 start{0.0f}, motion{0.0f};
    ShapeSize size;
    float skin = 0.0f, slope = 0.0f, step = 0.0f;
    LayerMask mask = 0;
    Box3 looked;  // every place its queries may have met a collider
    Vec3 end{0.0f};
    bool grounded = false, sides = false;
  };
  std::vector<MoveCache> moveCaches;
  LayerMask cachedLayers = 0;  // the layers some kept move looked at
  // Geometry on `layer` that may reach into `where` was placed, moved or removed: the moves that
  // looked there are forgotten (`who`'s own, which its queries skip, are kept).
  void GeometryChanged(int layer, const Box3& where, const ColliderEntry* who) {
    if ((cachedLayers >> layer & 1u) != 0) ForgetMoves(layer, where, who);
  }
  void ForgetMoves(int layer, const Box3& where, const ColliderEntry* who);
  void ForgetMovesOf(const ColliderEntry* owner);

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
  // Takes the root's current pose; when it moved, every child is placed again relative to it (at
  // the next flush).
  void RefreshRoot(Cluster& k);
  void Relocalize(Cluster& k);
  // The clusters whose children moved: where they may reach now, and waiting for a query.
  void FinishClusters();
  Cluster& ClusterFor(const Transform* root, int layer);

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

  void BeginMemo(size_t expected);
  PoseSlot& SlotOf(const Transform* t);

  Pose PoseOf(const Transform& t);

  // The node stacks of a ray's walks (the layers' trees, a cluster's tree), kept between rays.
  std::array<std::vector<const btDbvtNode*>, 2> rayStacks;

  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  // Registration order; a removed body leaves a hole (null), closed up once holes are an eighth of
  // the list, so that a removal costs O(1) on average and the step keeps its order.
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  size_t bodyHoles = 0;
  // Removed bodies' entries, emptied, with their lists' storage: the next body (a shot) takes one.
  std::vector<std::unique_ptr<BodyEntry>> spareBodies;
  static constexpr size_t kSpareBodies = 256;
  std::vector<Collider*> someColliders;  // a registration's working list (not re-entered)
  std::vector<Event> events;

  // One moving body's part of a step (PhysicsSystem.cpp): made in body order, swept, then applied
  // in body order.
  struct BodyStep {
    BodyEntry* entry = nullptr;
    ColliderEntry* main = nullptr;   // the main collider's entry, or null: the body moves unswept
    Vec3 start{0.0f}, motion{0.0f};  // the body's position and its motion this step
    Vec3 shapeStart{0.0f}, shapeEnd{0.0f};
    Vec3 velocity{0.0f};  // before the sweep, then what the sweep left of it
    LayerMask mask = 0;
    // Its collider's sync before the sweep put it behind its layer's tree: it goes back on that
    // list in the body's turn, so that the list's order is the one of a step in body order.
    bool behindInTurn = false;
    bool mainChanged = false;  // in a run: synced before the run's sweeps
    int hitCount = 0;
    std::array<SlideHit, kSlideSteps> hits{};  // a slide strikes one collider at most
  };
  // A step cuts the bodies, in order, into runs whose sweeps cannot meet what the run's other
  // bodies move (a frame's shots: one run): a run's sweeps all query the world as it stood before
  // the run, on the job pool, and then its bodies move in order. That is exactly what moving one
  // body after the other makes.
  struct Run {
    size_t begin = 0;                // the run's first body slot (its kinematic bodies are applied in turn too)
    size_t steps = 0;                // bodySteps in use
    LayerMask swept = 0, moved = 0;  // the layers its sweeps ask for; those its bodies' colliders are on
  };
  Run run;
  std::vector<BodyStep> bodySteps;  // a run's, kept for the next
  // What a thread's sweeps use: lanes[0] the stepping thread's (and every other query's), one more
  // per worker of the job pool.
  struct Lane {
    SweepStack stack;
    std::vector<SlideHit> hits;
  };
  std::vector<Lane> lanes = std::vector<Lane>(1);
  JobPool* jobs = nullptr;
  // A moving body's own part of its step: its forces and velocity, its position and main
  // collider (only its own body is written: bodies of a run do it at once).
  void Integrate(BodyStep& s, float dt);
  // Syncs the main collider before its sweep; `inRun`: see BodyStep::behindInTurn.
  void SyncMain(BodyStep& s, const PhysicsLayers& layers, bool inRun);
  // Where the sweep starts, and the layers it asks for.
  void Aim(BodyStep& s, const PhysicsLayers& layers);
  void SweepStep(BodyStep& s, Lane& lane);
  // Moves the body to the sweep's end, its colliders with it, and records the new touches.
  void ApplyStep(BodyStep& s, const PhysicsLayers& layers);
  void StepKinematic(BodyEntry& be, float dt);
  // What a step does with a body slot: nothing (a hole), a kinematic body's measure, a moving body
  // on its own, or one in a run: it is a root (its start cannot follow another's move) and its
  // main collider's sync before the sweep changes its pose at most (it places nothing anew).
  struct BodyPlan {
    enum Kind : uint8_t { kNone, kKinematic, kAlone, kInRun };
    Kind kind = kNone;
    bool mainChanged = false;        // its main collider is synced before the sweep
    LayerMask swept = 0, moved = 0;  // the layers its sweep asks for; those its colliders are on
  };
  // Reads the body only: plans of all bodies are made at once.
  BodyPlan PlanBody(const BodyEntry* be, const PhysicsLayers& layers) const;
  std::vector<BodyPlan> plans;  // a step's, one a body slot
  // Sweeps the run's bodies and applies them and the kinematic bodies up to slot `end`, in order.
  void FinishRun(size_t end, float dt, const PhysicsLayers& layers);

  // What the sync reads of every collider every time, beside `colliders` (same index) in one
  // dense list: the collider's own fields and its body's, which scripts set without notice, as
  // its last Sync saw them. What its transform does it learns from the world's list of moved
  // transforms instead.
  struct Polled {
    const Collider* collider = nullptr;
    const Rigidbody* body = nullptr;
    ShapeSize size;
    Vec3 scale{NAN};
    bool kinematic = false, trigger = false, placed = false;
    bool moved = false;  // its transform was on the world's list: a sync checks it whole
  };
  std::vector<Polled> polled;
  // True when the collider's fields and its body's are as its last Sync saw them.
  static bool FieldsUnchanged(const Polled& p);

  // The colliders' objects' transforms, watched through the world's list of moved transforms
  // (World::WatchTransform): watch id i + 1 is watched[i], with the colliders on it; free ids are
  // reused. Without the list (another system has it) the sync reads every collider's transform.
  struct Watched {
    Transform* transform = nullptr;
    ColliderEntry* first = nullptr;
  };
  std::vector<Watched> watched;
  std::vector<uint32_t> freeWatches;
  bool watching = false;
  void Watch(ColliderEntry& e, World& world);
  void Unwatch(ColliderEntry& e, World& world);
  const Watched* WatchedOf(const Transform& t) const {
    uint32_t id = t.watchId();
    if (id == 0 || id > watched.size() || watched[id - 1].transform != &t) return nullptr;
    return &watched[id - 1];
  }

  ColliderEntry& Entry(const Collider& c) { return *colliders[c.entry_]; }
  BodyEntry& Entry(const Rigidbody& b) { return *bodies[b.entry_]; }

  // True when nothing Sync reads changed since the entry's last Sync: the transform and those above
  // it (their change count covers moves, turns, scales and re-parenting), the layer, the body it
  // moves with and the collider's fields.
  static bool Unchanged(const ColliderEntry& e);

  // Builds or refreshes the collision object from the collider's object; true when it moved.
  bool Sync(ColliderEntry& e, const PhysicsLayers& layers);

  void Detach(Collider& c);

  // The nearest registered body at or above the collider's object.
  Rigidbody* BodyFor(const Collider& c, const Rigidbody* except, PhysicsSystem* self);

  void Attach(Collider& c, Rigidbody* b);

  // The collider a body sweeps: the first on its own object, else the first below.
  static void RefreshMain(BodyEntry& be);
  // The body's pairs in touch are now `next`; the colliders named keep count of them.
  void SetTouching(BodyEntry& be, std::vector<Touch>&& next);
  // Forgets the pairs naming `c`; a collider in no pair (a shot's, once its body is gone; most)
  // searches nothing.
  void DropTouches(const Collider& c);
  // A body's own sweep moved it to `p`, and its one collider is on its object, a root: the collider
  // follows by the rule Sync applies, without reading the rest of the object again.
  void Follow(ColliderEntry& e, Vec3 p);
  void CloseBodyHoles();

  // The frame's walks over the bodies (the step) and the colliders (the sync) meet a cache miss at
  // each pointer they follow: they ask for what they will read of the ones a few places ahead, in
  // stages, each stage following only pointers whose lines an earlier stage asked for.
  void PrefetchBody(size_t i) const;
  void PrefetchCollider(size_t i) const;
  void PrefetchPolled(size_t i) const;
  static void PrefetchEntry(const ColliderEntry& e, bool placing);
  static void PrefetchFields(const Collider& c);
};

// Runs the transform sync after the animation phase.
class PhysicsSystem::SyncPhase final : public WorldSystem {
 public:
  explicit SyncPhase(PhysicsSystem& physics) : physics_(physics) {}
  void Step(World&, float) override { physics_.SyncTransforms(); }

 private:
  PhysicsSystem& physics_;
};

namespace physics_local {

// Whether a query meets this broadphase proxy: a solid collider (no trigger) on one of the mask's
// layers that is neither `selfCollider` nor one of `selfBody`'s colliders (PhysicsQueries.cpp).
bool SolidOnMask(const btBroadphaseProxy* proxy, LayerMask mask, const Collider* selfCollider,
                 const Rigidbody* selfBody);

// Moves `shape` from `start` by `motion`, stopping at what it strikes and sliding along it, up to
// kSlideSteps times. Returns the end position; the struck colliders go to `hits` (PhysicsQueries.cpp).
// It only reads the collision world once the mask's layers are flushed: sweeps on separate
// `stack`s (null: the stepping thread's, lanes[0]) may then run at once.
Vec3 SweepSlide(PhysicsSystem::Impl& impl, const btConvexShape& shape, Vec3 start, const Quat& rotation, Vec3 motion,
                LayerMask mask, const Rigidbody* self, const Collider* selfCollider, float skin,
                std::vector<SlideHit>& hits, Vec3* velocity = nullptr, int slides = kSlideSteps,
                SweepStack* stack = nullptr);

}  // namespace physics_local
}  // namespace rl
