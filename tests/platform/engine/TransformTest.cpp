// Transforms under parents, re-parenting, movement and look rotations; the rotation helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/Recording.h"

namespace glm {
// Readable parameters in test names and failure messages.
void PrintTo(const vec3& v, std::ostream* os) { *os << fmt::format("({}, {}, {})", v.x, v.y, v.z); }
}  // namespace glm

namespace rl::test {
namespace {

// Checks parented transforms, the rotation helpers and the world's list of moved transforms
// against values worked out by hand. The transform tests build short parent chains in a World, set
// local or world values, and read the other kind back. Near compares vectors, SameRotation
// compares quaternions by the turn they make, and Finite serves inputs for which the exact result
// is left open. Parameterised tests run one body over a table of inputs. Axes are left-handed,
// with +X right, +Y up and +Z forward, and a child's world rotation is the parent's times its own.
// No two tests share a World.
constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float eps = kEps) {
  // The tolerance holds for each axis by itself, not for the distance. A NaN compares false, so it
  // fails here too.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vec3(eps)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fmt::format("({}, {}, {}) is not ({}, {}, {})", actual.x, actual.y, actual.z,
                                                      expected.x, expected.y, expected.z);
}

// The same rotation (q and -q are the same).
::testing::AssertionResult SameRotation(Quat actual, Quat expected, float tolerance = 1e-5f) {
  // The dot of two unit quaternions is the cosine of half the angle between them, and its absolute
  // value makes q and -q equal. The default 1e-5 lets through about 0.5 degrees; 1e-6 lets through
  // about 0.16.
  if (std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))) >= 1.0f - tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fmt::format("({}, {}, {}, {}) is not ({}, {}, {}, {})", actual.w, actual.x,
                                                      actual.y, actual.z, expected.w, expected.x, expected.y,
                                                      expected.z);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

// A positive yaw turns right: Yaw(90) takes +Z to +X and +X to -Z.
Quat Yaw(float degrees) { return EulerDegrees(Vec3(0.0f, degrees, 0.0f)); }

// Googletest builds a new fixture for each test, so world_ starts without objects from other
// tests. Parent() makes another object on each call, so a test that needs the same parent twice
// must keep the reference.
class Transforms : public ::testing::Test {
 protected:
  // A parent at (1, 2, 3), turned 90 degrees to the right, scaled 2.
  Transform& Parent() {
    Transform& p = world_.CreateObject("parent")->transform();
    p.SetLocalPosition(Vec3(1, 2, 3));
    p.SetLocalRotation(Yaw(90));
    p.SetLocalScale(Vec3(2));
    return p;
  }
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return world_.CreateObject(name, parent)->transform();
  }
  World world_;
};

TEST_F(Transforms, WorldValuesUnderARotatedScaledParent) {
  Transform& parent = Parent();
  Transform& child = Make("child", &parent);
  child.SetLocalPosition(Vec3(1, 0, 0));
  child.SetLocalRotation(EulerDegrees(Vec3(0, 0, 30)));

  // Scale goes first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), the yaw
  // turns that to (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
  EXPECT_TRUE(Near(child.position(), Vec3(1, 2, 1))) << "+X of a parent turned right is world -Z, twice as long";
  EXPECT_TRUE(SameRotation(child.rotation(), Yaw(90) * EulerDegrees(Vec3(0, 0, 30))));
  EXPECT_TRUE(Near(child.lossyScale(), Vec3(2)));
  // The child's roll of 30 takes up to (-0.5, 0.866, 0), the parent's scale makes it (-1, 1.732,
  // 0), and its yaw turns -X to +Z, giving (0, 1.732, 1). Added to the child's position (1, 2, 1),
  // that is (1, 3.732, 2).
  EXPECT_TRUE(Near(child.TransformPoint(Vec3(0, 1, 0)), Vec3(1, 2 + std::sqrt(3.0f), 2)));
  EXPECT_TRUE(Near(child.InverseTransformPoint(Vec3(1, 2 + std::sqrt(3.0f), 2)), Vec3(0, 1, 0)));
  glm::vec4 viaMatrix = child.localToWorld() * glm::vec4(0, 1, 0, 1);
  EXPECT_TRUE(Near(Vec3(viaMatrix), child.TransformPoint(Vec3(0, 1, 0))));
  // Roll turns about +Z and so leaves forward alone; only the parent's yaw moves it.
  EXPECT_TRUE(Near(child.forward(), Vec3(1, 0, 0)));
  EXPECT_TRUE(Near(child.right(), Vec3(0, 0.5f, -std::sqrt(3.0f) / 2))) << "the roll lifts the right side";
}

