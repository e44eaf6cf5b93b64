#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace rl::test {
namespace {

struct ControllerWorld : PhysicsWorld {
  CharacterController* player;
  ControllerWorld() {
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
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
    float ledge;   // height of the box's top above the ground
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

}  // namespace
}  // namespace rl::test
