/*
 * Checks the pointer look control at two levels. The static helpers are tested alone: the angle
 * limiter, the sliding window of past angles and its mean. The fixture then runs the whole
 * component in a world, where each frame adds the pointer motion to an accumulated angle, pushes
 * that angle into the window, averages the window, limits the average and turns the object's start
 * rotation by it. The accumulated angles carry over from frame to frame, so the expected numbers
 * in a test depend on the frames before them. With the default settings one unit of motion is 15
 * degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/flow/SmoothMouseLook.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"

namespace rl {
namespace {

// NaN compares false with any number, so a window length of NaN cannot bound the list through an
// ordinary size comparison; the window cases below expect it to leave one entry.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct ClampCase {
  float angle, min, max, expected;
};

class ClampAngleTest : public ::testing::TestWithParam<ClampCase> {};

// The expected values follow two steps: the remainder of a division by 360, which keeps the sign,
// and then the limits. 361 with limits of 60 leaves 1, which is already inside, while limiting
// first would have given 60.
TEST_P(ClampAngleTest, TakesTheSignedRemainderThenLimits) {
  const ClampCase& c = GetParam();
  EXPECT_FLOAT_EQ(SmoothMouseLook::ClampAngle(c.angle, c.min, c.max), c.expected)
      << "ClampAngle(" << c.angle << ", " << c.min << ", " << c.max << ")";
}

INSTANTIATE_TEST_SUITE_P(Angles, ClampAngleTest,
                         ::testing::Values(ClampCase{-370, -360, 360, -10},  // the remainder keeps the angle's sign
                                           ClampCase{725, -360, 360, 5}, ClampCase{-725, -360, 360, -5},
                                           ClampCase{720, -360, 360, 0}, ClampCase{360, -360, 360, 0},
                                           ClampCase{359, -360, 360, 359},
                                           ClampCase{361, -60, 60, 1},  // the remainder comes before the limit
                                           ClampCase{-361, -60, 60, -1}, ClampCase{59, -60, 60, 59},
                                           ClampCase{61, -60, 60, 60},
                                           ClampCase{300, -60, 60, 60},  // not wrapped to -60
                                           ClampCase{-75, -60, 60, -60}, ClampCase{0, -60, 60, 0},
                                           ClampCase{10, 20, 0, 20}));  // crossed limits: the lower one is tested first

struct WindowCase {
  float frameCounter;
  int pushes;
  // The largest whole number below frameCounter, but at least 1: 20 gives 19, 20.5 gives 20 and 3
  // gives 2. Fewer pushes than that leave a list as long as the pushes.
  size_t expectedSize;
};

class SmoothingWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(SmoothingWindowTest, KeepsTheNewestEntriesOfTheWindow) {
  const WindowCase& c = GetParam();
  std::vector<float> list;
  // The pushed values are 1, 2, 3 and so on, so a value found in the list also tells which push
  // put it there.
  for (int i = 1; i <= c.pushes; ++i) SmoothMouseLook::Push(list, static_cast<float>(i), c.frameCounter);
  // The size has to be right before the entries are compared, because the expected values are
  // counted back from the newest using the size. After 20 pushes into a window of 19 the first
  // entry is 20 - 19 + 1 = 2.
  ASSERT_EQ(list.size(), c.expectedSize) << "frameCounter " << c.frameCounter << ", " << c.pushes << " pushes";
  // Oldest first, ending with the newest value.
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i], static_cast<float>(c.pushes - static_cast<int>(list.size()) + 1 + static_cast<int>(i)));
}

INSTANTIATE_TEST_SUITE_P(Windows, SmoothingWindowTest,
                         ::testing::Values(WindowCase{20, 1, 1},  // the first frame's list holds one entry
                                           WindowCase{20, 18, 18}, WindowCase{20, 19, 19},
                                           WindowCase{20, 20, 19},  // the default window averages 19 frames, not 20
                                           WindowCase{20, 100, 19}, WindowCase{20.5f, 50, 20}, WindowCase{3, 10, 2},
                                           WindowCase{2, 10, 1},
                                           // No window to speak of: the newest entry alone, never an empty list.
                                           WindowCase{1, 10, 1}, WindowCase{0, 10, 1}, WindowCase{-5, 10, 1},
                                           WindowCase{kNaN, 10, 1}, WindowCase{kInf, 10, 1}));

TEST(SmoothingAverage, IsTheMeanOfTheEntries) {
  // An empty list has the mean 0 instead of the NaN that dividing zero by zero would give.
  EXPECT_FLOAT_EQ(SmoothMouseLook::Average({}), 0.0f);
  EXPECT_FLOAT_EQ(SmoothMouseLook::Average({15.0f}), 15.0f);
  EXPECT_FLOAT_EQ(SmoothMouseLook::Average({15.0f, 30.0f, 60.0f}), 35.0f);
}

// One object with the look control, started, driven frame by frame with pointer motion.
class LookTest : public ::testing::Test {
 protected:
  // The start rotation and both settings are in place before the first frame, which is when the
  // component starts. The world owns the object; the returned pointer is also kept in look for the
  // other helpers.
  SmoothMouseLook* Make(RotationAxes axes, float frameCounter = 20.0f, Quat start = IdentityQuat()) {
    GameObject* view = world.CreateObject("View");
    view->transform().SetLocalRotation(start);
    look = view->AddComponent<SmoothMouseLook>();
    look->axes = axes;
    look->frameCounter = frameCounter;
    return look;
  }
  // Both axes are set for each frame, so no motion is left over from the frame before.
  void Frame(float mouseX, float mouseY) {
    world.input().SetAxis("Mouse X", mouseX);
    world.input().SetAxis("Mouse Y", mouseY);
    world.RunFrame(0.02f);
  }
  Quat rotation() const { return look->transform().localRotation(); }
  Vec3 forward() const { return rotation() * kForward; }

  World world;
  SmoothMouseLook* look = nullptr;
  // The sink is constructed with the address of log, so log has to be declared first; members are
  // destroyed in reverse order, and the sink goes before the log it points to.
  CaptureLogSink log;
  ScopedLogSink sink{&log};
};

// For unit quaternions the absolute dot product is the cosine of half the angle between them. A
// tolerance of 1e-5 therefore accepts rotations up to about half a degree apart, so the tests also
// compare the angles themselves where precision matters.
void ExpectSameRotation(const Quat& actual, const Quat& expected) {
  // q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f)
      << "got " << actual.w << " " << actual.x << " " << actual.y << " " << actual.z;
}

TEST_F(LookTest, StartFreezesTheRotationOfABodyOnItsObject) {
  Make(RotationAxes::MouseXAndY);
  auto* body = look->gameObject().AddComponent<Rigidbody>();
  // Checked before the first frame, so that the true value afterwards can be credited to the
  // component's start.
  ASSERT_FALSE(body->freezeRotation);
  GameObject* other = world.CreateObject("Other");
  auto* otherBody = other->AddComponent<Rigidbody>();
  world.RunFrame(0.02f);
  EXPECT_TRUE(body->freezeRotation);
  EXPECT_FALSE(otherBody->freezeRotation) << "only the turned object's own body";
}

// The window averages accumulated angles, not motions. With motions of 1, 1 and 0 the angles are
// 15, 30 and 30, and the mean goes 15, 45 / 2 = 22.5, 75 / 3 = 25, so the view still moves in a
// frame without motion.
TEST_F(LookTest, TheFirstFrameTurnsByTheWholeFirstMotionThenTheAverageBuildsUp) {
  Make(RotationAxes::MouseX);
  Frame(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(look->rotAverageX, 15.0f);
  Frame(1.0f, 0.0f);  // rotationX 30; the window holds 15 and 30
  EXPECT_FLOAT_EQ(look->rotAverageX, 22.5f);
  Frame(0.0f, 0.0f);  // 15, 30, 30
  EXPECT_FLOAT_EQ(look->rotAverageX, 25.0f);
  ExpectSameRotation(rotation(), AngleAxis(25.0f, kUp));
  EXPECT_GT(forward().x, 0.0f) << "moving right turns the view right";
}

TEST_F(LookTest, BothAxesTurnTheStartRotationByYawThenPitch) {
  const Quat start = AngleAxis(30.0f, kUp);
  Make(RotationAxes::MouseXAndY, 2.0f, start);  // a window of one entry: no smoothing
  Frame(6.0f, 2.0f);                            // yaw 90, pitch 30
  EXPECT_FLOAT_EQ(look->rotAverageX, 90.0f);
  EXPECT_FLOAT_EQ(look->rotAverageY, 30.0f);
  ExpectSameRotation(rotation(), start * AngleAxis(90.0f, kUp) * AngleAxis(30.0f, Vec3(-1.0f, 0.0f, 0.0f)));
  // The pitch acts in the turned frame: the view looks up by 30 degrees whatever the yaw.
  EXPECT_NEAR(forward().y, 0.5f, 1e-5f) << "moving the pointer up turns the view up";
  // The heading adds up to the start's 30 degrees plus the yaw of 90. Pitching up shortens the
  // horizontal part of the view direction but does not change its heading.
  EXPECT_NEAR(glm::degrees(std::atan2(forward().x, forward().z)), 120.0f, 1e-3f);
}

TEST_F(LookTest, EachAxisModeReadsOnlyItsOwnMotion) {
  Make(RotationAxes::MouseX, 2.0f);
  Frame(1.0f, 3.0f);
  EXPECT_FLOAT_EQ(look->rotationX, 15.0f);
  EXPECT_FLOAT_EQ(look->rotationY, 0.0f);
  ExpectSameRotation(rotation(), AngleAxis(15.0f, kUp));

  look->axes = RotationAxes::MouseY;
  Frame(1.0f, 2.0f);
  EXPECT_FLOAT_EQ(look->rotationX, 15.0f);
  EXPECT_FLOAT_EQ(look->rotationY, 30.0f);
  // The yaw of 15 is still stored in rotationX but takes no part here: the vertical mode builds
  // the rotation from the start rotation and the pitch alone.
  ExpectSameRotation(rotation(), AngleAxis(30.0f, Vec3(-1.0f, 0.0f, 0.0f)));

  look->axes = static_cast<RotationAxes>(7);  // any other value turns about the horizontal axis
  Frame(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(look->rotationX, 15.0f);
  EXPECT_FLOAT_EQ(look->rotationY, 45.0f);
}

TEST_F(LookTest, AViewAtItsLimitStaysUntilTheWholeExcessIsUndone) {
  Make(RotationAxes::MouseY, 2.0f);
  struct Step {
    float mouseY;
    float rotationY;
    float shown;
  };
  // Motion times 15 is added to an angle that runs past the limit of 60. After 90, three steps
  // back of 15 are needed before the view moves, at 45. From there -8 adds -120 and gives -75,
  // shown as -60.
  const Step steps[] = {{6, 90, 60},    {-1, 75, 60},  {-1, 60, 60}, {-1, 45, 45},
                        {-8, -75, -60}, {1, -60, -60}, {1, -45, -45}};
  for (const Step& s : steps) {
    Frame(0.0f, s.mouseY);
    EXPECT_FLOAT_EQ(look->rotationY, s.rotationY) << "the accumulated angle is never limited";
    EXPECT_FLOAT_EQ(look->rotAverageY, s.shown) << "at rotationY " << s.rotationY;
  }
}

// The first frame's window holds one entry, so the average is the full 361 and the remainder turns
// it into 1, although the vertical limit is 60.
TEST_F(LookTest, AnAveragedAngleOf361DegreesShowsAsOne) {
  Make(RotationAxes::MouseY);
  Frame(0.0f, 361.0f / 15.0f);
  EXPECT_NEAR(look->rotAverageY, 1.0f, 1e-4f);
  ExpectSameRotation(rotation(), AngleAxis(look->rotAverageY, Vec3(-1.0f, 0.0f, 0.0f)));
}

TEST_F(LookTest, TheHorizontalTurnWrapsAtFullTurns) {
  Make(RotationAxes::MouseX, 2.0f);
  Frame(370.0f / 15.0f, 0.0f);
  EXPECT_NEAR(look->rotAverageX, 10.0f, 1e-4f);
  // The accumulated angle is not wrapped when it is shown, so this motion takes it from 370 to
  // -370, and the remainder keeps the minus sign.
  Frame(-740.0f / 15.0f, 0.0f);  // rotationX -370
  EXPECT_NEAR(look->rotAverageX, -10.0f, 1e-4f);
}

TEST_F(LookTest, AWindowOfOneOrLessFollowsThePointerUnsmoothedAndSaysSo) {
  Make(RotationAxes::MouseX, 1.0f);
  Frame(1.0f, 0.0f);
  Frame(1.0f, 0.0f);
  EXPECT_EQ(look->rotArrayX.size(), 1u);
  EXPECT_FLOAT_EQ(look->rotAverageX, 30.0f);
  EXPECT_TRUE(
      log.Contains("SmoothMouseLook on \"View\": frameCounter 1 is not above 1; the view follows the pointer "
                   "unsmoothed"));
}

TEST_F(LookTest, AWindowSetDuringPlayCountsFromTheNextFrame) {
  Make(RotationAxes::MouseX);
  for (int i = 0; i < 25; ++i) Frame(1.0f, 0.0f);
  EXPECT_EQ(look->rotArrayX.size(), 19u);
  look->frameCounter = 0.0f;
  // One push under the new length cuts the list from 19 entries to 1. The angle stands at 25 * 15
  // = 375, and 375 - 360 leaves 15.
  Frame(0.0f, 0.0f);
  EXPECT_EQ(look->rotArrayX.size(), 1u);
  EXPECT_FLOAT_EQ(look->rotAverageX, 15.0f) << "rotationX 375, alone in the window";
}

}  // namespace
}  // namespace rl