TEST_F(Transforms, NonUniformScaleStretchesLocalOffsets) {
  Transform& parent = Make("parent");
  parent.SetLocalScale(Vec3(2, 1, 3));
  Transform& child = Make("child", &parent);
  child.SetLocalPosition(Vec3(1, 1, 1));
  EXPECT_TRUE(Near(child.position(), Vec3(2, 1, 3)));
  // Setting a world position must divide by the parent's scale axis by axis: 4/2, 4/1 and 4/3.
  child.SetPosition(Vec3(4, 4, 4));
  EXPECT_TRUE(Near(child.localPosition(), Vec3(2, 4, 4.0f / 3.0f)));
}

TEST_F(Transforms, SettingWorldValuesUnderAParent) {
  Transform& parent = Parent();
  Transform& child = Make("child", &parent);
  child.SetPosition(Vec3(-4, 0.5f, 7));
  child.SetRotation(EulerDegrees(Vec3(10, 20, 30)));
  EXPECT_TRUE(Near(child.position(), Vec3(-4, 0.5f, 7)));
  EXPECT_TRUE(SameRotation(child.rotation(), EulerDegrees(Vec3(10, 20, 30))));
  // World is parent times local, so local is the inverse of the parent's rotation times world. The
  // inverse of a yaw of 90 is a yaw of -90, and it must stand on the left.
  EXPECT_TRUE(SameRotation(child.localRotation(), EulerDegrees(Vec3(0, -90, 0)) * EulerDegrees(Vec3(10, 20, 30))));
}

TEST_F(Transforms, SetParentKeepsWorldValuesOrLocalValues) {
  Transform& parent = Parent();
  Transform& o = Make("o");
  o.SetLocalPosition(Vec3(5, 1, -2));
  o.SetLocalRotation(EulerDegrees(Vec3(10, 20, 30)));
  o.SetLocalScale(Vec3(3));
  const Vec3 pos = o.position();
  const Quat rot = o.rotation();

  // Without a second argument the world pose is kept, so the local values are worked out anew: a
  // world scale of 3 under a parent scaled 2 becomes a local 1.5.
  o.SetParent(&parent);
  EXPECT_EQ(o.parent(), &parent);
  EXPECT_TRUE(Near(o.position(), pos));
  EXPECT_TRUE(SameRotation(o.rotation(), rot));
  EXPECT_TRUE(Near(o.lossyScale(), Vec3(3)));
  EXPECT_TRUE(Near(o.localScale(), Vec3(1.5f)));

  // Leaving the parent keeps the world pose as well, so the local scale goes from 1.5 back to 3.
  o.SetParent(nullptr);
  EXPECT_TRUE(Near(o.position(), pos));
  EXPECT_TRUE(SameRotation(o.rotation(), rot));
  EXPECT_TRUE(Near(o.localScale(), Vec3(3)));

  // With false the local values stay as they are. The local (5, 1, -2) doubles to (10, 2, -4),
  // turns to (-4, 2, -10) and lands at (-3, 4, -7) in the world.
  o.SetParent(&parent, false);
  EXPECT_TRUE(Near(o.localPosition(), pos)) << "the local values stay, so the world ones move";
  EXPECT_TRUE(Near(o.position(), parent.TransformPoint(pos)));
  // The object has been put under this parent twice, so a count of 1 also shows that detaching it
  // took the first entry out.
  EXPECT_EQ(parent.childCount(), 1u);
}

// World values are cached; each sequence below reads some of a chain, changes another part,
// and the reads must match values worked out from the local ones.
TEST_F(Transforms, CachedWorldValuesFollowEveryChangeAboveThem) {
  Transform& root = Make("root");
  Transform& mid = Make("mid", &root);
  Transform& leaf = Make("leaf", &mid);
  mid.SetLocalPosition(Vec3(0, 0, 1));
  leaf.SetLocalPosition(Vec3(1, 0, 0));
  // This read brings the whole chain up to date, so the changes below start from filled caches.
  EXPECT_TRUE(Near(leaf.position(), Vec3(1, 0, 1)));

  mid.SetLocalPosition(Vec3(0, 0, 2));               // leaf stale below a stale mid
  EXPECT_TRUE(Near(mid.position(), Vec3(0, 0, 2)));  // mid fresh again, leaf still stale
  root.SetLocalRotation(Yaw(90));                    // the walk from root must still reach leaf's cache
  // In the root's space the leaf is at (1, 0, 2), and a yaw of 90 maps (x, y, z) to (z, y, -x),
  // which gives (2, 0, -1). A leaf left with its old cache would still say (1, 0, 1).
  EXPECT_TRUE(Near(leaf.position(), Vec3(2, 0, -1)));
  EXPECT_TRUE(SameRotation(leaf.rotation(), Yaw(90)));

  root.SetLocalScale(Vec3(2));
  EXPECT_TRUE(Near(leaf.lossyScale(), Vec3(2)));
  // The point is (1, 0, 3) in the root's space, (2, 0, 6) after the scale and (6, 0, -2) after the
  // yaw.
  EXPECT_TRUE(Near(leaf.TransformPoint(Vec3(0, 0, 1)), Vec3(6, 0, -2)));

  // A fresh subtree moved under another parent, with and without keeping its world values.
  Transform& other = Make("other");
  other.SetLocalPosition(Vec3(10, 0, 0));
  // Reading here makes the leaf's cache fresh just before it changes parents, so the next read
  // fails if SetParent does not mark it stale.
  EXPECT_TRUE(Near(leaf.position(), Vec3(4, 0, -2)));
  leaf.SetParent(&other, false);
  EXPECT_TRUE(Near(leaf.position(), Vec3(11, 0, 0)));
  leaf.SetParent(&mid, true);
  EXPECT_TRUE(Near(leaf.position(), Vec3(11, 0, 0)));
  // If other still counted the leaf as a child, or the leaf still took its pose from other, this
  // move would drag the leaf along.
  other.SetLocalPosition(Vec3(-10, 0, 0));
  EXPECT_TRUE(Near(leaf.position(), Vec3(11, 0, 0))) << "no longer under other";
}

