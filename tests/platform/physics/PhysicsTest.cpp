#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace rl::test {
namespace {

// --- Collision events ------------------------------------------------------------------------

TEST(CollisionEvents, OneEventPerContactStartOnBothSides) {
  PhysicsWorld w;
  BoxCollider* ground = w.Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, 0, "Floor");
  auto* groundLog = ground->gameObject().AddComponent<ContactLog>();
  Rigidbody* crate = w.Ball("Crate", {0, 2, 0}, 0.5f, 0, /*gravity=*/true);
  crate->gameObject().SetTag("Crate");
  auto* crateLog = crate->gameObject().AddComponent<ContactLog>();

  for (int i = 0; i < 200; ++i) w.world.RunFrame(0.02f);  // falls, lands, rests for seconds
  ASSERT_EQ(crateLog->seen, std::vector<std::string>{"Ground/Floor"});
  ASSERT_EQ(groundLog->seen, std::vector<std::string>{"Crate/Crate"});
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);  // resting on the ground, not in it
  EXPECT_NEAR(crateLog->points[0].y, 0.0f, 0.01f);
  EXPECT_NEAR(crateLog->normals[0].y, 1.0f, 1e-3f);    // toward the crate
  EXPECT_NEAR(groundLog->normals[0].y, -1.0f, 1e-3f);  // toward the ground

  // Lifted off and dropped again: a new contact, a new event on each side.
  crate->transform().SetPosition({0, 3, 0});
  crate->velocity = Vec3(0.0f);
  for (int i = 0; i < 200; ++i) w.world.RunFrame(0.02f);
  EXPECT_EQ(crateLog->seen.size(), 2u);
  EXPECT_EQ(groundLog->seen.size(), 2u);
}

TEST(CollisionEvents, DisabledBehavioursHearNothingAndDestroyedPartnersAreForgotten) {
  PhysicsWorld w;
  BoxCollider* wall = w.Box("Wall", {0, 0, 5}, {4, 4, 0.2f});
  auto* wallLog = wall->gameObject().AddComponent<ContactLog>();
  wallLog->SetEnabled(false);
  Rigidbody* ball = w.Ball("Ball", {0, 0, 0});
  ball->gameObject().AddComponent<Thruster>()->acceleration = 500.0f;
  auto* ballLog = ball->gameObject().AddComponent<ContactLog>();
  for (int i = 0; i < 20; ++i) w.world.RunFrame(0.05f);  // strikes the wall and keeps pressing on it
  EXPECT_EQ(ballLog->seen, std::vector<std::string>{"Wall/Untagged"});
  EXPECT_TRUE(wallLog->seen.empty());
  // The wall goes while the ball still presses on it; nothing refers to it any more.
  w.world.Destroy(&wall->gameObject());
  w.world.RunFrame(0.02f);
  w.world.RunFrame(0.02f);
  EXPECT_EQ(w.physics.colliderCount(), 1u);
  EXPECT_GT(ball->transform().position().z, 5.0f);  // flies on through where the wall was
}

// --- Bodies ----------------------------------------------------------------------------------

TEST(Bodies, ForceModesAndGravity) {
  struct Row {
    ForceMode mode;
    float mass;
    float expectedVelocity;  // after one 0.5 s step with 10 units along +X
  };
  for (Row r : {Row{ForceMode::Force, 2.0f, 2.5f}, Row{ForceMode::Acceleration, 2.0f, 5.0f},
                Row{ForceMode::Impulse, 2.0f, 5.0f}, Row{ForceMode::VelocityChange, 2.0f, 10.0f}}) {
    PhysicsWorld w;
    Rigidbody* b = w.Ball("B", {0, 0, 0});
    b->mass = r.mass;
    b->AddForce({10, 0, 0}, r.mode);
    w.world.RunFrame(0.5f);
    EXPECT_NEAR(b->velocity.x, r.expectedVelocity, 1e-4f) << static_cast<int>(r.mode);
    w.world.RunFrame(0.5f);  // forces were cleared by the step
    EXPECT_NEAR(b->velocity.x, r.expectedVelocity, 1e-4f) << static_cast<int>(r.mode);
  }
  PhysicsWorld w;
  Rigidbody* falling = w.Ball("Falling", {0, 100, 0}, 0.05f, 0, true);
  w.world.RunFrame(0.5f);
  EXPECT_NEAR(falling->velocity.y, -9.81f * 0.5f, 1e-3f);
}

