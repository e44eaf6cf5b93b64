// The sync hears of moved transforms from the world's list, not by reading every collider: each
// way a collider's place can change must reach a query after the next sync.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace rl::test {
namespace {

// A rig: "Rig" at (0, 0, 10), its child "Arm" at its origin, and "Hand" 2 units along the arm's
// x axis carrying a unit box: the box stands at (2, 0, 10). "Cart", another root, at (6, 0, 10).
struct Rig {
  PhysicsWorld w;
  GameObject* rig = w.Object("Rig", {0, 0, 10});
  GameObject* arm = w.world.CreateObject("Arm", &rig->transform());
  GameObject* hand = w.world.CreateObject("Hand", &arm->transform());
  GameObject* cart = w.Object("Cart", {6, 0, 10});
  BoxCollider* box = nullptr;
  std::vector<GameObject*> stills;
  Rig() {
    hand->transform().SetLocalPosition({2, 0, 0});
    box = hand->AddComponent<BoxCollider>();
    // Colliders that stay where they are, far off: with few transforms moved among many
    // colliders the sync takes the list's way, not a walk over all of them.
    for (int i = 0; i < 16; ++i)
      stills.push_back(&w.Box("Still", {100.0f + 3.0f * static_cast<float>(i), 0, 10}, {1, 1, 1})->gameObject());
    w.physics.SyncTransforms();
  }
  // Whether a ray along +z at height 0 from x strikes the box.
  bool StrikesAt(float x, LayerMask layers = kAllLayers) {
    RaycastHit hit;
    RaycastOptions o;
    o.layers = layers;
    return physics::Raycast(w.world, {x, 0, 0}, {0, 0, 1}, 50, hit, o) && hit.collider == box;
  }
};

TEST(MovedTransforms, EveryWayAColliderMovesReachesTheNextSync) {
  struct Row {
    const char* what;
    std::function<void(Rig&)> change;
    float x;      // where the box reaches afterwards
    bool leaves;  // and no longer at x = 2
  };
  const Row rows[] = {
      {"the root moves",
       [](Rig& r) {
         r.rig->transform().SetPosition({3, 0, 10});
       },
       5, true},
      {"the middle turns",
       [](Rig& r) {
         r.arm->transform().SetLocalRotation(EulerDegrees({0, 180, 0}));
       },
       -2, true},
      {"the root scales", [](Rig& r) { r.rig->transform().SetLocalScale(Vec3(2.0f)); }, 4, true},
      {"the hand itself moves",
       [](Rig& r) {
         r.hand->transform().SetLocalPosition({-3, 0, 0});
       },
       -3, true},
      {"re-parented under another root", [](Rig& r) { r.hand->transform().SetParent(&r.cart->transform(), false); }, 8,
       true},
      {"its new parent moves after the re-parenting",
       [](Rig& r) {
         r.hand->transform().SetParent(&r.cart->transform(), false);
         r.w.physics.SyncTransforms();
         r.cart->transform().SetPosition({-6, 0, 10});
       },
       -4, true},
      {"the root moves twice after a sync, nothing read between",
       [](Rig& r) {
         r.rig->transform().SetPosition({1, 0, 10});
         r.w.physics.SyncTransforms();
         r.rig->transform().SetPosition({4, 0, 10});
         r.arm->transform().SetLocalPosition({1, 0, 0});
         r.rig->transform().SetPosition({5, 0, 10});
       },
       8, true},
      {"the hand's pose read by others before the sync",
       [](Rig& r) {
         r.rig->transform().SetPosition({3, 0, 10});
         (void)r.hand->transform().position();
         (void)r.hand->transform().changeCount();
       },
       5, true},
      {"moved while inactive, then active again",
       [](Rig& r) {
         r.rig->SetActive(false);
         r.rig->transform().SetPosition({-5, 0, 10});
         r.rig->SetActive(true);
       },
       -3, true},
      {"moved, then a frame runs",
       [](Rig& r) {
         r.rig->transform().SetPosition({1, 0, 10});
         r.w.world.RunFrame(0.02f);
       },
       3, true},
      {"its size changed by a script",
       [](Rig& r) {
         r.box->size = {4.0f, 1.0f, 1.0f};
       },
       3.7f, false},
      {"its offset changed by a script",
       [](Rig& r) {
         r.box->center = {-4.0f, 0.0f, 0.0f};
       },
       -2, true},
  };
  // A walk over every collider (the sync's way after many moves) gets the same answers.
  for (const bool many : {false, true}) {
    for (const Row& row : rows) {
      Rig r;
      if (many)
        for (GameObject* o : r.stills) o->transform().SetPosition(o->transform().position());
      ASSERT_TRUE(r.StrikesAt(2)) << row.what;
      row.change(r);
      r.w.physics.SyncTransforms();
      EXPECT_TRUE(r.StrikesAt(row.x)) << row.what << (many ? " (many moved)" : "") << ": not where it went";
      if (row.leaves) {
        EXPECT_FALSE(r.StrikesAt(2)) << row.what << (many ? " (many moved)" : "") << ": still where it was";
      }
    }
  }
}

TEST(MovedTransforms, ALayerChangeReachesTheNextSync) {
  Rig r;
  const LayerMask world = r.w.physics.layers().MaskOf({"World"});
  const int hitBox = r.w.Layer("EnemyHitBox");
  ASSERT_TRUE(r.StrikesAt(2, world));
  r.hand->SetLayer(hitBox);
  r.w.physics.SyncTransforms();
  EXPECT_FALSE(r.StrikesAt(2, world));
  EXPECT_TRUE(r.StrikesAt(2, r.w.physics.layers().MaskOf({"EnemyHitBox"})));
}

// A body's own step moves its collider without listing the move; a script moving it after the step
// must still reach the sync.
TEST(MovedTransforms, ABodyMovedAfterItsStepReachesTheSync) {
  class Teleport : public Behaviour {
   public:
    void Update() override {
      if (++frames == 3) transform().SetPosition({-4, 1, 0});
    }
    int frames = 0;
  };
  PhysicsWorld w;
  Rigidbody* shot = w.Ball("Shot", {0, 1, 0}, 0.1f, w.Layer("EnemyBullet"));
  shot->velocity = {0, 0, 1};
  shot->gameObject().AddComponent<Teleport>();
  RaycastHit hit;
  for (int f = 1; f <= 5; ++f) {
    w.world.RunFrame(0.02f);
    const Vec3 at = shot->transform().position();
    ASSERT_TRUE(physics::Raycast(w.world, {at.x - 5, 1, at.z}, {1, 0, 0}, 10, hit)) << f;
    EXPECT_EQ(hit.gameObject, &shot->gameObject()) << f;
    EXPECT_NEAR(hit.point.x, at.x - 0.1f, 1e-3f) << f;
  }
  EXPECT_NEAR(shot->transform().position().x, -4.0f, 1e-4f);
}

TEST(MovedTransforms, CollidersThatGoWhileTheirTransformIsListedLeaveNothingBehind) {
  Rig r;
  auto* second = r.hand->AddComponent<SphereCollider>();
  second->radius = 0.25f;
  r.w.physics.SyncTransforms();
  // One of two colliders on the moved object goes: the other still follows.
  r.rig->transform().SetPosition({3, 0, 10});
  r.box->SetEnabled(false);
  r.w.physics.SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(physics::Raycast(r.w.world, {5, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_EQ(hit.collider, second);
  // Moved, then destroyed with its object before any sync; the world moves on.
  r.rig->transform().SetPosition({-3, 0, 10});
  r.w.world.Destroy(r.hand);
  r.w.world.RunFrame(0.02f);
  r.w.physics.SyncTransforms();
  EXPECT_EQ(r.w.physics.colliderCount(), 16u);
  EXPECT_TRUE(r.w.world.movedTransforms().empty());
  EXPECT_FALSE(physics::Raycast(r.w.world, {-1, 0, 0}, {0, 0, 1}, 50, hit));
}

TEST(MovedTransforms, AWorldWithoutItsPhysicsListsNothing) {
  World world;
  GameObject* o = world.CreateObject("Box");
  {
    PhysicsSystem physics(world);
    o->AddComponent<BoxCollider>();
    EXPECT_NE(o->transform().watchId(), 0u);
    o->transform().SetPosition({1, 0, 0});
    EXPECT_EQ(world.movedTransforms().size(), 1u);
  }
  EXPECT_EQ(o->transform().watchId(), 0u);
  EXPECT_TRUE(world.movedTransforms().empty());
  o->transform().SetPosition({2, 0, 0});
  EXPECT_TRUE(world.movedTransforms().empty());
  // A new physics system takes the list over and follows the object.
  PhysicsSystem again(world);
  o->GetComponent<BoxCollider>()->SetEnabled(false);
  o->GetComponent<BoxCollider>()->SetEnabled(true);
  o->transform().SetPosition({4, 0, 5});
  again.SyncTransforms();
  RaycastHit hit;
  EXPECT_TRUE(physics::Raycast(world, {4, 0, 0}, {0, 0, 1}, 50, hit));
}

}  // namespace
}  // namespace rl::test