TEST_F(Transforms, TheChangeCountGoesUpForEveryMoveThatReachesThePose) {
  Transform& root = Make("root");
  Transform& child = Make("child", &root);
  Transform& elsewhere = Make("elsewhere");
  uint64_t seen = child.changeCount();
  // Tells whether the count differs from the last look and takes the new value as the base, so
  // each call covers only what came after the one before. It does not ask by how much the count
  // rose.
  auto changed = [&] {
    const uint64_t now = child.changeCount();
    const bool moved = now != seen;
    seen = now;
    return moved;
  };
  EXPECT_FALSE(changed()) << "reading changes nothing";
  elsewhere.SetLocalPosition(Vec3(5, 0, 0));
  EXPECT_FALSE(changed()) << "an unrelated object moved";
  child.SetLocalPosition(Vec3(1, 0, 0));
  EXPECT_TRUE(changed());
  root.SetLocalRotation(Yaw(30));
  EXPECT_TRUE(changed());
  // Nothing has read the child's pose since the root turned, so it may still be stale here. A walk
  // that stops at stale transforms without counting would miss these moves.
  root.SetLocalPosition(Vec3(0, 1, 0));
  root.SetLocalPosition(Vec3(0, 2, 0));
  EXPECT_TRUE(changed()) << "twice while stale still counts";
  child.SetParent(&elsewhere);
  EXPECT_TRUE(changed());
  EXPECT_FALSE(changed());
}

TEST_F(Transforms, SetParentRefusesLoops) {
  Transform& a = Make("a");
  Transform& b = Make("b", &a);
  Transform& c = Make("c", &b);
  // The new parent here is a grandchild, and on the next line the object itself. Both calls must
  // leave the tree as it was, since a loop would leave walks up or down the chain without an end.
  a.SetParent(&c);
  a.SetParent(&a);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.root(), &a);
  EXPECT_TRUE(c.IsChildOf(a));
  EXPECT_FALSE(a.IsChildOf(c));
  // The path is followed one child at a time from the transform asked. A bare "c" finds nothing,
  // because c is a grandchild and the search does not go deeper by itself.
  EXPECT_EQ(a.Find("b/c"), &c);
  EXPECT_EQ(a.Find("c"), nullptr);
  EXPECT_EQ(a.Find(""), nullptr);
}

TEST_F(Transforms, ZeroScaleParentGivesFiniteValues) {
  Transform& flat = Make("flat");
  flat.SetLocalScale(Vec3(0, 1, 1));
  Transform& o = Make("o");
  o.SetLocalPosition(Vec3(3, 4, 5));
  // Keeping the world pose means dividing by the parent's scale, which is 0 on X. No local X can
  // give back the world X of 3, so only finite results are asked for, not the old position.
  o.SetParent(&flat);
  EXPECT_TRUE(Finite(o.localPosition()));
  EXPECT_TRUE(Finite(o.localScale()));
  EXPECT_TRUE(Finite(o.InverseTransformPoint(Vec3(1, 1, 1))));
}

TEST_F(Transforms, TranslateAlongOwnAxesOrWorldAxes) {
  Transform& o = Make("o");
  o.SetLocalRotation(Yaw(90));
  o.Translate(Vec3(0, 0, 1));
  EXPECT_TRUE(Near(o.position(), Vec3(1, 0, 0))) << "own forward is world +X";
  o.Translate(Vec3(0, 0, 1), Space::World);
  EXPECT_TRUE(Near(o.position(), Vec3(1, 0, 1)));

  // The parent is turned and scaled 2. A move passed on as a plain local offset would come out
  // twice as long, while Translate has to cover 1 world unit.
  Transform& child = Make("child", &Parent());
  child.SetPosition(Vec3(0));
  child.Translate(Vec3(0, 0, 1));
  EXPECT_TRUE(Near(child.position(), Vec3(1, 0, 0))) << "a unit along own forward, whatever the parent's scale";
  child.Translate(Vec3(0, 2, 0), Space::World);
  EXPECT_TRUE(Near(child.position(), Vec3(1, 2, 0)));
}

