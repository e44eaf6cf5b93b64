// A collider on a bone stands where the frame's pose put the bone, for the rest of that frame.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

namespace rl::test {
namespace {

TEST(BoneCollider, FollowsItsAnimatedBoneInTheSameFrame) {
  // The animation system first, then physics: its transform sync runs after the pose is written.
  Rig rig;
  PhysicsSystem physics(rig.world);
  rig.arm->AddComponent<BoxCollider>()->size = Vec3(0.2f);
  rig.animation->clips = {TurnClip("turn", "Hips", 0, 90, 0.1f, "ClampForever")};
  rig.world.RunFrame(0.02f);
  // A ray along -X through z = -0.5: where the arm will be once the hips have turned.
  auto hitsArm = [&] {
    RaycastHit hit;
    return physics::Raycast(rig.world, {5.0f, 0.0f, -0.5f}, {-1.0f, 0.0f, 0.0f}, 10.0f, hit) &&
           hit.gameObject == rig.arm;
  };
  EXPECT_FALSE(hitsArm());
  rig.animation->Play("turn");
  rig.world.RunFrame(0.1f);
  EXPECT_TRUE(hitsArm()) << "the collider moved with the pose of this frame";
  RaycastHit hit;
  ASSERT_TRUE(physics::Raycast(rig.world, {5.0f, 0.0f, -0.5f}, {-1.0f, 0.0f, 0.0f}, 10.0f, hit));
  EXPECT_NEAR(hit.point.x, 0.1f, 0.01f);  // within the collision margin
}

}  // namespace
}  // namespace rl::test
