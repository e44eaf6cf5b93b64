// The navigation-mesh soldier and the alerted soldier, frame by frame: the alert delay, patrol
// and arrival, the shot timer's cadence, reloads, death and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EnemyFixture.h"

namespace rl::test {
namespace {

using Nav = EnemyAINavMesh;
using Alert = EnemyAINavMeshAlert1;

const std::vector<Vec3> kTriangle = {{0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 0.0f}};

class SoldierTest : public EnemyTest {};

TEST_F(SoldierTest, WithWaitForWalkItPatrolsUntilTheDelayFallsBelowOneAndRunsInThatFrame) {
  // dt 0.25 is exact in binary: a drawn 5 is alerted in frame 17 (5 - 17 × 0.25 = 0.75), a 6 in 21.
  std::set<int32_t> drawn;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    world->random().Seed(seed);
    SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, kTriangle, {-20, 0, 0}, [](Nav& s) { s.waitForWalk = true; });
    auto* s = rig.root->GetComponent<Nav>();
    Frames(1, 0.25f);
    ASSERT_TRUE(s->randomTimeForAlert == 5 || s->randomTimeForAlert == 6) << s->randomTimeForAlert;
    drawn.insert(s->randomTimeForAlert);
    const int alertFrame = s->randomTimeForAlert == 5 ? 17 : 21;
    for (int frame = 2; frame < alertFrame; ++frame) {
      Frames(1, 0.25f);
      ASSERT_EQ(s->alertInt, 0) << "frame " << frame;
    }
    EXPECT_TRUE(rig.animation->IsPlaying("@-walk_03"));
    const Vec3 before = rig.root->transform().position();
    Frames(1, 0.25f);
    EXPECT_EQ(s->alertInt, 1);
    EXPECT_EQ(s->hideseekInt, 1);
    // It ran in the alert frame: toward the firing position, with the walking bias still, then 1.5.
    EXPECT_FLOAT_EQ(s->currentWaypointDistance, glm::distance(before, Vec3(-20, 0, 0)));
    EXPECT_FLOAT_EQ(s->accelerate, 1.5f);
    EXPECT_TRUE(rig.animation->IsPlaying("@-run_03"));
    world->Destroy(rig.root);
    Frames(1, 0.25f);
  }
  EXPECT_EQ(drawn, (std::set<int32_t>{5, 6}));
}

TEST_F(SoldierTest, WithoutWaitForWalkAZeroDelayAlertsInTheFirstFrameAndAnArrivalMakesNoMove) {
  // 0.2 from its firing position: the first frame is the arrival, with no move and no new clip.
  SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, kTriangle, {0.2f, 0, 0});
  auto* s = rig.root->GetComponent<Nav>();
  Frames(1, 0.02f);
  EXPECT_EQ(s->alertInt, 1);
  EXPECT_EQ(s->hideseekInt, 2);
  EXPECT_EQ(rig.root->transform().position(), Vec3(0, 0, 0));
  EXPECT_FALSE(rig.animation->isPlaying());
  Frames(1, 0.02f);
  EXPECT_TRUE(rig.animation->IsPlaying("@-firing_01_standing"));
  EXPECT_FLOAT_EQ(rig.animation->State("@-firing_01_standing")->speed, 0.9f);
}

// Firing time (seconds since the first firing frame) of each shot during `seconds` of play.
std::vector<float> ShotTimes(EnemyTest& t, SoldierRig& rig, float dt, float seconds, std::vector<bool>* flashInReload) {
  auto* s = rig.root->GetComponent<Nav>();
  std::vector<float> shots;
  float firingTime = 0.0f;
  const size_t before = t.source.Count("Bullet");
  size_t seen = before;
  for (int i = 0; i * dt < seconds; ++i) {
    const bool firing = s->hideseekInt == 2;
    const bool reloading = s->hideseekInt == 3;
    t.world->RunFrame(dt);
    if (firing) firingTime += dt;
    if (t.source.Count("Bullet") > seen) {
      seen = t.source.Count("Bullet");
      EXPECT_TRUE(firing) << "a shot outside a firing frame";
      EXPECT_TRUE(rig.flash->activeSelf());
      shots.push_back(firingTime);
    }
    if (flashInReload && reloading) flashInReload->push_back(rig.flash->activeSelf());
  }
  return shots;
}