TEST_F(Transforms, RotateAboutOwnAxesOrWorldAxes) {
  Transform& o = Make("o");
  o.SetLocalRotation(EulerDegrees(Vec3(0, 0, 90)));  // rolled: own up is world -X
  Transform& p = Make("p");
  p.SetLocalRotation(EulerDegrees(Vec3(0, 0, 90)));
  // The default space is the object's own, so this turns about the rolled up axis, -X, and lifts
  // forward from +Z to +Y. The same angles in world space turn about +Y and take forward to +X.
  o.Rotate(Vec3(0, 90, 0));
  p.Rotate(Vec3(0, 90, 0), Space::World);
  EXPECT_TRUE(Near(o.forward(), Vec3(0, 1, 0))) << "turned about its own up, which is world -X";
  EXPECT_TRUE(Near(p.forward(), Vec3(1, 0, 0))) << "turned about the world up";
}

// LookAt from (1, 1, 1) under a turned parent; +Z must point at the target, +Y as near up as
// it can be.
class LookAtTargets : public ::testing::TestWithParam<Vec3> {};

TEST_P(LookAtTargets, ForwardPointsAtTheTarget) {
  World world;
  Transform& parent = world.CreateObject("parent")->transform();
  // The parent is turned about all three axes, so writing the world look rotation straight into
  // the local one would miss the target.
  parent.SetLocalRotation(EulerDegrees(Vec3(20, 30, 40)));
  Transform& o = world.CreateObject("o", &parent)->transform();
  o.SetPosition(Vec3(1, 1, 1));
  const Vec3 target = GetParam();
  o.LookAt(target);
  const Vec3 dir = glm::normalize(target - Vec3(1, 1, 1));
  EXPECT_TRUE(Near(o.forward(), dir));
  EXPECT_TRUE(Near(o.position(), Vec3(1, 1, 1)));
  EXPECT_NEAR(glm::dot(o.up(), o.forward()), 0.0f, kEps);
  // For axes that are not turned this is +Y cross +Z, which is +X. The order of the factors
  // matters: swapped, they give the left side.
  EXPECT_TRUE(Near(glm::cross(o.up(), o.forward()), o.right())) << "left-handed axes";
  // Looking almost straight up or down, no horizontal right is well defined, so the upright and
  // roll checks are left out there. The other checks still hold.
  if (std::abs(dir.y) < 0.99f) {
    EXPECT_GT(o.up().y, 0.0f) << "not upside down";
    EXPECT_NEAR(o.right().y, 0.0f, kEps) << "no roll";
  }
}

// From (1, 1, 1) these lie ahead, to the right, up and to the left, behind, to the left, straight
// above, straight below, and a hair off straight above, where the direction and the up vector are
// almost parallel.
INSTANTIATE_TEST_SUITE_P(Targets, LookAtTargets,
                         ::testing::Values(Vec3(1, 1, 6), Vec3(6, 1, 1), Vec3(-3, 4, 2), Vec3(1, 1, -5), Vec3(-2, 1, 1),
                                           Vec3(1, 9, 1), Vec3(1, -5, 1), Vec3(1.001f, 9, 1)));

TEST_F(Transforms, LookAtItsOwnPositionOrWithNoUpChangesNothingBroken) {
  Transform& o = Make("o");
  o.SetLocalRotation(Yaw(30));
  // The object stands at the origin, so the direction has no length and the old rotation must
  // stay.
  o.LookAt(Vec3(0));
  EXPECT_TRUE(SameRotation(o.rotation(), Yaw(30)));
  // A zero up vector cannot settle the roll, but the direction is still good and must be followed,
  // away from the earlier yaw of 30.
  o.LookAt(Vec3(0, 0, 5), Vec3(0));
  EXPECT_TRUE(Finite(o.rotation()));
  EXPECT_TRUE(Near(o.forward(), Vec3(0, 0, 1)));
}

// --- Rotation helpers ------------------------------------------------------------------------

