// Every enemy timer, move and delayed removal counts scaled game time: with the time scale at 0
// (a paused game) nothing advances, and a removal comes its full delay of game time after it was
// requested, however long the pause in between.
#include <gtest/gtest.h>

#include <functional>

#include "EnemyFixture.h"
#include "game/tanks/TankFireManager.h"
#include "game/tanks/TankScript.h"

namespace rl::test {
namespace {

// Puts a table of scenes through one pause-and-resume check. Each case's make function builds a
// soldier, tank or projectile, brings it to the state of interest and hands back a Subject. The
// loop takes a snapshot of that state, runs 100 frames at time scale 0 and demands the same
// numbers again. After play resumes, a case with a removal delay is timed in game seconds, and one
// without must change within two frames. The cases share one world, so what one changes in it must
// be undone before the next.
const std::vector<Vec3> kTriangle = {{0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 0.0f}};
constexpr float kDt = 0.05f;

// What a case hands back: the object it watches, the state that must stand still while paused,
// and the removal delay it has just requested (or is about to, in its next frame); 0 for none.
struct Subject {
  // Turns null once the object is removed; the test loop relies on this to notice the removal.
  Ref<GameObject> object;
  // The functions hold plain pointers into the object, so they may be called only while it lives.
  // The dead-soldier and destroyed-tank cases return an empty vector, which leaves the object's
  // survival and its removal time as their checks.
  std::function<std::vector<float>()> state;
  float removal = 0.0f;
};

class PausedClockTest : public EnemyTest {
 public:
  // The scripts sit on the "Tank" child, not on the placed unit. Null if there is no such child:
  // the driving case passes that on to the loop's ASSERT_TRUE, while the gun and destroyed-tank
  // cases use the pointer directly.
  static GameObject* TankOf(GameObject* unit) {
    Transform* t = unit->transform().Find("Tank");
    return t ? &t->gameObject() : nullptr;
  }
  // Includes the rotation, so that turning on the spot while paused is caught as well as moving.
  static std::vector<float> Where(const GameObject& o) {
    const Vec3 p = o.transform().position();
    const Quat q = o.transform().rotation();
    return {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
  }
};

struct Case {
  const char* name;
  std::function<Subject(PausedClockTest&)> make;
};

TEST_F(PausedClockTest, NothingAdvancesWhilePausedAndRemovalsCountGameTime) {
  const Case cases[] = {
      {"patrol and alert countdown",
       [](PausedClockTest& t) {
         // Five frames take 0.25 s off the 3.0, so the countdown is still running, and the soldier
         // still patrolling, when the pause begins.
         SoldierRig rig = t.MakeSoldier<EnemyAINavMesh>({0, 0, 0}, kTriangle, {-20, 0, 0},
                                                        [](EnemyAINavMesh& s) { s.randomTime = 3.0f; });
         t.Frames(5, kDt);
         auto* s = rig.root->GetComponent<EnemyAINavMesh>();
         GameObject* root = rig.root;
         return Subject{root, [&t, s, root] {
                          std::vector<float> v = t.Where(*root);
                          v.push_back(s->randomTime);
                          v.push_back(static_cast<float>(s->alertInt));
                          return v;
                        }};
       }},
      {"running to the firing position",
       [](PausedClockTest& t) {
         SoldierRig rig = t.MakeSoldier<EnemyAINavMeshAlert1>({0, 0, 0}, kTriangle, {0, 0, 30});
         auto* s = rig.root->GetComponent<EnemyAINavMeshAlert1>();
         t.Frames(1, kDt);
         // Must follow the first frame: this soldier draws its delay at start and would overwrite
         // a value set earlier.
         s->randomTime = 0.0f;  // alerted in the next frame
         t.Frames(3, kDt);
         GameObject* root = rig.root;
         return Subject{root, [&t, s, root] {
                          std::vector<float> v = t.Where(*root);
                          v.push_back(static_cast<float>(s->hideseekInt));
                          return v;
                        }};
       }},
      {"firing phase and shot timer",
       [](PausedClockTest& t) {
         SoldierRig rig = t.MakeSoldier<EnemyAINavMesh>({0, 0, 0}, kTriangle, {0, 0, 0});
         auto* s = rig.root->GetComponent<EnemyAINavMesh>();
         t.Frames(3, kDt);     // arrived, firing
         // 0.1 less one step of 0.05 is 0.05, inside the firing window, so a timer that ran during
         // the pause would also show up as an extra bullet.
         s->totaltime = 0.1f;  // a shot would leave in the next frame of play
         return Subject{rig.root, [&t, s] {
                          return std::vector<float>{s->timeForFiring, s->totaltime, static_cast<float>(s->hideseekInt),
                                                    static_cast<float>(t.source.Count("Bullet"))};
                        }};
       }},
      {"reload phase",
       [](PausedClockTest& t) {
         SoldierRig rig = t.MakeSoldier<EnemyAINavMesh>({0, 0, 0}, kTriangle, {0, 0, 0});
         auto* s = rig.root->GetComponent<EnemyAINavMesh>();
         t.Frames(3, kDt);
         // Less than one step, so the first of the two frames ends the firing phase and the second
         // already counts timeForHiding down.
         s->timeForFiring = 0.01f;  // the firing phase ends in the next frame
         t.Frames(2, kDt);
         return Subject{rig.root, [s] {
                          return std::vector<float>{s->timeForHiding, static_cast<float>(s->hideseekInt)};
                        }};
       }},
      {"dead soldier, removed 4.0 s later",
       [](PausedClockTest& t) {
         SoldierRig rig = t.MakeSoldier<EnemyAINavMesh>({0, 0, 0}, kTriangle, {0, 0, 0});
         t.Frames(3, kDt);
         // The first dead frame is therefore a paused one. Game time stands still at `requested`,
         // so the 4.0 s still count from there.
         rig.root->GetComponent<EnemyAINavMesh>()->isDead = 1;
         return Subject{rig.root, [] { return std::vector<float>{}; }, 4.0f};
       }},
      {"patrolling soldier walking",
       [](PausedClockTest& t) {
         SoldierRig rig = t.MakeSoldier<Patrolling>({0, 0, 0}, kTriangle, {});
         t.Frames(5, kDt);
         GameObject* root = rig.root;
         return Subject{root, [&t, root] { return t.Where(*root); }};
       }},
      {"dead patrolling soldier, removed 3.0 s later",
       [](PausedClockTest& t) {
         SoldierRig rig = t.MakeSoldier<Patrolling>({0, 0, 0}, kTriangle, {});
         t.Frames(3, kDt);
         // A living patrolling soldier has 1 here, set at its start, so 2 is the first dead value
         // and has to be written after the start.
         rig.root->GetComponent<Patrolling>()->isDead = 2;
         return Subject{rig.root, [] { return std::vector<float>{}; }, 3.0f};
       }},
      {"tank driving",
       [](PausedClockTest& t) {
         GameObject* tank = t.TankOf(t.Place("Tank", {0.0f, 0.0f, 30.0f}));
         t.Frames(3, kDt);
         return Subject{tank, [&t, tank] { return t.Where(*tank); }};
       }},
      {"tank gun armed",
       [](PausedClockTest& t) {
         GameObject* unit = t.Place("Tank", {0.0f, 0.0f, 30.0f});
         GameObject* tank = t.TankOf(unit);
         // With the firing point on the tank itself there is no drive to wait for.
         unit->transform().Find("FiringPoint")->SetPosition(tank->transform().position());
         t.Frames(3, kDt);  // armed in its first frame, first shell made
         auto* gun = tank->GetComponent<TankFireManager>();
         gun->totalTime = 0.01f;  // the next cycle, with its shell, starts in the next frame of play
         return Subject{tank, [&t, gun] {
                          return std::vector<float>{gun->totalTime, static_cast<float>(gun->timerInt),
                                                    static_cast<float>(t.source.Count("TankBullet"))};
                        }};
       }},
      {"destroyed tank, removed 0.2 s later",
       [](PausedClockTest& t) {
         GameObject* tank = t.TankOf(t.Place("Tank", {0.0f, 0.0f, 30.0f}));
         t.Frames(3, kDt);
         tank->GetComponent<TankScript>()->isDead = 6;
         return Subject{tank, [] { return std::vector<float>{}; }, 0.2f};
       }},
      {"soldier's bullet, removed 4.0 s after it starts",
       [](PausedClockTest& t) {
         // No frame runs before the pause, so the bullet starts in a paused frame and its delay
         // counts from the same game time as `requested`.
         GameObject* bullet = t.Place("Bullet", {0.0f, 2.0f, 20.0f}, LookRotation({0, 1, 0}, kForward));
         return Subject{bullet, [&t, bullet] { return t.Where(*bullet); }, 4.0f};
       }},
      {"tank shell, removed 5.0 s after it starts",
       [](PausedClockTest& t) {
         t.player->SetActive(false);  // nothing to home on: it climbs straight up
         GameObject* shell = t.Place("TankBullet", {0.0f, 3.0f, 40.0f}, LookRotation({0, 1, 0}, kForward));
         return Subject{shell, [&t, shell] { return t.Where(*shell); }, 5.0f};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->SetTimeScale(1.0f);
    Subject s = c.make(*this);
    ASSERT_TRUE(s.object);
    const double requested = world->time().time;
    const std::vector<float> before = s.state();
    world->SetTimeScale(0.0f);
    // 100 steps of 0.05 are 5 s, as long as the longest delay in the table, so a removal that
    // counted unscaled time would come during the pause.
    Frames(100, kDt);
    const std::vector<float> after = s.state();
    ASSERT_EQ(after.size(), before.size());
    // Exact equality is intended: a step of zero game time must leave every float as it was,
    // without rounding drift.
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(after[i], before[i]) << "entry " << i << " changed while paused";
    ASSERT_TRUE(s.object) << "removed while paused";
    EXPECT_EQ(world->time().time, requested);
    world->SetTimeScale(1.0f);
    if (s.removal > 0.0f) {
      while (s.object && world->time().time < requested + 10.0) Frames(1, kDt);
      EXPECT_FALSE(s.object);
      // The tolerance is far below one step of 0.05, so a removal one frame early or late fails.
      EXPECT_NEAR(world->time().time - requested, s.removal, 1e-3) << "game seconds from the request";
    } else {
      Frames(2, kDt);
      // Compares whole vectors, so one changed entry is enough.
      EXPECT_NE(s.state(), before) << "does not go on once play resumes";
      world->Destroy(s.object.get());
      Frames(1, kDt);
    }
    // The shell case switches the player off; a case placed after it would otherwise run without
    // one.
    player->SetActive(true);
  }
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace rl::test
