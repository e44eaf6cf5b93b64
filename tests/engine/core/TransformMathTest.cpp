// Transforms under parents, and the rotation helpers (left-handed, +Y up, +Z forward).

#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "CoreSupport.h"

namespace rl::coretest {
namespace {

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  // Measures the straight distance between the points, not each component. A NaN makes the
  // comparison false, so it fails the check.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fmt::format("({}, {}, {}) is not ({}, {}, {})", actual.x, actual.y, actual.z,
                                                      expected.x, expected.y, expected.z);
}

// The same rotation: q and -q both count.
::testing::AssertionResult SameTurn(const Quat& a, const Quat& b, float tolerance = 1e-5f) {
  // The absolute dot of two unit quaternions is the cosine of half the angle between them, and
  // dropping the sign makes q and -q equal. The default tolerance of 1e-5 lets through about half
  // a degree, 1e-6 about 0.16 degrees.
  float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  if (1.0f - d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << glm::degrees(2.0f * std::acos(std::min(d, 1.0f)))
                                       << " degrees";
}

// --- World values under parents --------------------------------------------------------------

struct Pose {
  // The defaults leave a link unmoved, unturned and unscaled, so a case lists just the leading
  // values it needs.
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
  Vec3 scale{1.0f};
};

struct ChainCase {
  const char* name;
  std::vector<Pose> chain;  // root first; the last is the one measured
  Vec3 worldPosition;
  Vec3 forward;
  Vec3 up;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class CoreTransformChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(CoreTransformChain, GivesWorldValuesFromLocalOnes) {
  World world;
  Transform* t = nullptr;
  // Built up from the root down as a plain product of the local rotations. Scale is left out on
  // purpose: it must not change the rotation that the transform reports.
  Quat expectedRotation = IdentityQuat();
  for (const Pose& pose : GetParam().chain) {
    // On the first pass t is null, which makes a root; after that each new link hangs under the
    // one before it.
    t = &world.CreateObject("link", t)->transform();
    t->SetLocalPosition(pose.position);
    t->SetLocalRotation(EulerDegrees(pose.euler));
    t->SetLocalScale(pose.scale);
    expectedRotation = expectedRotation * EulerDegrees(pose.euler);
  }
  EXPECT_TRUE(Near(t->position(), GetParam().worldPosition));
  EXPECT_TRUE(SameTurn(t->rotation(), expectedRotation));
  EXPECT_TRUE(Near(t->forward(), GetParam().forward));
  EXPECT_TRUE(Near(t->up(), GetParam().up));
  // The matrix, the point transforms and the setters agree with the values above.
  EXPECT_TRUE(Near(Vec3(t->localToWorld() * glm::vec4(0, 0, 0, 1)), t->position()));
  Vec3 probe(0.3f, -1.0f, 2.0f);
  EXPECT_TRUE(Near(Vec3(t->localToWorld() * glm::vec4(probe, 1)), t->TransformPoint(probe)));
  // There and back again must give the same point, also under the scaled and turned parents of the
  // table.
  EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(probe)), probe));
  // Kept before the setters run. Setting the world position to its own value must leave the local
  // one where it was.
  const Vec3 local = t->localPosition();
  t->SetPosition(t->position());
  EXPECT_TRUE(Near(t->localPosition(), local));
  t->SetPosition(Vec3(7, -3, 5));
  EXPECT_TRUE(Near(t->position(), Vec3(7, -3, 5)));
  // Under a turned parent this has to work out a local rotation that gives the asked world
  // rotation.
  t->SetRotation(EulerDegrees(Vec3(10, 20, 30)));
  EXPECT_TRUE(SameTurn(t->rotation(), EulerDegrees(Vec3(10, 20, 30))));
}