TEST(EulerDegrees, AppliesRollThenPitchThenYaw) {
  EXPECT_TRUE(Near(EulerDegrees(Vec3(0, 90, 0)) * kForward, kRight)) << "yaw turns right";
  EXPECT_TRUE(Near(EulerDegrees(Vec3(90, 0, 0)) * kForward, -kUp)) << "pitch tips the nose down";
  EXPECT_TRUE(Near(EulerDegrees(Vec3(0, 0, 90)) * kRight, kUp)) << "roll lifts the right side";
  // These last three tell the orders apart. Here roll takes right to up and pitch takes up to
  // forward; with pitch first, right would not move and roll would leave it at up.
  EXPECT_TRUE(Near(EulerDegrees(Vec3(90, 0, 90)) * kRight, kForward)) << "roll before pitch";
  EXPECT_TRUE(Near(EulerDegrees(Vec3(0, 90, 90)) * kRight, kUp)) << "roll before yaw";
  EXPECT_TRUE(Near(EulerDegrees(Vec3(90, 90, 0)) * kForward, -kUp)) << "pitch before yaw";
}

// The gap between two angles the short way round, from 0 to 180. For 359.99 and 0, the difference
// 359.99 becomes -0.01 and the result 0.01, so a readback just under 360 counts as close to 0.
float AngleGap(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return std::abs(d);
}

class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerRoundTrip, GivesTheSameAnglesBack) {
  const Vec3 in = GetParam();
  const Vec3 out = ToEulerDegrees(EulerDegrees(in));
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(AngleGap(out[i], in[i]), 1e-2f) << "axis " << i << ": " << out[i];
    EXPECT_GE(out[i], 0.0f);
    EXPECT_LT(out[i], 360.0f);
  }
}

// Each pitch lies less than 90 degrees from level, on either side, where one set of angles in [0,
// 360) names each rotation. Other pitches belong in EulerSameRotation, since they may read back as
// different angles.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(30, 0, 0), Vec3(0, 45, 0), Vec3(0, 0, 60),
                                           Vec3(10, 20, 30), Vec3(350, 200, 100), Vec3(300, 10, 359), Vec3(89, 10, 20),
                                           Vec3(89.5f, 10, 20), Vec3(271, 180, 5), Vec3(45, 315, 135), Vec3(0, 180, 0),
                                           Vec3(0, 0, 180)));

// For angles that need not come back as given. A pitch of 120 with yaw 50 and roll 60 is the same
// turn as (60, 230, 240), so only the rotation and the range of each angle are checked.
class EulerSameRotation : public ::testing::TestWithParam<Vec3> {};

TEST_P(EulerSameRotation, GivesAnglesOfTheSameRotation) {
  const Quat q = EulerDegrees(GetParam());
  const Vec3 out = ToEulerDegrees(q);
  EXPECT_TRUE(SameRotation(EulerDegrees(out), q));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(out[i], 0.0f);
    EXPECT_LT(out[i], 360.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(OutOfRangeAndStraightUpOrDown, EulerSameRotation,
                         ::testing::Values(Vec3(90, 30, 0), Vec3(270, 45, 0), Vec3(90, 0, 40), Vec3(-90, 10, 20),
                                           Vec3(-30, 400, 720), Vec3(180, 0, 0), Vec3(120, 50, 60),
                                           Vec3(-0.0001f, 0, 0), Vec3(89.999f, 10, 20)));

TEST(Slerp, ClampsTheFractionAndTakesTheShortPath) {
  const Quat a = IdentityQuat();
  const Quat b = Yaw(90);
  // Fractions below 0 act as 0, and those above 1, such as the 7 below, act as 1; there is no
  // running past either end.
  EXPECT_TRUE(SameRotation(Slerp(a, b, -1.0f), a));
  EXPECT_TRUE(SameRotation(Slerp(a, b, 0.0f), a));
  EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), Yaw(45)));
  EXPECT_TRUE(SameRotation(Slerp(a, b, 1.0f), b));
  EXPECT_TRUE(SameRotation(Slerp(a, b, 7.0f), b));
  EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), Yaw(45))) << "-q is the same rotation as q";
  // Yaw(270) has a negative dot with the identity, so one end must change sign first. The way then
  // runs through -90 and its half is -45, not 135.
  EXPECT_TRUE(SameRotation(Slerp(a, Yaw(270), 0.5f), Yaw(-45))) << "the short way round";
  EXPECT_NEAR(glm::length(Slerp(a, Yaw(170), 0.3f)), 1.0f, 1e-5f);
  // With equal ends the angle between them is 0, and the usual slerp formula would divide by its
  // sine.
  EXPECT_TRUE(SameRotation(Slerp(b, b, 0.5f), b));
}

