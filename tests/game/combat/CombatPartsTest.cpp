// Timed removal and the steering step every enemy moves by, on a bare world.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/AutoDestroy.h"
#include "game/combat/Steering.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace rl::test {
namespace {

class CombatPartsTest : public ::testing::Test {
 protected:
  void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) world.RunFrame(dt);
  }
  World world;
};

TEST_F(CombatPartsTest, AutoDestroyRemovesItsObjectAfterItsTime) {
  world.BeginBuild();
  GameObject* spark = world.CreateObject("Spark");
  spark->AddComponent<AutoDestroy>()->timeToDestroy = 0.5f;
  world.EndBuild();
  Ref<GameObject> alive = spark;
  Frames(5, 0.1f);  // started in the first frame: due 0.5 s later
  EXPECT_TRUE(alive);
  Frames(1, 0.1f);
  EXPECT_FALSE(alive);
}

TEST_F(CombatPartsTest, TheSteeringStepTurnsPartWayAndMovesByFacingPlusBias) {
  struct Case {
    float yawToTarget;  // degrees from the enemy's forward
    float accelerate;
    float speed;  // units/s along the (turned) forward axis in a short step
  };
  // A step of 1 ms turns 0.3 % of the way: the speed is about cos(angle) + accelerate.
  const Case cases[] = {{0, 0.5f, 1.5f}, {180, 0.5f, -0.5f}, {90, 0.5f, 0.5f}, {0, 1.5f, 2.5f},
                        {0, 3.0f, 4.0f}, {0, 1.0f, 2.0f},    {180, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    world.BeginBuild();
    GameObject* enemy = world.CreateObject("Enemy");
    world.EndBuild();
    const Vec3 target =
        Vec3(std::sin(glm::radians(c.yawToTarget)), 0.0f, std::cos(glm::radians(c.yawToTarget))) * 10.0f;
    SteerToward(enemy->transform(), target, 3.0f, c.accelerate, 0.001f);
    const Vec3 moved = enemy->transform().position();
    EXPECT_NEAR(glm::dot(moved, enemy->transform().forward()) / 0.001f, c.speed, 0.01f)
        << c.yawToTarget << " " << c.accelerate;
    // The turn is dt × rotationSpeed of the way toward the target.
    const float turned = glm::degrees(glm::angle(enemy->transform().rotation()));
    if (c.yawToTarget < 179.0f) {
      EXPECT_NEAR(turned, c.yawToTarget * 0.003f, 0.01f) << c.yawToTarget;
    }
    world.Destroy(enemy);
    Frames(1, 0.0f);
  }
  // A fraction above 1 counts as 1: one long step faces the target exactly.
  world.BeginBuild();
  GameObject* enemy = world.CreateObject("Enemy");
  world.EndBuild();
  SteerToward(enemy->transform(), {10, 0, 0}, 3.0f, 0.5f, 1.0f);
  EXPECT_NEAR(enemy->transform().forward().x, 1.0f, 1e-5f);
  EXPECT_NEAR(enemy->transform().position().x, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace rl::test