// Scale acts before rotation, and rotation before the offset. In "NonUniformScaleThenYaw" (1, 0,
// 0) is stretched to (2, 0, 0) and the yaw of 90 turns it to (0, 0, -2). In "ThreeLinks" the
// second link stands at (2, 0, 0), facing backwards at scale 3, so the last offset (0, 0, 1)
// becomes (0, 0, -3) and ends at (2, 0, -3).
const ChainCase kChains[] = {
    {"Root", {{{1, 2, 3}}}, {1, 2, 3}, {0, 0, 1}, {0, 1, 0}},
    {"MovedParent", {{{10, 0, 0}}, {{1, 0, 0}}}, {11, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"YawedParentTurnsForwardToRight", {{{0, 0, 0}, {0, 90, 0}}, {{0, 0, 1}}}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {"PitchedParentTurnsForwardDown", {{{0, 5, 0}, {90, 0, 0}}, {{0, 0, 2}}}, {0, 3, 0}, {0, -1, 0}, {0, 0, 1}},
    {"RolledParentTurnsRightUp", {{{0, 0, 0}, {0, 0, 90}}, {{1, 0, 0}}}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
    {"ScaledParentStretchesOffsets", {{{0, 0, 0}, {0, 0, 0}, {2, 2, 2}}, {{1, 1, 1}}}, {2, 2, 2}, {0, 0, 1}, {0, 1, 0}},
    {"NonUniformScaleThenYaw",
     {{{0, 0, 0}, {0, 90, 0}, {2, 1, 1}}, {{1, 0, 0}}},
     {0, 0, -2},
     {1, 0, 0},
     {0, 1, 0}},
    {"ThreeLinks",
     {{{1, 0, 0}, {0, 90, 0}}, {{0, 0, 1}, {0, 90, 0}, {3, 3, 3}}, {{0, 0, 1}, {0, 0, 0}}},
     {2, 0, -3},
     {0, 0, -1},
     {0, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Chains, CoreTransformChain, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoreTransform, SetParentKeepsWorldValuesOrLocalValues) {
  World world;
  Transform& parent = world.CreateObject("parent")->transform();
  parent.SetLocalPosition(Vec3(3, 0, 0));
  parent.SetLocalRotation(EulerDegrees(Vec3(0, 90, 0)));
  parent.SetLocalScale(Vec3(2));
  Transform& kept = world.CreateObject("kept")->transform();
  kept.SetLocalPosition(Vec3(1, 2, 3));
  kept.SetLocalRotation(EulerDegrees(Vec3(0, 30, 0)));
  Transform& local = world.CreateObject("local")->transform();
  local.SetLocalPosition(Vec3(1, 2, 3));
  local.SetLocalRotation(EulerDegrees(Vec3(0, 30, 0)));

  // Without a second argument the world values are kept, so the local scale becomes 1 / 2 under
  // the parent's scale of 2.
  kept.SetParent(&parent);
  EXPECT_TRUE(Near(kept.position(), Vec3(1, 2, 3)));
  EXPECT_TRUE(SameTurn(kept.rotation(), EulerDegrees(Vec3(0, 30, 0))));
  EXPECT_TRUE(Near(kept.lossyScale(), Vec3(1)));
  EXPECT_TRUE(Near(kept.localScale(), Vec3(0.5f)));

  local.SetParent(&parent, false);
  EXPECT_TRUE(Near(local.localPosition(), Vec3(1, 2, 3)));
  // The kept local offset (1, 2, 3) is doubled to (2, 4, 6), turned by the yaw of 90 to (6, 4, -2)
  // and moved by the parent's 3 along x.
  EXPECT_TRUE(Near(local.position(), Vec3(3 + 6, 4, -2)));
  // The parent's yaw of 90 and the child's own 30 add up.
  EXPECT_TRUE(SameTurn(local.rotation(), EulerDegrees(Vec3(0, 120, 0))));

  kept.SetParent(nullptr);
  EXPECT_TRUE(Near(kept.position(), Vec3(1, 2, 3)));
  EXPECT_TRUE(Near(kept.localScale(), Vec3(1)));
  // Just "local" is left, so detaching also took "kept" off the parent's list of children.
  EXPECT_EQ(parent.childCount(), 1u);
}

TEST(CoreTransform, TranslateReadsOwnAxesOrWorldAxes) {
  World world;
  Transform& parent = world.CreateObject("parent")->transform();
  parent.SetLocalRotation(EulerDegrees(Vec3(0, 90, 0)));
  Transform& t = world.CreateObject("t", &parent)->transform();
  t.SetLocalRotation(EulerDegrees(Vec3(0, 90, 0)));  // faces world -Z

  // With no space given the step follows the object's own axes. Two yaws of 90 make 180, so its
  // forward is world -Z and its right is world -X.
  t.Translate(Vec3(0, 0, 1));
  EXPECT_TRUE(Near(t.position(), Vec3(0, 0, -1)));
  t.Translate(Vec3(1, 0, 0), Space::Self);
  EXPECT_TRUE(Near(t.position(), Vec3(-1, 0, -1)));
  // World axes mean neither the object's own nor the parent's: the step goes along +Z although
  // both are turned.
  t.Translate(Vec3(0, 0, 1), Space::World);
  EXPECT_TRUE(Near(t.position(), Vec3(-1, 0, 0)));
  t.Translate(Vec3(0, 2, 0), Space::World);
  EXPECT_TRUE(Near(t.position(), Vec3(-1, 2, 0)));
}

struct LookCase {
  Vec3 from;
  Vec3 target;
};

void PrintTo(const LookCase& c, std::ostream* os) {
  *os << fmt::format("from ({}, {}, {}) at ({}, {}, {})", c.from.x, c.from.y, c.from.z, c.target.x, c.target.y, c.target.z);
}

class CoreLookAt : public ::testing::TestWithParam<LookCase> {};

TEST_P(CoreLookAt, TurnsForwardOntoTheTargetAndStaysUpright) {
  World world;
  Transform& parent = world.CreateObject("parent")->transform();
  // Turned on all three axes and moved off the origin, so a LookAt that took the world rotation
  // for a local one would miss the target.
  parent.SetLocalRotation(EulerDegrees(Vec3(20, 70, -10)));
  parent.SetLocalPosition(Vec3(1, 1, 1));
  Transform& t = world.CreateObject("t", &parent)->transform();
  t.SetPosition(GetParam().from);
  t.LookAt(GetParam().target);
  Vec3 toTarget = glm::normalize(GetParam().target - GetParam().from);
  EXPECT_TRUE(Near(t.forward(), toTarget));
  // Straight up or down there is no level to keep; near it the roll is allowed to settle.
  if (std::abs(toTarget.y) < 0.999f) {
    EXPECT_NEAR(glm::dot(t.right(), kUp), 0.0f, 1e-4f) << "no roll: right stays level";
    // A level right axis alone would also allow the object to hang upside down; this rules that
    // out.
    EXPECT_GT(t.up().y, 0.0f);
  }
  EXPECT_TRUE(Near(t.position(), GetParam().from)) << "turning does not move";
}

INSTANTIATE_TEST_SUITE_P(Targets, CoreLookAt,
                         ::testing::Values(LookCase{{0, 0, 0}, {0, 0, 5}}, LookCase{{0, 0, 0}, {5, 0, 0}},
                                           LookCase{{0, 0, 0}, {-5, 0, 0}}, LookCase{{0, 0, 0}, {0, 0, -5}},
                                           LookCase{{1, 2, 3}, {4, -2, 0}}, LookCase{{0, 0, 0}, {0, 10, 0}},
                                           LookCase{{0, 0, 0}, {0, -10, 0}}, LookCase{{5, 5, 5}, {5.001f, 0, 5}}));

TEST(CoreTransform, LookAtItsOwnPositionLeavesTheRotation) {
  World world;
  Transform& t = world.CreateObject("t")->transform();
  t.SetLocalPosition(Vec3(1, 2, 3));
  t.SetLocalRotation(EulerDegrees(Vec3(0, 45, 0)));
  // The direction to the target has no length and cannot be normalized, so the old rotation has to
  // stay.
  t.LookAt(Vec3(1, 2, 3));
  EXPECT_TRUE(SameTurn(t.rotation(), EulerDegrees(Vec3(0, 45, 0))));
}

// --- Rotation helpers ------------------------------------------------------------------------

TEST(CoreMath, EulerAnglesApplyRollThenPitchThenYaw) {
  // The order shows in the result: pitch turns forward down, and yaw leaves a vertical vector
  // alone. Yaw first would put forward on +X, the pitch axis, where the pitch could not move it.
  Quat q = EulerDegrees(Vec3(90, 90, 0));  // pitch down, then yaw right
  EXPECT_TRUE(Near(q * kForward, Vec3(0, -1, 0)));
  EXPECT_TRUE(Near(q * kUp, Vec3(1, 0, 0)));
  // Roll lifts right to straight up, and the yaw then leaves it there; with the yaw first it would
  // end at -Z.
  Quat r = EulerDegrees(Vec3(0, 90, 90));  // roll, then yaw
  EXPECT_TRUE(Near(r * kRight, Vec3(0, 1, 0)));
  EXPECT_TRUE(Near(r * kForward, Vec3(1, 0, 0)));
}

struct EulerCase {
  Vec3 in;
  Vec3 out;                  // the angles read back, each in [0, 360)
  float tolerance = 2e-3f;  // degrees; near a pitch of 90 a float rotation holds yaw and roll loosely
};

void PrintTo(const EulerCase& c, std::ostream* os) { *os << fmt::format("({}, {}, {})", c.in.x, c.in.y, c.in.z); }

class CoreEulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(CoreEulerRoundTrip, ReadsBackTheAnglesOfTheSameRotation) {
  const Quat q = EulerDegrees(GetParam().in);
  const Vec3 back = ToEulerDegrees(q);
  // Compares rotations, not angles, since different angles can stand for the same turn.
  EXPECT_TRUE(SameTurn(EulerDegrees(back), q, 1e-6f));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(back[i], 0.0f);
    EXPECT_LT(back[i], 360.0f);
    // Negative zero passes the check for at least 0, so its sign is tested by itself.
    EXPECT_FALSE(std::signbit(back[i])) << "no negative zero";
  }
  // The distance is taken on the raw numbers with no wrapping, so 359.999 read back for 0 would
  // fail.
  EXPECT_TRUE(Near(back, GetParam().out, GetParam().tolerance));
}

// Angles come back wrapped, -45 as 315 and 400 as 40. A pitch of 180 reads back as a yaw and a
// roll of 180, the same rotation with the pitch at 0. The last case guards the upper limit: 360
// minus 0.000001 rounds to 360 as a float, outside the range.
INSTANTIATE_TEST_SUITE_P(
    Angles, CoreEulerRoundTrip,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-45, -30, -60}, {315, 330, 300}}, EulerCase{{0, 180, 0}, {0, 180, 0}},
                      EulerCase{{359, 1, 180}, {359, 1, 180}}, EulerCase{{45, 400, 0}, {45, 40, 0}},
                      EulerCase{{89.5f, 30, 20}, {89.5f, 30, 20}}, EulerCase{{-89.9f, 200, 45}, {270.1f, 200, 45}, 1e-2f},
                      EulerCase{{89.99f, 10, 5}, {89.99f, 10, 5}, 0.1f}, EulerCase{{90, 30, 0}, {90, 30, 0}},
                      EulerCase{{270, 45, 0}, {270, 45, 0}}, EulerCase{{180, 0, 0}, {0, 180, 180}},
                      EulerCase{{0, 0, -0.000001f}, {0, 0, 0}}));

TEST(CoreMath, EulerAnglesOfAPitchOfNinetyFoldRollIntoYaw) {
  // With the pitch at 90, yaw and roll turn about the same vertical line in opposite senses, so a
  // yaw of 30 and a roll of 20 amount to a yaw of 10 with no roll.
  const Vec3 back = ToEulerDegrees(EulerDegrees(Vec3(90, 30, 20)));
  EXPECT_TRUE(SameTurn(EulerDegrees(back), EulerDegrees(Vec3(90, 30, 20)), 1e-6f));
  EXPECT_NEAR(back.z, 0.0f, 1e-3f);
}

TEST(CoreMath, SlerpClampsItsFractionAndTakesTheShortWay) {
  const Quat a = EulerDegrees(Vec3(0, 10, 0));
  const Quat b = EulerDegrees(Vec3(0, 350, 0));
  // The angles 10 and 350 are 20 degrees apart across 0, so the middle is 0; the long way round
  // would give 180.
  EXPECT_TRUE(SameTurn(Slerp(a, b, 0.5f), IdentityQuat())) << "through 0, not through 180";
  EXPECT_TRUE(SameTurn(Slerp(a, b, -3.0f), a));
  EXPECT_TRUE(SameTurn(Slerp(a, b, 7.0f), b));
  // The dot of these two is -1, the case where a plain interpolation would divide by a sine close
  // to zero.
  EXPECT_TRUE(SameTurn(Slerp(a, -a, 0.5f), a)) << "q and -q are one rotation";
  EXPECT_TRUE(SameTurn(Slerp(IdentityQuat(), EulerDegrees(Vec3(0, 90, 0)), 0.25f), EulerDegrees(Vec3(0, 22.5f, 0))));
  EXPECT_NEAR(glm::length(Slerp(a, b, 0.3f)), 1.0f, 1e-6f);
}

TEST(CoreMath, LookRotationOfDegenerateVectorsStaysFinite) {
  EXPECT_TRUE(SameTurn(LookRotation(Vec3(0)), IdentityQuat()));
  // Too short to give a direction, so it is treated like the zero vector.
  EXPECT_TRUE(SameTurn(LookRotation(Vec3(1e-12f, 0, 0)), IdentityQuat()));
  struct Degenerate {
    Vec3 direction;
    Vec3 up;
  };
  // In these cases up is zero or lies along the direction, so their cross product cannot give a
  // right axis and another has to be found.
  for (const Degenerate& d : {Degenerate{{3, 0, 0}, {0, 0, 0}}, Degenerate{{0, 2, 0}, kUp},
                              Degenerate{{0, -2, 0}, kUp}, Degenerate{{0, 0, 4}, {0, 0, 1}}}) {
    const Quat q = LookRotation(d.direction, d.up);
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
    // Only the forward axis is checked; the roll is left open, since up does not fix it here.
    EXPECT_TRUE(Near(q * kForward, glm::normalize(d.direction)));
  }
  // The direction need not have unit length.
  EXPECT_TRUE(SameTurn(LookRotation(Vec3(0, 0, 5)), IdentityQuat()));
  EXPECT_TRUE(SameTurn(LookRotation(Vec3(5, 0, 0)), EulerDegrees(Vec3(0, 90, 0))));
  // An axis without length means no turn at all, whatever the angle.
  EXPECT_TRUE(SameTurn(AngleAxis(45, Vec3(0)), IdentityQuat()));
}

}  // namespace
}  // namespace rl::coretest