TEST(LookRotation, PointsForwardAlongTheDirection) {
  EXPECT_TRUE(SameRotation(LookRotation(Vec3(0)), IdentityQuat()));
  // A direction this short counts as none, as the zero vector does, although it could in principle
  // be normalised.
  EXPECT_TRUE(SameRotation(LookRotation(Vec3(1e-12f, 0, 0)), IdentityQuat()));
  EXPECT_TRUE(Near(LookRotation(Vec3(3, 0, 0)) * kForward, kRight));
  EXPECT_TRUE(Near(LookRotation(Vec3(0, 0, -2)) * kUp, kUp));
  // These run along the world up, so a cross product with it vanishes and the right axis must come
  // from elsewhere. The result must still be finite and point the right way.
  for (Vec3 dir : {Vec3(0, 5, 0), Vec3(0, -5, 0)}) {
    const Quat q = LookRotation(dir);
    EXPECT_TRUE(Finite(q));
    EXPECT_TRUE(Near(q * kForward, glm::normalize(dir)));
  }
  const Quat noUp = LookRotation(Vec3(1, 0, 0), Vec3(0));
  EXPECT_TRUE(Finite(noUp));
  EXPECT_TRUE(Near(noUp * kForward, kRight));
  EXPECT_TRUE(SameRotation(AngleAxis(90, Vec3(0)), IdentityQuat()));
  // The axis has length 3 and must be normalised, or the quaternion would not be a pure turn of
  // 90.
  EXPECT_TRUE(SameRotation(AngleAxis(90, Vec3(0, 3, 0)), Yaw(90)));
  // An up along the direction itself gives no roll to keep; the direction still holds.
  const Quat upAlong = LookRotation(Vec3(0, 0, 4), Vec3(0, 0, 1));
  EXPECT_TRUE(Finite(upAlong));
  EXPECT_TRUE(Near(upAlong * kForward, kForward));
}

// --- World values along chains of parents ----------------------------------------------------

struct Pose {
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
  Vec3 scale{1.0f};
};

// One chain and the expected world values of its last link; forward and up are world directions.
// The chain must hold at least one pose, since the test reads the last transform after its loop.
struct ChainCase {
  const char* name;
  std::vector<Pose> chain;  // root first; the last is the one measured
  Vec3 worldPosition;
  Vec3 forward;
  Vec3 up;
};

// Googletest finds this by argument lookup and prints the name; without it, a failure would show
// the struct as raw bytes.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class TransformChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(TransformChain, GivesWorldValuesFromLocalOnes) {
  World world;
  Transform* t = nullptr;
  Quat expectedRotation = IdentityQuat();
  // Each link is created under the one before, and the first gets a null parent and becomes the
  // root. The expected rotation is multiplied in the same order, root first, and scale has no part
  // in it.
  for (const Pose& pose : GetParam().chain) {
    t = &world.CreateObject("link", t)->transform();
    t->SetLocalPosition(pose.position);
    t->SetLocalRotation(EulerDegrees(pose.euler));
    t->SetLocalScale(pose.scale);
    expectedRotation = expectedRotation * EulerDegrees(pose.euler);
  }
  EXPECT_TRUE(Near(t->position(), GetParam().worldPosition));
  EXPECT_TRUE(SameRotation(t->rotation(), expectedRotation));
  EXPECT_TRUE(Near(t->forward(), GetParam().forward));
  EXPECT_TRUE(Near(t->up(), GetParam().up));
  // The matrix, the point transforms and the setters agree with the values above.
  EXPECT_TRUE(Near(Vec3(t->localToWorld() * glm::vec4(0, 0, 0, 1)), t->position()));
  Vec3 probe(0.3f, -1.0f, 2.0f);
  EXPECT_TRUE(Near(Vec3(t->localToWorld() * glm::vec4(probe, 1)), t->TransformPoint(probe)));
  EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(probe)), probe));
  const Vec3 local = t->localPosition();
  // Writing back the position just read must not change the local one; this runs the
  // world-to-local path through every link above.
  t->SetPosition(t->position());
  EXPECT_TRUE(Near(t->localPosition(), local));
  t->SetPosition(Vec3(7, -3, 5));
  EXPECT_TRUE(Near(t->position(), Vec3(7, -3, 5)));
  t->SetRotation(EulerDegrees(Vec3(10, 20, 30)));
  EXPECT_TRUE(SameRotation(t->rotation(), EulerDegrees(Vec3(10, 20, 30))));
}