TEST_F(SoldierTest, TheFirstShotComesAbout141SecondsIntoFiringThenOneAbout08SecondsApart) {
  for (float dt : {0.02f, 1.0f / 60.0f, 0.01f}) {
    SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, kTriangle, {0, 0, 0});
    Frames(1, dt);  // the arrival frame
    std::vector<bool> flashInReload;
    const size_t plays = sound->playCount("FireSound");
    std::vector<float> shots = ShotTimes(*this, rig, dt, 20.0f, &flashInReload);
    ASSERT_GE(shots.size(), 10u) << dt;
    EXPECT_NEAR(shots[0], 1.41f, dt + 1e-3f) << dt;
    for (size_t i = 1; i < shots.size(); ++i)
      EXPECT_NEAR(shots[i] - shots[i - 1], 0.8f, dt + 1e-3f) << dt << " shot " << i;
    // Every shot plays the fire sound once.
    EXPECT_EQ(sound->playCount("FireSound") - plays, shots.size()) << dt;
    for (bool shown : flashInReload) EXPECT_FALSE(shown) << "the standard soldier hides its flash in reload frames";
    world->Destroy(rig.root);
    Frames(1, dt);
  }
}

TEST_F(SoldierTest, TheShotTimerFiresOnlyInsideItsWindowAndResetsBelowZero) {
  struct Case {
    float timer;
    int32_t latch;
    float dt;
    bool shot;
    float timerAfter;
    int32_t latchAfter;
  };
  const Case cases[] = {
      {0.10f, 1, 0.05f, true, 0.05f, 2},   // into the window
      {0.05f, 2, 0.02f, false, 0.03f, 2},  // the window has fired already
      {0.10f, 1, 0.15f, false, 0.8f, 1},   // a frame that jumps over the window fires nothing
      {0.20f, 1, 0.11f, false, 0.09f, 1},  // 0.09 is not inside
      {0.05f, 2, 0.05f, false, 0.0f, 2},   // 0 is not inside, and not below 0 either
      {0.01f, 2, 0.02f, false, 0.8f, 1},   // below 0: reset for the next window
  };
  for (const Case& c : cases) {
    SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, kTriangle, {0, 0, 0});
    auto* s = rig.root->GetComponent<Nav>();
    Frames(1, 0.02f);  // arrival
    ASSERT_EQ(s->hideseekInt, 2);
    s->totaltime = c.timer;
    s->totaltimeInt = c.latch;
    const size_t before = source.Count("Bullet");
    Frames(1, c.dt);
    EXPECT_EQ(source.Count("Bullet") - before, c.shot ? 1u : 0u) << c.timer << " - " << c.dt;
    EXPECT_NEAR(s->totaltime, c.timerAfter, 1e-5f) << c.timer << " - " << c.dt;
    EXPECT_EQ(s->totaltimeInt, c.latchAfter) << c.timer << " - " << c.dt;
    EXPECT_EQ(rig.flash->activeSelf(), c.shot);
    world->Destroy(rig.root);
    Frames(1, 0.02f);
  }
}

TEST_F(SoldierTest, ThePhaseEndingFramesStillFireOrReload) {
  SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, kTriangle, {0, 0, 0});
  auto* s = rig.root->GetComponent<Nav>();
  Frames(1, 0.02f);
  // The frame in which the firing countdown expires still aims and steps the shot timer.
  s->timeForFiring = 0.05f;
  s->totaltime = 0.12f;
  const size_t before = source.Count("Bullet");
  Frames(1, 0.1f);
  EXPECT_EQ(s->hideseekInt, 3);
  EXPECT_FLOAT_EQ(s->timeForFiring, 4.0f);
  EXPECT_EQ(source.Count("Bullet"), before + 1);
  // Reloading for 2.5 s; the timer keeps its value; the expiring frame still reloads.
  const float timer = s->totaltime;
  s->timeForHiding = 0.05f;
  Frames(1, 0.1f);
  EXPECT_EQ(s->hideseekInt, 2);
  EXPECT_FLOAT_EQ(s->timeForHiding, 2.5f);
  EXPECT_FLOAT_EQ(s->totaltime, timer);
  EXPECT_FALSE(rig.flash->activeSelf());
  EXPECT_TRUE(rig.animation->IsPlaying("@-reload_rifle"));
}

