// How a soldier lies once its death clip has played out: its rifle has dropped from its hands and
// lies flat on the ground beside the body, whichever way it fell and however it was turned.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyFixture.h"

namespace rl::test {
namespace {

constexpr const char* kChest = "Model/Armature/Pelvis/Spine/Chest";
constexpr const char* kRifle = "Model/Armature/Pelvis/Spine/Chest/Rifle";

struct FallCase {
  const char* name;
  const char* templateName;
  const char* clip;  // cross-faded to from the walk the body starts in
  float yawDegrees;
};

void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class DeathPose : public EnemyTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(DeathPose, TheRifleLiesFlatOnTheGroundBesideTheBody) {
  const FallCase& c = GetParam();
  const Vec3 at{3.0f, 0.0f, -2.0f};
  GameObject* body = Place(c.templateName, at, AngleAxis(c.yawDegrees, {0.0f, 1.0f, 0.0f}));
  ASSERT_TRUE(body);
  Transform* rifle = body->transform().Find(kRifle);
  Transform* chest = body->transform().Find(kChest);
  ASSERT_TRUE(rifle && chest);
  Frames(25, 0.02f);
  const Vec3 held = rifle->position();
  EXPECT_GT(held.y, 1.0f) << "in the hands at chest height before the fall";
  ASSERT_TRUE(body->GetComponent<Animation>()->CrossFade(c.clip));
  Frames(150, 0.02f);  // three seconds: well past the clip's end

  const Vec3 lying = rifle->position();
  EXPECT_GE(lying.y, 0.0f) << "not under the ground";
  EXPECT_LT(lying.y, 0.1f) << "on the ground";
  EXPECT_LT(std::fabs(rifle->forward().y), 0.1f) << "the barrel along the ground, not up or down";
  const Vec3 apart = lying - chest->position();
  EXPECT_GT(std::hypot(apart.x, apart.z), 0.3f) << "beside the body, not on or under it";
  const Vec3 fromRoot = lying - at;
  EXPECT_LT(std::hypot(fromRoot.x, fromRoot.z), 1.2f) << "where the soldier fell";
}

INSTANTIATE_TEST_SUITE_P(Falls, DeathPose,
                         ::testing::Values(FallCase{"Backwards", "HumanBody", "@-death_03", 0.0f},
                                           FallCase{"BackwardsTurned", "HumanBody", "@-death_03", 130.0f},
                                           FallCase{"Forwards", "HumanBody", "@-death_01", 0.0f},
                                           FallCase{"ForwardsTurned", "HumanBody", "@-death_01", -75.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rl::test