// ThreeLinks, from the leaf up: (0, 0, 1) scales to (0, 0, 3), turns to (3, 0, 0) and moves to (3,
// 0, 1). The root turns that to (1, 0, -3) and moves it to (2, 0, -3). The two yaws add up to 180,
// so forward is -Z.
const ChainCase kChains[] = {
    {"Root", {{{1, 2, 3}}}, {1, 2, 3}, {0, 0, 1}, {0, 1, 0}},
    {"MovedParent", {{{10, 0, 0}}, {{1, 0, 0}}}, {11, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"YawedParentTurnsForwardToRight", {{{0, 0, 0}, {0, 90, 0}}, {{0, 0, 1}}}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"PitchedParentTurnsForwardDown", {{{0, 5, 0}, {90, 0, 0}}, {{0, 0, 2}}}, {0, 3, 0}, {0, -1, 0}, {0, 0, 1}},
    {"RolledParentTurnsRightUp", {{{0, 0, 0}, {0, 0, 90}}, {{1, 0, 0}}}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
    {"ScaledParentStretchesOffsets", {{{0, 0, 0}, {0, 0, 0}, {2, 2, 2}}, {{1, 1, 1}}}, {2, 2, 2}, {0, 0, 1}, {0, 1, 0}},
    {"NonUniformScaleThenYaw", {{{0, 0, 0}, {0, 90, 0}, {2, 1, 1}}, {{1, 0, 0}}}, {0, 0, -2}, {1, 0, 0}, {0, 1, 0}},
    {"ThreeLinks",
     {{{1, 0, 0}, {0, 90, 0}}, {{0, 0, 1}, {0, 90, 0}, {3, 3, 3}}, {{0, 0, 1}, {0, 0, 0}}},
     {2, 0, -3},
     {0, 0, -1},
     {0, 1, 0}},
};

// Googletest builds test names from these, so each name must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Chains, TransformChain, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Euler angles read back ------------------------------------------------------------------

struct EulerCase {
  Vec3 in;
  Vec3 out;                 // the angles read back, each in [0, 360)
  float tolerance = 2e-3f;  // degrees; near a pitch of 90 a float rotation holds yaw and roll loosely
};

void PrintTo(const EulerCase& c, std::ostream* os) { *os << fmt::format("({}, {}, {})", c.in.x, c.in.y, c.in.z); }

class EulerReadBack : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerReadBack, ReadsBackTheAnglesOfTheSameRotation) {
  const Quat q = EulerDegrees(GetParam().in);
  const Vec3 back = ToEulerDegrees(q);
  EXPECT_TRUE(SameRotation(EulerDegrees(back), q, 1e-6f));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(back[i], 0.0f);
    EXPECT_LT(back[i], 360.0f);
    // A range check cannot catch -0.0, because it compares equal to 0; only the sign bit tells
    // them apart.
    EXPECT_FALSE(std::signbit(back[i])) << "no negative zero";
  }
  // This compares the plain numbers, with no wrapping, so 359.999 does not pass for 0 as it would
  // in AngleGap.
  EXPECT_TRUE(Near(back, GetParam().out, GetParam().tolerance));
}

// Negative angles gain 360, and 400 loses it. A pitch of 180 folds to 0 with yaw and roll both
// turned by 180. In the last row, -0.000001 plus 360 rounds to exactly 360 in a float, which is
// out of range, so it must read back as 0.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBack,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{-45, -30, -60}, {315, 330, 300}},
                                           EulerCase{{0, 180, 0}, {0, 180, 0}}, EulerCase{{359, 1, 180}, {359, 1, 180}},
                                           EulerCase{{45, 400, 0}, {45, 40, 0}},
                                           EulerCase{{89.5f, 30, 20}, {89.5f, 30, 20}},
                                           EulerCase{{-89.9f, 200, 45}, {270.1f, 200, 45}, 1e-2f},
                                           EulerCase{{89.99f, 10, 5}, {89.99f, 10, 5}, 0.1f},
                                           EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{270, 45, 0}, {270, 45, 0}},
                                           EulerCase{{180, 0, 0}, {0, 180, 180}},
                                           EulerCase{{0, 0, -0.000001f}, {0, 0, 0}}));

// At a pitch of 90 the roll axis points straight down, so yaw and roll turn about the same line
// and only their difference shows. (90, 30, 20) is the same turn as (90, 10, 0), and the readback
// must choose the form with no roll.
TEST(EulerDegrees, AnglesOfAPitchOfNinetyFoldRollIntoYaw) {
  const Vec3 back = ToEulerDegrees(EulerDegrees(Vec3(90, 30, 20)));
  EXPECT_TRUE(SameRotation(EulerDegrees(back), EulerDegrees(Vec3(90, 30, 20)), 1e-6f));
  EXPECT_NEAR(back.z, 0.0f, 1e-3f);
}

// --- Moved transforms ------------------------------------------------------------------------

