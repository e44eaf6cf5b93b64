// The waypoint marker, the dead-soldier reveal, timed removal and the shared steering step.
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "game/enemies/AutoDestroy.h"
#include "game/enemies/EnemyCheckingScript.h"
#include "game/enemies/Steering.h"
#include "game/enemies/Waypoints.h"

namespace rl::test {
namespace {

// Checks four small helpers on objects built by hand in the fixture's world. Objects are created
// between BeginBuild and EndBuild, then frames are run and the result is read from the component
// or the transform. The steering step is the exception: it is called directly with its own time
// step, so its turn and move can be compared with exact arithmetic.
class SmallPartsTest : public EnemyTest {};

TEST_F(SmallPartsTest, AWaypointCopiesItsWorldPositionAndFollowsAMoveOfItsParent) {
  world->BeginBuild();
  GameObject* group = world->CreateObject("Points");
  group->transform().SetPosition({1, 0, 0});
  GameObject* point = world->CreateObject("Point", &group->transform());
  // Local (0, 0, 5) under a parent at (1, 0, 0) gives the world position (1, 0, 5) expected below.
  point->transform().SetLocalPosition({0, 0, 5});
  auto* marker = point->AddComponent<TPSA_AI_WayPoint>();
  world->EndBuild();
  EXPECT_EQ(marker->current.get(), point);
  Frames(1, 0.1f);
  EXPECT_EQ(marker->position, Vec3(1, 0, 5));
  Frames(3, 0.1f);
  EXPECT_EQ(marker->position, Vec3(1, 0, 5)) << "a waypoint that does not move keeps its position";
  // Only the parent moves; the point's local position stays the same, so a marker that watched
  // local values would miss it.
  group->transform().SetPosition({2, 0, 0});
  Frames(1, 0.1f);
  EXPECT_EQ(marker->position, Vec3(2, 0, 5));
}

TEST_F(SmallPartsTest, EnemyCheckingScriptRevealsItsTargetOnceEitherSoldierIsDead) {
  // The two soldier scripts are separate component types, and the checking script has to recognise
  // a death on either.
  for (bool alerted : {false, true}) {
    SoldierRig rig = alerted ? MakeSoldier<EnemyAINavMeshAlert1>({0, 0, 0}, {{0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {9, 0, 9})
                             : MakeSoldier<EnemyAINavMesh>({0, 0, 0}, {{0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {9, 0, 9});
    world->BeginBuild();
    GameObject* reward = world->CreateObject("Reward");
    reward->SetActive(false);
    auto* check = rig.root->AddComponent<EnemyCheckingScript>();
    check->target = reward;
    world->EndBuild();
    // Frames with a living soldier come first, to show that the reward is not revealed too early.
    Frames(3, 0.1f);
    EXPECT_FALSE(reward->activeSelf()) << alerted;
    if (alerted) {
      rig.root->GetComponent<EnemyAINavMeshAlert1>()->isDead = 1;
    } else {
      rig.root->GetComponent<EnemyAINavMesh>()->isDead = 1;
    }
    Frames(1, 0.1f);
    EXPECT_TRUE(reward->activeSelf()) << alerted;
    // Hiding the reward again tells a reveal repeated in each frame from one done once at the
    // death.
    reward->SetActive(false);
    Frames(1, 0.1f);
    EXPECT_TRUE(reward->activeSelf()) << alerted << ": again every frame while the soldier is dead";
    world->Destroy(rig.root);
    Frames(1, 0.1f);
  }
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(SmallPartsTest, AutoDestroyRemovesItsObjectAfterItsTime) {
  world->BeginBuild();
  GameObject* spark = world->CreateObject("Spark");
  spark->AddComponent<AutoDestroy>()->timeToDestroy = 0.5f;
  world->EndBuild();
  Ref<GameObject> alive = spark;
  // The first frame only starts the clock, so five frames leave 0.4 s elapsed; the sixth reaches
  // 0.5 s.
  Frames(5, 0.1f);  // started in the first frame: due 0.5 s later
  EXPECT_TRUE(alive);
  Frames(1, 0.1f);
  EXPECT_FALSE(alive);
}

TEST_F(SmallPartsTest, TheSteeringStepTurnsPartWayAndMovesByFacingPlusBias) {
  struct Case {
    float yawToTarget;  // degrees from the enemy's forward
    float accelerate;
    float speed;        // units/s along the (turned) forward axis in a short step
  };
  // A step of 1 ms turns 0.3 % of the way: the speed is about cos(angle) + accelerate.
  const Case cases[] = {{0, 0.5f, 1.5f}, {180, 0.5f, -0.5f}, {90, 0.5f, 0.5f}, {0, 1.5f, 2.5f},
                        {0, 3.0f, 4.0f}, {0, 1.0f, 2.0f}, {180, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    world->BeginBuild();
    GameObject* enemy = world->CreateObject("Enemy");
    world->EndBuild();
    // A point 10 units away at the given yaw from +z: 90 degrees gives (10, 0, 0).
    const Vec3 target = Vec3(std::sin(glm::radians(c.yawToTarget)), 0.0f, std::cos(glm::radians(c.yawToTarget))) * 10.0f;
    SteerToward(enemy->transform(), target, 3.0f, c.accelerate, 0.001f);
    const Vec3 moved = enemy->transform().position();
    // Projects the move on the axis after the turn and divides by the step. For a target straight
    // behind with bias 0.5 this is -1 + 0.5 = -0.5, a move backwards.
    EXPECT_NEAR(glm::dot(moved, enemy->transform().forward()) / 0.001f, c.speed, 0.01f) << c.yawToTarget << " " << c.accelerate;
    // The turn is dt × rotationSpeed of the way toward the target.
    const float turned = glm::degrees(glm::angle(enemy->transform().rotation()));
    // At 180 degrees the turn has no definite side, so its angle is not checked. At 90 degrees the
    // expected turn is 90 × 0.003 = 0.27 degrees.
    if (c.yawToTarget < 179.0f) {
      EXPECT_NEAR(turned, c.yawToTarget * 0.003f, 0.01f) << c.yawToTarget;
    }
    world->Destroy(enemy);
    // A frame of zero length clears the enemy away without advancing time.
    Frames(1, 0.0f);
  }
  // A fraction above 1 counts as 1: one long step faces the target exactly.
  world->BeginBuild();
  GameObject* enemy = world->CreateObject("Enemy");
  world->EndBuild();
  // The fraction would be 3.0 × 1.0 = 3; unclamped, it would turn past the target.
  SteerToward(enemy->transform(), {10, 0, 0}, 3.0f, 0.5f, 1.0f);
  EXPECT_NEAR(enemy->transform().forward().x, 1.0f, 1e-5f);
  // (1 + 0.5) × 1.0 s = 1.5 along x, which holds only if the turn is applied before the move.
  EXPECT_NEAR(enemy->transform().position().x, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace rl::test
