/*
 * Checks how a CharacterController moves against walls, ground and a box that overlaps it. Every
 * test builds its own ControllerWorld, places the player, calls SyncTransforms so that physics
 * sees the new position, and then calls Move.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace rl::test {
namespace {

struct ControllerWorld : PhysicsWorld {
  CharacterController* player;
  ControllerWorld() {
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    // The wall is 0.2 thick around z = 3, so its near face is at 2.9; the limits below subtract
    // the radius from that.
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
    // Steps of 0.1 and 1 end short of the wall, so contact is required only of the longer ones.
    if (step >= 10.0f) {
      EXPECT_GT(w.at().z, limit - 0.05f) << step;
      EXPECT_TRUE(w.player->collidedSides()) << step;
    }
    // Pressing on against the wall, frame after frame, gains nothing.
    for (int i = 0; i < 30; ++i) w.player->Move({0, 0, 0.3f});
    // Thirty moves of 0.3 add up to 9, so even the shortest first step has reached the wall by
    // now.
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
  // Twenty unit moves from y = 3 would end at -17 without the ground.
  for (int i = 0; i < 20; ++i) w.player->Move({0, -1, 0});
  EXPECT_TRUE(w.player->isGrounded());
  EXPECT_NEAR(w.at().y, 0.9f, 0.05f);
  w.player->Move({1, -0.1f, 0});
  EXPECT_TRUE(w.player->isGrounded());
  EXPECT_NEAR(w.at().x, -4.0f, 1e-3f);
  EXPECT_NEAR(w.at().y, 0.9f, 0.05f);
}

TEST(CharacterController, IsPushedOutOfWhatMovedIntoIt) {
  ControllerWorld w;
  BoxCollider* door = w.Box("Door", {0, 1, 5}, {4, 4, 0.5f});
  w.player->transform().SetPosition({0, 0.95f, 5.3f});  // the door now overlaps the capsule
  w.physics.SyncTransforms();
  // Even a zero move must resolve the overlap, pushing the player beyond the door's far face at 5
  // + 0.25.
  w.player->Move({0, 0, 0});
  EXPECT_GE(w.at().z, 5.25f + w.player->radius - 1e-3f);
  (void)door;
}

}  // namespace
}  // namespace rl::test
