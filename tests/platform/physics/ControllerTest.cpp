#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

namespace rl::test {
namespace {

struct ControllerWorld : PhysicsWorld {
  CharacterController* player;
  BoxCollider* ground;
  ControllerWorld() {
    ground = Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    Box("Wall", {0, 1, 3}, {20, 4, 0.2f});
    GameObject* o = Object("Player", {0, 0.9f + 0.05f, 0}, Layer("Player"), "Player");
    player = o->AddComponent<CharacterController>();
    physics.SyncTransforms();
  }
  Vec3 at() const { return player->transform().position(); }
};

TEST(CharacterController, StopsAtAWallAndNeverPassesIt) {
  ControllerWorld w;
  for (float step : {0.1f, 1.0f, 10.0f, 1000.0f}) {
    w.player->transform().SetPosition({0, 0.95f, 0});
    w.physics.SyncTransforms();
    w.player->Move({0, 0, step});
    float limit = 3.0f - 0.1f - w.player->radius;
    EXPECT_LE(w.at().z, limit + 1e-4f) << step;
    if (step >= 10.0f) {
      EXPECT_GT(w.at().z, limit - 0.05f) << step;
      EXPECT_TRUE(w.player->collidedSides()) << step;
    }
    // Pressing on against the wall, frame after frame, gains nothing.
    for (int i = 0; i < 30; ++i) w.player->Move({0, 0, 0.3f});
    EXPECT_LE(w.at().z, limit + 1e-4f) << step;
  }
}

TEST(CharacterController, SlidesAlongAWall) {
  ControllerWorld w;
  w.player->transform().SetPosition({0, 0.95f, 2.0f});
  w.physics.SyncTransforms();
  w.player->Move({4, 0, 4});
  EXPECT_LE(w.at().z, 3.0f - 0.1f - w.player->radius + 1e-4f);
  EXPECT_GT(w.at().x, 3.0f);  // the part of the move along the wall is kept
}

TEST(CharacterController, WalksOnTheGroundAndFallsOntoIt) {
  ControllerWorld w;
  w.player->transform().SetPosition({-5, 3, -5});
  w.physics.SyncTransforms();
  for (int i = 0; i < 20; ++i) w.player->Move({0, -1, 0});
  EXPECT_TRUE(w.player->isGrounded());
  EXPECT_NEAR(w.at().y, 0.9f, 0.05f);
  w.player->Move({1, -0.1f, 0});
  EXPECT_TRUE(w.player->isGrounded());
  EXPECT_NEAR(w.at().x, -4.0f, 1e-3f);
  EXPECT_NEAR(w.at().y, 0.9f, 0.05f);
}

TEST(CharacterController, StepsOntoLowLedgesAndNotOntoHighOnes) {
  struct Row {
    float ledge;  // height of the box's top above the ground
    bool climbs;
  };
  // A ledge up to the step is stepped onto; one well above step and radius stops the capsule.
  for (Row r : {Row{0.15f, true}, Row{0.28f, true}, Row{0.8f, false}, Row{1.0f, false}}) {
    ControllerWorld w;
    w.Box("Ledge", {5, r.ledge / 2, 0}, {20, r.ledge, 20});
    w.player->transform().SetPosition({-8, 0.95f, -4});
    w.physics.SyncTransforms();
    for (int i = 0; i < 60; ++i) w.player->Move({0.1f, -0.1f, 0});
    Vec3 at = w.at();
    if (r.climbs) {
      EXPECT_GT(at.x, -5.0f) << r.ledge;
      EXPECT_NEAR(at.y, r.ledge + 0.9f, 0.05f) << r.ledge;
      EXPECT_TRUE(w.player->isGrounded()) << r.ledge;
    } else {
      EXPECT_LE(at.x, -5.0f - 0.4f + 1e-3f) << r.ledge;
      EXPECT_NEAR(at.y, 0.9f, 0.05f) << r.ledge;
    }
  }
}

TEST(CharacterController, IsPushedOutOfWhatMovedIntoIt) {
  ControllerWorld w;
  BoxCollider* door = w.Box("Door", {0, 1, 5}, {4, 4, 0.5f});
  w.player->transform().SetPosition({0, 0.95f, 5.3f});  // the door now overlaps the capsule
  w.physics.SyncTransforms();
  w.player->Move({0, 0, 0});
  EXPECT_GE(w.at().z, 5.25f + w.player->radius - 1e-3f);
  (void)door;
}

// A controller that makes the same move from the same place keeps its last answer while nothing it
// could meet has changed; whatever changes near it (placed, moved, removed, turned trigger, posed,
// or its own sizes) is met by the very next move.
TEST(CharacterController, MeetsEveryChangeNearItOnTheNextMove) {
  struct Row {
    const char* change;
    std::function<void(ControllerWorld&, GameObject& soldier, GameObject& hand)> apply;
    bool stays;  // the move after the change ends where the one before it did
  };
  const Row rows[] = {
      {"the ground goes", [](ControllerWorld& w, GameObject&, GameObject&) { w.ground->SetEnabled(false); }, false},
      {"the ground sinks",
       [](ControllerWorld& w, GameObject&, GameObject&) {
         w.ground->transform().SetPosition({0, -1.5f, 0});
       },
       false},
      {"the ground turns trigger", [](ControllerWorld& w, GameObject&, GameObject&) { w.ground->isTrigger = true; },
       false},
      {"a crate is put on it",
       [](ControllerWorld& w, GameObject&, GameObject&) {
         w.Box("Crate", {0, 1.2f, 0.3f}, {1, 1, 1});
       },
       false},
      {"a hand reaches into it",
       [](ControllerWorld&, GameObject&, GameObject& hand) {
         hand.transform().SetLocalPosition({-3, 1, 0});
       },
       false},
      {"a soldier walks into it",
       [](ControllerWorld&, GameObject& soldier, GameObject&) {
         soldier.transform().SetPosition({-1, 0, 0.2f});
       },
       false},
      {"a shot stops in it",
       [](ControllerWorld& w, GameObject&, GameObject&) {
         Rigidbody* shot = w.Ball("Shot", {6, 1, 0}, 0.3f);
         shot->transform().SetPosition({0.1f, 1, 0.2f});
         w.world.RunFrame(0.02f);  // its step, with nothing to move it, places it there
       },
       false},
      {"its capsule widens", [](ControllerWorld& w, GameObject&, GameObject&) { w.player->radius = 3.5f; }, false},
      {"a crate is put far away",
       [](ControllerWorld& w, GameObject&, GameObject&) {
         w.Box("Crate", {40, 0.5f, 40}, {1, 1, 1});
       },
       true},
      {"a far hand moves",
       [](ControllerWorld&, GameObject&, GameObject& hand) {
         hand.transform().SetLocalPosition({6, 1, 0});
       },
       true},
  };
  for (const Row& r : rows) {
    ControllerWorld w;
    GameObject* soldier = w.Object("Soldier", {3, 0, 0});
    GameObject* hand = w.world.CreateObject("Hand", &soldier->transform());
    hand->transform().SetLocalPosition({1, 1, 0});
    hand->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
    w.physics.SyncTransforms();
    const Vec3 standing(0.0f, -0.1f, 0.0f);
    for (int i = 0; i < 3; ++i) w.player->Move(standing);
    ASSERT_TRUE(w.player->isGrounded()) << r.change;
    const Vec3 before = w.at();
    r.apply(w, *soldier, *hand);
    w.physics.SyncTransforms();
    w.player->Move(standing);
    const Vec3 after = w.at();
    if (r.stays) {
      EXPECT_EQ(after, before) << r.change;
      EXPECT_TRUE(w.player->isGrounded()) << r.change;
    } else {
      EXPECT_GT(glm::length(after - before), 0.05f) << r.change;
    }
  }
}

}  // namespace
}  // namespace rl::test