TEST(Bodies, KinematicBodiesFollowTheirTransformAndAreStruck) {
  PhysicsWorld w;
  GameObject* mover = w.Object("Mover", {0, 0, 10});
  mover->AddComponent<BoxCollider>()->size = {4, 4, 1};
  auto* kinematic = mover->AddComponent<Rigidbody>();
  kinematic->isKinematic = true;
  w.world.RunFrame(0.1f);
  mover->transform().SetPosition({0, 0, 11});
  w.world.RunFrame(0.1f);
  EXPECT_NEAR(kinematic->velocity.z, 10.0f, 1e-3f);          // measured from its motion
  EXPECT_EQ(mover->transform().position(), Vec3(0, 0, 11));  // gravity does not pull it

  Rigidbody* ball = w.Ball("Ball", {0, 0, 0});
  ball->velocity = {0, 0, 200};
  auto* log = ball->gameObject().AddComponent<ContactLog>();
  w.world.RunFrame(0.1f);
  EXPECT_EQ(log->seen, std::vector<std::string>{"Mover/Untagged"});
  EXPECT_NEAR(ball->transform().position().z, 10.5f - 0.05f, 0.01f);
}

TEST(Bodies, CollidersBelowABodyMoveWithIt) {
  PhysicsWorld w;
  GameObject* root = w.Object("Cart", {0, 0, 0});
  auto* body = root->AddComponent<Rigidbody>();
  body->useGravity = false;
  GameObject* part = w.world.CreateObject("Part", &root->transform());
  part->transform().SetLocalPosition({0, 0, 1});
  part->AddComponent<SphereCollider>()->radius = 0.5f;
  body->velocity = {10, 0, 0};
  w.world.RunFrame(0.5f);
  EXPECT_EQ(part->GetComponent<SphereCollider>()->attachedRigidbody(), body);
  EXPECT_EQ(body->mainCollider(), part->GetComponent<SphereCollider>());
  RaycastHit hit;
  ASSERT_TRUE(physics::Raycast(w.world, {5, 10, 1}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.gameObject, part);
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

// Bodies come and go in any order (a level's shots): the others keep sweeping in the order they
// came, keep what they touch (no second event while pressing on), and what they sweep.
TEST(Bodies, RemovalsKeepTheOthersTouchesAndMainColliders) {
  PhysicsWorld w;
  BoxCollider* wall = w.Box("Wall", {0, 0, 5}, {40, 4, 0.2f});
  std::vector<Rigidbody*> balls;
  std::vector<ContactLog*> logs;
  for (int i = 0; i < 24; ++i) {
    Rigidbody* b = w.Ball("Ball" + std::to_string(i), {static_cast<float>(i) - 12.0f, 0, 0});
    b->gameObject().AddComponent<Thruster>()->acceleration = 100.0f + 20.0f * static_cast<float>(i);
    logs.push_back(b->gameObject().AddComponent<ContactLog>());
    balls.push_back(b);
  }
  auto survivors = [&](int from) {
    std::vector<int> out;
    for (int i = from; i < 24; i += 3) out.push_back(i);
    return out;
  };
  // Every third goes before any arrives: holes all along the list.
  for (int i = 0; i < 24; i += 3) w.world.Destroy(&balls[static_cast<size_t>(i)]->gameObject());
  w.world.RunFrame(0.02f);
  EXPECT_EQ(w.physics.bodyCount(), 16u);
  for (int f = 0; f < 100; ++f) w.world.RunFrame(0.02f);  // every one arrives and keeps pressing
  for (int i : survivors(1)) {
    Rigidbody* b = balls[static_cast<size_t>(i)];
    EXPECT_EQ(logs[static_cast<size_t>(i)]->seen, std::vector<std::string>{"Wall/Untagged"}) << i;
    EXPECT_EQ(b->mainCollider(), b->gameObject().GetComponent<SphereCollider>()) << i;
    EXPECT_NEAR(b->transform().position().z, 4.85f, 0.01f) << i;
  }
  // More go while the rest press on: the rest keep their touches, so no event comes again.
  for (int i : survivors(1)) w.world.Destroy(&balls[static_cast<size_t>(i)]->gameObject());
  for (int f = 0; f < 10; ++f) w.world.RunFrame(0.02f);
  EXPECT_EQ(w.physics.bodyCount(), 8u);
  for (int i : survivors(2)) EXPECT_EQ(logs[static_cast<size_t>(i)]->seen.size(), 1u) << i;
  // The wall leaves and comes back between two steps: its touches went with it, each is new.
  wall->SetEnabled(false);
  wall->SetEnabled(true);
  w.world.RunFrame(0.02f);
  for (int i : survivors(2)) EXPECT_EQ(logs[static_cast<size_t>(i)]->seen.size(), 2u) << i;
  EXPECT_EQ(w.physics.colliderCount(), 9u);
}

// --- Ray casts -------------------------------------------------------------------------------

TEST(Raycast, NearestColliderWithinTheDistanceOnTheMaskedLayers) {
  PhysicsWorld w;
  w.Box("Near", {0, 0, 5}, {2, 2, 1}, w.Layer("EnemyHitBox"));
  w.Box("Far", {0, 0, 10}, {2, 2, 1}, w.Layer("World"));
  auto* trigger = w.Box("Trigger", {0, 0, 2}, {2, 2, 1});
  trigger->isTrigger = true;
  struct Row {
    LayerMask mask;
    float maxDistance;
    bool triggers;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const LayerMask world = 1u << w.Layer("World"), hitBoxes = 1u << w.Layer("EnemyHitBox");
  for (Row r : {Row{kAllLayers, 100, false, "Near", 4.5f}, Row{world, 100, false, "Far", 9.5f},
                Row{hitBoxes, 100, false, "Near", 4.5f}, Row{kAllLayers, 4.0f, false, nullptr, 0},
                Row{world, 9.0f, false, nullptr, 0}, Row{kAllLayers, 100, true, "Trigger", 1.5f},
                Row{1u << w.Layer("Effects"), 100, false, nullptr, 0}}) {
    RaycastHit hit;
    RaycastOptions o;
    o.layers = r.mask;
    o.hitTriggers = r.triggers;
    bool struck = physics::Raycast(w.world, {0, 0, 0}, {0, 0, 3}, r.maxDistance, hit, o);
    ASSERT_EQ(struck, r.expected != nullptr) << r.mask << " " << r.maxDistance;
    if (!struck) continue;
    EXPECT_EQ(hit.gameObject->name(), r.expected);
    EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, r.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
}

TEST(Raycast, StrikesEachShapeWhereItsSurfaceIs) {
  struct Row {
    const char* what;
    ColliderShape shape;
    Axis axis;
    float yaw;       // the object's turn about Y, degrees
    Vec3 origin;     // the ray runs along +Z
    float distance;  // < 0: no hit
    Vec3 normal;
  };
  const std::vector<Row> rows = {
      {"sphere", ColliderShape::Sphere, Axis::Y, 0, {0, 0, 0}, 9.0f, {0, 0, -1}},
      {"sphere off centre", ColliderShape::Sphere, Axis::Y, 0, {0.6f, 0.8f, 0}, 10.0f, {0.6f, 0.8f, 0}},
      {"sphere missed", ColliderShape::Sphere, Axis::Y, 0, {0, 1.01f, 0}, -1, {}},
      {"turned box",
       ColliderShape::Box,
       Axis::Y,
       30,
       {0, 0, 0},
       10.0f - 1.0f / std::cos(glm::radians(30.0f)),
       {-0.5f, 0, -0.8660254f}},
      {"capsule end on", ColliderShape::Capsule, Axis::Z, 0, {0, 0, 0}, 8.0f, {0, 0, -1}},
      {"capsule side", ColliderShape::Capsule, Axis::Y, 0, {0, 1.0f, 0}, 9.5f, {0, 0, -1}},
      {"capsule cap", ColliderShape::Capsule, Axis::Y, 0, {0, 1.8f, 0}, 9.6f, {0, 0.6f, -0.8f}},
      {"capsule above", ColliderShape::Capsule, Axis::Y, 0, {0, 2.1f, 0}, -1, {}},
      {"from inside", ColliderShape::Sphere, Axis::Y, 0, {0, 0, 10}, -1, {}},
  };
  for (const Row& r : rows) {
    PhysicsWorld w;
    GameObject* o = w.Object("Shape", {0, 0, 10});
    o->transform().SetRotation(EulerDegrees({0, r.yaw, 0}));
    switch (r.shape) {
      case ColliderShape::Sphere: o->AddComponent<SphereCollider>()->radius = 1.0f; break;
      case ColliderShape::Box: o->AddComponent<BoxCollider>()->size = {2, 2, 2}; break;
      case ColliderShape::Capsule: {
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 4.0f;
        c->axis = r.axis;
        break;
      }
    }
    w.physics.SyncTransforms();
    RaycastHit hit;
    bool struck = physics::Raycast(w.world, r.origin, {0, 0, 1}, 50, hit);
    ASSERT_EQ(struck, r.distance >= 0) << r.what;
    if (!struck) continue;
    EXPECT_NEAR(hit.distance, r.distance, 1e-3f) << r.what;
    EXPECT_NEAR(glm::length(hit.point - (r.origin + Vec3(0, 0, r.distance))), 0.0f, 1e-3f) << r.what;
    EXPECT_NEAR(glm::length(hit.normal - r.normal), 0.0f, 1e-3f) << r.what;
  }
}

TEST(Raycast, FollowsMovedCollidersAndIgnoresTheShootersTree) {
  PhysicsWorld w;
  BoxCollider* target = w.Box("Target", {0, 0, 5}, {1, 1, 1});
  target->transform().SetPosition({3, 0, 5});
  w.world.RunFrame(0.02f);
  RaycastHit hit;
  EXPECT_FALSE(physics::Raycast(w.world, {0, 0, 0}, {0, 0, 1}, 50, hit));
  ASSERT_TRUE(physics::Raycast(w.world, {3, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_EQ(hit.collider, target);

  RaycastOptions o;
  o.ignoreTree = &target->gameObject();
  EXPECT_FALSE(physics::Raycast(w.world, {3, 0, 0}, {0, 0, 1}, 50, hit, o));
  // Degenerate rays strike nothing.
  EXPECT_FALSE(physics::Raycast(w.world, {3, 0, 0}, {0, 0, 0}, 50, hit));
  EXPECT_FALSE(physics::Raycast(w.world, {3, 0, 0}, {0, 0, 1}, -1, hit));
  // A world without physics answers no hit.
  World bare;
  EXPECT_FALSE(physics::Raycast(bare, {0, 0, 0}, {0, 0, 1}, 50, hit));
}

// A moving body's place in the broadphase is brought up to date only when a query asks for its
// layer; the query finds it where its last step left it, however many steps ago it was asked.
TEST(Raycast, FindsMovingBodiesWhereTheirLastStepLeftThem) {
  PhysicsWorld w;
  Rigidbody* shot = w.Ball("Shot", {0, 1, 0}, 0.1f, w.Layer("EnemyBullet"));
  shot->velocity = {0, 0, 10};
  RaycastOptions bullets, world;
  bullets.layers = w.physics.layers().MaskOf({"EnemyBullet"});
  world.layers = w.physics.layers().MaskOf({"World"});
  for (int f = 1; f <= 30; ++f) {
    w.world.RunFrame(0.02f);
    if (f % 4 != 0) continue;  // asked now and then: several steps behind each time
    const float z = shot->transform().position().z;
    RaycastHit hit;
    ASSERT_TRUE(physics::Raycast(w.world, {-5, 1, z}, {1, 0, 0}, 10, hit)) << f;
    EXPECT_EQ(hit.gameObject, &shot->gameObject()) << f;
    EXPECT_NEAR(hit.point.x, -0.1f, 1e-3f) << f;
    EXPECT_TRUE(physics::Raycast(w.world, {-5, 1, z}, {1, 0, 0}, 10, hit, bullets)) << f;
    EXPECT_FALSE(physics::Raycast(w.world, {-5, 1, z}, {1, 0, 0}, 10, hit, world)) << f;
    EXPECT_FALSE(physics::Raycast(w.world, {-5, 1, z - 0.5f}, {1, 0, 0}, 10, hit)) << f << ": where it was";
  }
  EXPECT_NEAR(shot->transform().position().z, 6.0f, 1e-3f);
}

// The colliders of one tree that no moving body carries are placed together (one broadphase
// entry per tree and layer): each still answers for itself, wherever the tree moves.
TEST(Colliders, ATreesCollidersMoveTurnAndLeaveOneByOne) {
  PhysicsWorld w;
  GameObject* soldier = w.Object("Soldier", {0, 0, 10});
  GameObject* body = w.world.CreateObject("Body", &soldier->transform());
  body->transform().SetLocalPosition({0, 1, 0});
  body->AddComponent<BoxCollider>()->size = {1, 1, 1};
  GameObject* head = w.world.CreateObject("Head", &body->transform());
  head->transform().SetLocalPosition({0, 1, 0});
  head->AddComponent<SphereCollider>()->radius = 0.25f;
  GameObject* arm = w.world.CreateObject("Arm", &body->transform());
  arm->transform().SetLocalPosition({1, 0, 0});
  arm->AddComponent<SphereCollider>()->radius = 0.25f;
  w.world.RunFrame(0.02f);
  auto struck = [&](Vec3 from) {
    RaycastHit hit;
    return physics::Raycast(w.world, from, {0, 0, 1}, 50, hit)
               ? hit.gameObject->name() + "@" + std::to_string(hit.distance).substr(0, 4)
               : std::string("-");
  };
  EXPECT_EQ(struck({0, 1, 0}), "Body@9.50");
  EXPECT_EQ(struck({0, 2, 0}), "Head@9.75");
  EXPECT_EQ(struck({1, 1, 0}), "Arm@9.75");
  // The whole tree walks 5 units on and turns half round: the arm is now on the other side.
  soldier->transform().SetPosition({0, 0, 15});
  soldier->transform().SetRotation(EulerDegrees({0, 180, 0}));
  w.world.RunFrame(0.02f);
  EXPECT_EQ(struck({1, 1, 0}), "-");
  EXPECT_EQ(struck({-1, 1, 0}), "Arm@14.7");
  EXPECT_EQ(struck({0, 2, 0}), "Head@14.7");
  // A part moves on its own, then leaves; the others stay.
  head->transform().SetLocalPosition({0, 3, 0});
  w.world.RunFrame(0.02f);
  EXPECT_EQ(struck({0, 2, 0}), "-");
  EXPECT_EQ(struck({0, 4, 0}), "Head@14.7");
  body->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(struck({0, 1, 0}), "-");
  EXPECT_EQ(struck({-1, 1, 0}), "Arm@14.7");
  // A bullet strikes the part itself: the event names it, not the tree.
  Rigidbody* bullet = w.Ball("Bullet", {-1, 1, 0});
  bullet->velocity = {0, 0, 200};
  auto* log = bullet->gameObject().AddComponent<ContactLog>();
  w.world.RunFrame(0.1f);
  EXPECT_EQ(log->seen, std::vector<std::string>{"Arm/Untagged"});
  w.world.Destroy(soldier);
  w.world.RunFrame(0.02f);
  EXPECT_EQ(w.physics.colliderCount(), 1u);  // the bullet's
  EXPECT_EQ(struck({-1, 1, 0}), "Bullet@14.6");
}

// A tree's colliders take their poses at each sync, and the compound holding them follows when a
// query first asks for their layer: however many syncs ago that was, a query sees the poses of the
// last sync, neither an older one nor a change made after it.
TEST(Colliders, ATreesPosesReachQueriesAsOfTheLastSync) {
  PhysicsWorld w;
  GameObject* soldier = w.Object("Soldier", {0, 0, 10}, w.Layer("EnemyHitBox"));
  GameObject* head = w.world.CreateObject("Head", &soldier->transform());
  head->SetLayer(w.Layer("EnemyHitBox"));
  head->transform().SetLocalPosition({0, 1, 0});
  head->AddComponent<SphereCollider>()->radius = 0.25f;
  GameObject* hand = w.world.CreateObject("Hand", &soldier->transform());
  hand->SetLayer(w.Layer("EnemyHitBox"));
  hand->transform().SetLocalPosition({1, 1, 0});
  hand->AddComponent<SphereCollider>()->radius = 0.25f;
  w.world.RunFrame(0.02f);
  auto struck = [&](Vec3 from) {
    RaycastHit hit;
    return physics::Raycast(w.world, from, {0, 0, 1}, 50, hit) ? hit.gameObject->name() : std::string("-");
  };
  EXPECT_EQ(struck({0, 1, 0}), "Head");
  // Five frames of poses nobody asks about: the head rises a unit a frame, the soldier walks.
  for (int f = 1; f <= 5; ++f) {
    head->transform().SetLocalPosition({0, 1.0f + static_cast<float>(f), 0});
    soldier->transform().SetPosition({0, 0, 10.0f + static_cast<float>(f)});
    w.world.RunFrame(0.02f);
  }
  for (float y : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) EXPECT_EQ(struck({0, y, 0}), "-") << y;
  EXPECT_EQ(struck({0, 6, 0}), "Head");
  EXPECT_EQ(struck({1, 1, 0}), "Hand");
  // Moved after the sync: queries see it from the next one.
  hand->transform().SetLocalPosition({1, 3, 0});
  EXPECT_EQ(struck({1, 1, 0}), "Hand");
  EXPECT_EQ(struck({1, 3, 0}), "-");
  w.physics.SyncTransforms();
  EXPECT_EQ(struck({1, 1, 0}), "-");
  EXPECT_EQ(struck({1, 3, 0}), "Hand");
  // Poses waiting for a query are dropped with their colliders.
  head->transform().SetLocalPosition({0, 8, 0});
  w.physics.SyncTransforms();
  head->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(struck({0, 8, 0}), "-");
  EXPECT_EQ(struck({1, 3, 0}), "Hand");
  w.world.Destroy(soldier);
  w.world.RunFrame(0.02f);
  EXPECT_EQ(struck({1, 3, 0}), "-");
}

TEST(Colliders, ShapesFollowFieldsAndScale) {
  PhysicsWorld w;
  GameObject* o = w.Object("Pillar", {0, 0, 10});
  o->transform().SetLocalScale({2, 2, 2});
  auto* capsule = o->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 4.0f;
  capsule->axis = Axis::X;
  w.world.RunFrame(0.02f);
  RaycastHit hit;
  // Lying along X, 8 long and radius 1 once scaled.
  ASSERT_TRUE(physics::Raycast(w.world, {2.5f, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-2f);
  EXPECT_FALSE(physics::Raycast(w.world, {4.5f, 0, 0}, {0, 0, 1}, 50, hit));
  capsule->radius = 1.0f;  // changed at run time
  w.world.RunFrame(0.02f);
  ASSERT_TRUE(physics::Raycast(w.world, {0, 0, 0}, {0, 0, 1}, 50, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-2f);
  // Negative sizes from a script are treated as nothing, never a crash.
  capsule->radius = -3.0f;
  capsule->height = -1.0f;
  w.world.RunFrame(0.02f);
  EXPECT_FALSE(physics::Raycast(w.world, {0, 1, 0}, {0, 0, 1}, 50, hit));
}

TEST(Colliders, ExtremeValuesFromScriptsNeverCrashOrPoisonPositions) {
  const float huge = 3e38f, inf = INFINITY, nan = NAN;
  PhysicsWorld w;
  BoxCollider* box = w.Box("Box", {0, 0, 5}, {1, 1, 1});
  Rigidbody* ball = w.Ball("Ball", {0, 0, 0}, 0.1f, 0, true);
  for (float v : {huge, -huge, inf, -inf, nan, 1e-30f, 0.0f}) {
    box->size = {v, 1, v};
    ball->velocity = {v, v, v};
    ball->mass = v;
    ball->AddForce({v, 0, v}, ForceMode::Impulse);
    w.world.RunFrame(0.02f);
    RaycastHit hit;
    physics::Raycast(w.world, {0, 0, -10}, {0, 0, 1}, 100, hit);
    physics::Raycast(w.world, {0, 0, -10}, {v, v, 1}, v, hit);
    Vec3 p = ball->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << v;
    ball->transform().SetPosition({0, 0, 0});
    ball->velocity = Vec3(0.0f);
  }
}

TEST(Colliders, RegisterWhileEnabledOnActiveObjects) {
  PhysicsWorld w;
  BoxCollider* box = w.Box("Box", {0, 0, 5}, {1, 1, 1});
  EXPECT_EQ(w.physics.colliderCount(), 1u);
  box->gameObject().SetActive(false);
  EXPECT_EQ(w.physics.colliderCount(), 0u);
  RaycastHit hit;
  EXPECT_FALSE(physics::Raycast(w.world, {0, 0, 0}, {0, 0, 1}, 50, hit));
  box->gameObject().SetActive(true);
  EXPECT_TRUE(physics::Raycast(w.world, {0, 0, 0}, {0, 0, 1}, 50, hit));
  box->SetEnabled(false);
  EXPECT_EQ(w.physics.colliderCount(), 0u);
}

TEST(Colliders, OutliveTheirPhysicsSystem) {
  World world;
  GameObject* o = world.CreateObject("Box");
  BoxCollider* box = nullptr;
  {
    PhysicsSystem physics(world);
    box = o->AddComponent<BoxCollider>();
    EXPECT_EQ(physics.colliderCount(), 1u);
  }
  EXPECT_EQ(PhysicsSystem::Of(world), nullptr);
  box->SetEnabled(false);  // nothing to leave: no crash
  world.RunFrame(0.02f);
}

}  // namespace
}  // namespace rl::test