// What the world's list of moved transforms holds after each change, for a watched chain
// Root > Mid > Leaf (Leaf and Mid watched, Root not) and an unwatched Other.
TEST(MovedTransforms, WatchedOnesAreListedOnceForEachWayTheirPoseOrLayerChanges) {
  // One change and the names it should leave in the list. The change gets all four objects, and a
  // row ignores those it does not touch.
  struct Row {
    const char* what;
    std::function<void(GameObject& root, GameObject& mid, GameObject& leaf, GameObject& other)> change;
    std::vector<std::string> listed;  // sorted by name
  };
  const Row rows[] = {
      {"nothing", [](GameObject&, GameObject&, GameObject&, GameObject&) {}, {}},
      {"the root moves twice",
       [](GameObject& root, GameObject&, GameObject&, GameObject&) {
         // Two moves with no clearing between them must still list each watched transform once.
         // The root moved too but is not watched, so it is not listed.
         root.transform().SetPosition({1, 0, 0});
         root.transform().SetPosition({2, 0, 0});
       },
       {"Leaf", "Mid"}},
      {"the leaf turns",
       [](GameObject&, GameObject&, GameObject& leaf, GameObject&) {
         leaf.transform().SetLocalRotation(EulerDegrees({0, 90, 0}));
       },
       {"Leaf"}},
      {"the mid scales",
       [](GameObject&, GameObject& mid, GameObject&, GameObject&) { mid.transform().SetLocalScale(Vec3(2.0f)); },
       {"Leaf", "Mid"}},
      {"the leaf goes under another parent",
       [](GameObject&, GameObject&, GameObject& leaf, GameObject& other) {
         leaf.transform().SetParent(&other.transform());
       },
       {"Leaf"}},
      {"the leaf's layer changes",
       [](GameObject&, GameObject&, GameObject& leaf, GameObject&) { leaf.SetLayer(3); },
       {"Leaf"}},
      {"the leaf's layer is set to what it is",
       [](GameObject&, GameObject&, GameObject& leaf, GameObject&) { leaf.SetLayer(leaf.layer()); },
       {}},
      {"the mid moved by its watcher",
       [](GameObject&, GameObject& mid, GameObject&, GameObject&) {
         // The mover keeps itself out of the list, but its children are still listed, since their
         // poses changed as well.
         mid.transform().SetPositionUnlisted({0, 5, 0});
       },
       {"Leaf"}},
      {"an unwatched object moves",
       [](GameObject&, GameObject&, GameObject&, GameObject& other) {
         other.transform().SetPosition({0, 0, 3});
       },
       {}},
  };
  // A new world for each row, so neither the claim nor a change carries over to the next.
  for (const Row& row : rows) {
    World world;
    int watcher = 0;
    ASSERT_TRUE(world.ClaimMovedTransforms(&watcher));
    // Any address other than the first watcher's serves here; the claim must be refused while
    // another holds it.
    EXPECT_FALSE(world.ClaimMovedTransforms(&row)) << "one watcher a world";
    GameObject* root = world.CreateObject("Root");
    GameObject* mid = world.CreateObject("Mid", &root->transform());
    GameObject* leaf = world.CreateObject("Leaf", &mid->transform());
    GameObject* other = world.CreateObject("Other");
    // Watching starts after the objects are made and parented. The row that does nothing expects
    // an empty list, so neither starting a watch nor reading a pose may list anything.
    world.WatchTransform(mid->transform(), 1);
    world.WatchTransform(leaf->transform(), 2);
    (void)leaf->transform().position();  // read: up to date, as a watcher keeps it
    row.change(*root, *mid, *leaf, *other);
    std::vector<std::string> listed;
    for (const Transform* t : world.movedTransforms()) listed.push_back(t->gameObject().name());
    // The order of the list is not part of what is checked, so the names are sorted to match the
    // rows.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, row.listed) << row.what;
    world.ClearMovedTransforms();
    EXPECT_TRUE(world.movedTransforms().empty()) << row.what;
  }
}

TEST(MovedTransforms, UnwatchedAndDestroyedOnesLeaveTheList) {
  World world;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  world.WatchTransform(a->transform(), 1);
  world.WatchTransform(b->transform(), 2);
  EXPECT_EQ(b->transform().watchId(), 2u);
  a->transform().SetPosition({1, 0, 0});
  b->transform().SetPosition({1, 0, 0});
  ASSERT_EQ(world.movedTransforms().size(), 2u);
  // Ending a watch must also drop an entry already in the list, at once and without touching the
  // other one. The id then reads 0, so real watch ids should start above that.
  world.UnwatchTransform(a->transform());
  EXPECT_EQ(a->transform().watchId(), 0u);
  ASSERT_EQ(world.movedTransforms().size(), 1u);
  EXPECT_EQ(world.movedTransforms()[0], &b->transform());
  a->transform().SetPosition({2, 0, 0});
  EXPECT_EQ(world.movedTransforms().size(), 1u);
  // Destroyed while listed, with its watch never taken back: the list lets go of it.
  world.Destroy(b);
  // The list is looked at only after a frame has run, so the test does not say whether the entry
  // goes at Destroy or during the frame.
  world.RunFrame(0.02f);
  EXPECT_TRUE(world.movedTransforms().empty());
}

}  // namespace
}  // namespace rl::test