TEST_F(SoldierTest, ADeadSoldierIsRemovedFourSecondsAfterItsFirstDeadFrameHoweverOftenItIsHit) {
  SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, kTriangle, {0, 0, 0});
  auto* s = rig.root->GetComponent<Nav>();
  Frames(1, 0.25f);
  s->totaltime = 0.1f;
  Frames(1, 0.05f);  // a shot: the flash shows
  ASSERT_TRUE(rig.flash->activeSelf());
  s->isDead = 1;
  Ref<GameObject> soldier = rig.root;
  Frames(1, 0.25f);  // the first dead frame: removal due 4.0 s from its time
  EXPECT_TRUE(rig.animation->IsPlaying("@-death_03"));
  for (int i = 0; i < 14; ++i) {
    ++s->isDead;  // later hits raise the counter; the removal stays where it was
    Frames(1, 0.25f);
    ASSERT_TRUE(soldier) << "removed early, frame " << i;
  }
  EXPECT_TRUE(rig.flash->activeSelf()) << "killed while its flash showed, it keeps it";
  Frames(1, 0.25f);  // 15 × 0.25 = 3.75 s
  EXPECT_TRUE(soldier);
  Frames(1, 0.25f);  // 4.0 s
  EXPECT_FALSE(soldier);
}

TEST_F(SoldierTest, PatrolIndicesCycleFromARandomStartAndMovedWaypointsAreFollowedAtOnce) {
  // Five points: a first index of 3 or 4 is walked to once, then 0, 1, 2, 0, ...
  const std::vector<Vec3> five = {{0, 0, 3}, {3, 0, 3}, {3, 0, 0}, {-3, 0, 0}, {-3, 0, -3}};
  std::set<int32_t> firsts;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    world->random().Seed(seed);
    SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, five, {50, 0, 50}, [](Nav& s) { s.randomTime = 1000.0f; });
    auto* s = rig.root->GetComponent<Nav>();
    firsts.insert(s->currentWayPoint);
    std::vector<int32_t> order{s->currentWayPoint};
    for (int i = 0; i < 4000 && order.size() < 6; ++i) {
      Frames(1, 0.02f);
      if (s->currentWayPoint != order.back()) order.push_back(s->currentWayPoint);
    }
    ASSERT_EQ(order.size(), 6u) << "seed " << seed;
    for (size_t i = 1; i < order.size(); ++i)
      EXPECT_EQ(order[i], order[i - 1] >= 2 ? 0 : order[i - 1] + 1) << "seed " << seed << " step " << i;
    world->Destroy(rig.root);
    Frames(1, 0.02f);
  }
  EXPECT_TRUE(firsts.count(3) || firsts.count(4));

  // A waypoint moved while the soldier walks to it: the course changes in that same frame.
  SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, kTriangle, {50, 0, 50}, [](Nav& s) { s.randomTime = 1000.0f; });
  auto* s = rig.root->GetComponent<Nav>();
  Frames(30, 0.02f);
  GameObject* target = rig.waypoints[static_cast<size_t>(s->currentWayPoint)];
  target->transform().SetPosition({-40, 0, 0});
  const Vec3 before = rig.root->transform().position();
  Frames(1, 0.02f);
  EXPECT_FLOAT_EQ(s->currentWaypointDistance, glm::distance(before, Vec3(-40, 0, 0)));
}

TEST_F(SoldierTest, ASoldierFacingAwayBacksUpWhileItTurns) {
  // Its point straight behind it: the first step moves it backwards (toward the point behind
  // it) by about 0.5 × dt.
  SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, {{0, 0, -10}, {0, 0, -10}, {0, 0, -10}}, {50, 0, 50},
                                    [](Nav& s) { s.randomTime = 1000.0f; });
  rig.root->transform().SetRotation(AngleAxis(1.0f, kUp));  // not exactly away: the turn has a side
  Frames(1, 0.02f);
  const float z = rig.root->transform().position().z;
  EXPECT_LT(z, 0.0f);
  EXPECT_NEAR(z, -0.5f * 0.02f, 0.001f);
  EXPECT_GT(rig.root->transform().forward().z, 0.9f) << "still facing away after one step";
}

