// A body that starts at rest and accelerates at 2000 units/s² along its forward axis strikes a thin
// wall, and a player's capsule, at any distance it reaches within 4 s, at any frame time the game
// runs at.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace rl::test {
namespace {

struct Case {
  float dt;
  float distance;
};

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 20.0f, 1.0f / 10.0f})
    for (float distance : {0.5f, 3.0f, 40.0f, 700.0f, 5000.0f, 15000.0f}) out.push_back({dt, distance});
  return out;
}

enum class Target { Wall, Capsule };

// Frames until the bullet's first collision event; -1 when none came within 4 s.
int FramesToStrike(Target target, Case c, std::string& struck, float& bulletZ) {
  PhysicsWorld w;
  if (target == Target::Wall) {
    w.Box("Wall", {0, 0, c.distance}, {20, 20, 0.2f}, 0, "Wall");
  } else {
    GameObject* player = w.Object("Player", {0, -0.5f, c.distance}, w.Layer("Player"), "Player");
    player->AddComponent<CharacterController>();
  }
  Rigidbody* body = w.Ball("Bullet", {0, 0, 0}, 0.05f, w.Layer("EnemyBullet"));
  body->gameObject().AddComponent<Thruster>();
  auto* log = body->gameObject().AddComponent<ContactLog>();
  int frames = static_cast<int>(std::ceil(4.0f / c.dt));
  for (int f = 1; f <= frames; ++f) {
    w.world.RunFrame(c.dt);
    if (!log->seen.empty()) {
      struck = log->seen.front();
      bulletZ = body->transform().position().z;
      return f;
    }
  }
  return -1;
}

TEST(FastBody, StrikesAThinWallAtEveryDistanceAndFrameTime) {
  for (const Case& c : Cases()) {
    std::string struck;
    float z = 0;
    int frame = FramesToStrike(Target::Wall, c, struck, z);
    EXPECT_GT(frame, 0) << "dt " << c.dt << " distance " << c.distance;
    EXPECT_EQ(struck, "Wall/Wall") << "dt " << c.dt << " distance " << c.distance;
    // It stops at the wall's near face, never beyond it.
    EXPECT_LT(z, c.distance - 0.1f + 1e-3f) << "dt " << c.dt << " distance " << c.distance;
    EXPECT_GT(z, c.distance - 0.1f - 0.06f) << "dt " << c.dt << " distance " << c.distance;
  }
}

TEST(FastBody, StrikesThePlayersCapsuleAtEveryDistanceAndFrameTime) {
  for (const Case& c : Cases()) {
    std::string struck;
    float z = 0;
    int frame = FramesToStrike(Target::Capsule, c, struck, z);
    EXPECT_GT(frame, 0) << "dt " << c.dt << " distance " << c.distance;
    EXPECT_EQ(struck, "Player/Player") << "dt " << c.dt << " distance " << c.distance;
    EXPECT_LT(z, c.distance) << "dt " << c.dt << " distance " << c.distance;
  }
}

TEST(FastBody, AFrozenGameMovesNothingAndKeepsTheForces) {
  PhysicsWorld w;
  Rigidbody* body = w.Ball("Bullet", {0, 0, 0});
  body->AddForce({0, 0, 100}, ForceMode::VelocityChange);
  w.world.SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) w.world.RunFrame(0.02f);
  EXPECT_EQ(body->transform().position(), Vec3(0.0f));
  w.world.SetTimeScale(1.0f);
  w.world.RunFrame(0.02f);
  EXPECT_NEAR(body->transform().position().z, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace rl::test
