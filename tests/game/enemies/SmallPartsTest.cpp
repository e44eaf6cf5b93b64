// The waypoint marker and the dead-soldier reveal.
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "game/enemies/EnemyCheckingScript.h"
#include "game/enemies/Waypoints.h"

namespace rl::test {
namespace {

// Checks two small components by building their objects by hand and stepping frames: a waypoint
// marker that keeps a copy of its world position, and a watcher on a soldier that activates a
// target object while that soldier is dead.
class SmallPartsTest : public EnemyTest {};

TEST_F(SmallPartsTest, AWaypointCopiesItsWorldPositionAndFollowsAMoveOfItsParent) {
  world->BeginBuild();
  GameObject* group = world->CreateObject("Points");
  group->transform().SetPosition({1, 0, 0});
  GameObject* point = world->CreateObject("Point", &group->transform());
  point->transform().SetLocalPosition({0, 0, 5});
  auto* marker = point->AddComponent<TPSA_AI_WayPoint>();
  world->EndBuild();
  // Already set when the build ends, whereas the position is read only after a frame has run.
  EXPECT_EQ(marker->current.get(), point);
  Frames(1, 0.1f);
  EXPECT_EQ(marker->position, Vec3(1, 0, 5));
  Frames(3, 0.1f);
  EXPECT_EQ(marker->position, Vec3(1, 0, 5)) << "a waypoint that does not move keeps its position";
  // Only the parent moves; the local (0, 0, 5) stays, so the world position becomes (2, 0, 5).
  group->transform().SetPosition({2, 0, 0});
  Frames(1, 0.1f);
  EXPECT_EQ(marker->position, Vec3(2, 0, 5));
}

TEST_F(SmallPartsTest, EnemyCheckingScriptRevealsItsTargetOnceEitherSoldierIsDead) {
  // The two soldiers are separate component types, each with its own isDead, and the script has to
  // notice either.
  for (bool alerted : {false, true}) {
    SoldierRig rig = alerted
                         ? MakeSoldier<EnemyAINavMeshAlert1>({0, 0, 0}, {{0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {9, 0, 9})
                         : MakeSoldier<EnemyAINavMesh>({0, 0, 0}, {{0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {9, 0, 9});
    world->BeginBuild();
    GameObject* reward = world->CreateObject("Reward");
    reward->SetActive(false);
    auto* check = rig.root->AddComponent<EnemyCheckingScript>();
    check->target = reward;
    world->EndBuild();
    Frames(3, 0.1f);
    EXPECT_FALSE(reward->activeSelf()) << alerted;
    if (alerted) {
      rig.root->GetComponent<EnemyAINavMeshAlert1>()->isDead = 1;
    } else {
      rig.root->GetComponent<EnemyAINavMesh>()->isDead = 1;
    }
    Frames(1, 0.1f);
    EXPECT_TRUE(reward->activeSelf()) << alerted;
    // Hidden again by hand to show that the reveal is repeated, not done once at the death.
    reward->SetActive(false);
    Frames(1, 0.1f);
    EXPECT_TRUE(reward->activeSelf()) << alerted << ": again every frame while the soldier is dead";
    world->Destroy(rig.root);
    Frames(1, 0.1f);
  }
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace rl::test