TEST_F(SoldierTest, TheAlertedSoldierAlwaysDrawsItsDelayRunsAtFourAndKeepsItsFlashThroughReload) {
  std::set<int32_t> drawn;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    world->random().Seed(seed);
    SoldierRig rig = MakeSoldier<Alert>({0, 0, 0}, kTriangle, {0, 0, 100}, [](Alert& s) { s.randomTime = 0.0f; });
    auto* s = rig.root->GetComponent<Alert>();
    Frames(1, 0.25f);
    drawn.insert(s->randomTimeForAlert);
    EXPECT_EQ(s->alertInt, 0) << "a scene value of randomTime is replaced";
    Frames(s->randomTimeForAlert == 5 ? 16 : 20, 0.25f);
    ASSERT_EQ(s->alertInt, 1);
    // Facing its firing position (it turned during the run's first frames): 1 + 3.0 units/s.
    Frames(20, 0.05f);
    const Vec3 from = rig.root->transform().position();
    Frames(1, 0.05f);
    EXPECT_NEAR(glm::distance(rig.root->transform().position(), from) / 0.05f, 4.0f, 0.01f);
    EXPECT_FLOAT_EQ(s->accelerate, 3.0f);
    world->Destroy(rig.root);
    Frames(1, 0.05f);
  }
  EXPECT_EQ(drawn, (std::set<int32_t>{5, 6}));

  SoldierRig rig = MakeSoldier<Alert>({0, 0, 0}, kTriangle, {0, 0, 0});
  auto* s = rig.root->GetComponent<Alert>();
  s->randomTime = 0.0f;
  Frames(1, 0.02f);  // start: drawn again
  s->randomTime = 0.0f;
  s->alertInt = 1;
  s->hideseekInt = 2;
  s->totaltime = 0.1f;
  s->timeForFiring = 0.03f;
  Frames(1, 0.05f);  // a shot in the frame the firing phase ends
  ASSERT_EQ(s->hideseekInt, 3);
  ASSERT_TRUE(rig.flash->activeSelf());
  Frames(10, 0.1f);
  EXPECT_EQ(s->hideseekInt, 3);
  EXPECT_TRUE(rig.flash->activeSelf()) << "reload frames leave the alerted soldier's flash shown";
}

TEST_F(SoldierTest, ShortListsAreSkippedStepsWithOneErrorLine) {
  // As a script or code could leave them: two patrol points, no firing position.
  SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, {{0, 0, 5}, {5, 0, 5}}, {0, 0, 0}, [](Nav& s) { s.randomTime = 2.0f; });
  auto* s = rig.root->GetComponent<Nav>();
  s->FiringPositionWayPoint.clear();
  s->currentWayPoint = 2;
  Frames(400, 0.02f);
  EXPECT_EQ(s->alertInt, 1);
  EXPECT_EQ(s->hideseekInt, 1) << "it never reaches a firing position it does not have";
  std::vector<std::string> errors = ErrorLines();
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "\"Soldier\": waypoints has no entry 2 (it has 2); the patrol step is skipped",
                        "\"Soldier\": FiringPositionWayPoint has no entry 0; the run to the firing position is skipped",
                    }));
}

TEST_F(SoldierTest, ABulletTemplateThatCannotBeMadeIsOneErrorLineAndThenLeftEmpty) {
  SoldierRig rig = MakeSoldier<Nav>({0, 0, 0}, kTriangle, {0, 0, 0});
  auto* s = rig.root->GetComponent<Nav>();
  s->bullet = "NoSuchBullet";
  Frames(1, 0.02f);
  for (int i = 0; i < 300; ++i) Frames(1, 0.02f);  // several shots
  EXPECT_EQ(s->bullet, "");
  std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_TRUE(errors[0].starts_with("template \"NoSuchBullet\" not found in ")) << errors[0];
  EXPECT_GT(sound->playCount("FireSound"), 1u) << "it still fires, flash and sound";
}

}  // namespace
}  // namespace rl::test
