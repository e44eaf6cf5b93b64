// The enemies' delayed removals at 50 frames a second: each ends in the frame its delay adds up
// to (4.0 s: 200 frames after the request), although 0.02f is a little under 0.02 s and the
// summed frame times fall a hair short of the delay.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/Patrolling.h"

namespace rl::test {
namespace {

constexpr float kDt = 0.02f;
const std::vector<Vec3> kTriangle = {{0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 0.0f}};

class RemovalFramesTest : public EnemyTest {};

TEST_F(RemovalFramesTest, EachRemovalEndsInTheFrameItsDelayAddsUpTo) {
  struct Case {
    const char* name;
    // Makes the object; its removal is requested in the next frame.
    std::function<GameObject*(RemovalFramesTest&)> make;
    int frames;  // from the request to the frame that removes it
  };
  const Case cases[] = {
      {"soldier's bullet, 4.0 s",
       [](RemovalFramesTest& t) {
         return t.Place("Bullet", {0.0f, 2.0f, 20.0f}, LookRotation({0, 1, 0}, kForward));
       },
       200},
      {"tank shell, 5.0 s",
       [](RemovalFramesTest& t) {
         t.player->SetActive(false);  // nothing to home on: it climbs straight up
         return t.Place("TankBullet", {0.0f, 3.0f, 40.0f}, LookRotation({0, 1, 0}, kForward));
       },
       250},
      {"dead soldier, 4.0 s",
       [](RemovalFramesTest& t) {
         SoldierRig rig = t.MakeSoldier<EnemyAINavMesh>({0, 0, 0}, kTriangle, {0, 0, 0});
         t.Frames(3, kDt);
         rig.root->GetComponent<EnemyAINavMesh>()->isDead = 1;
         return rig.root;
       },
       200},
      {"dead patrolling soldier, 3.0 s",
       [](RemovalFramesTest& t) {
         SoldierRig rig = t.MakeSoldier<Patrolling>({0, 0, 0}, kTriangle, {});
         t.Frames(3, kDt);
         rig.root->GetComponent<Patrolling>()->isDead = 2;
         return rig.root;
       },
       150},
      {"explosion, 2.0 s",
       [](RemovalFramesTest& t) {
         return t.Place("Explosion", {0.0f, 0.0f, 30.0f});
       },
       100},
      {"ragdoll, 10.0 s",
       [](RemovalFramesTest& t) {
         return t.Place("HumanRagdoll", {0.0f, 0.0f, 30.0f});
       },
       500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<GameObject> object(c.make(*this));
    ASSERT_TRUE(object);
    Frames(1, kDt);  // the frame that asks for the removal
    int frames = 0;
    while (object && frames <= c.frames + 5) {
      Frames(1, kDt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    player->SetActive(true);
  }
}

}  // namespace
}  // namespace rl::test
