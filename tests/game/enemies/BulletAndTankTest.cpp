// Bullets and shells in flight through the physics system, and the tank from its drive to its
// destruction.
#include <gtest/gtest.h>

#include <set>

#include "EnemyFixture.h"
#include "game/tanks/TankFireManager.h"
#include "game/tanks/TankFireScript.h"
#include "game/tanks/TankScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/weaponkit/HitReceiver.h"

namespace rl::test {
namespace {

// From `from` toward `to`, as the soldiers' muzzles point.
Quat Toward(Vec3 from, Vec3 to) { return LookRotation(to - from, kUp); }

// Places targets and tanks on the fixture's world. Tests reach a tank either with real projectiles
// and rays through physics, or with HitHull, which skips the ray.
class BulletAndTankTest : public EnemyTest {
 protected:
  // The size is set before EndBuild, so the collider already has it when the wall wakes.
  // `position` is the wall's middle: a size of 4 in y at y = 1 spans -1 to 3.
  GameObject* Wall(Vec3 position, Vec3 size) {
    world->BeginBuild();
    GameObject* wall = world->CreateObject("Wall");
    wall->transform().SetPosition(position);
    wall->AddComponent<BoxCollider>()->size = size;
    world->EndBuild();
    return wall;
  }
  // The tank of a placed "Tank" unit.
  static GameObject* TankOf(GameObject* unit) {
    // A null unit or a missing child both give null, so this also serves to check that a tank has
    // been removed from its unit.
    Transform* t = unit ? unit->transform().Find("Tank") : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  // Hands DeliverHit a hit filled in by hand, so no aim or frame is needed and several hits can
  // land between two frames. Returns DeliverHit's own result, which the tests expect to be 1 for a
  // hit that counted.
  int HitHull(GameObject& tank) {
    RaycastHit hit;
    hit.gameObject = &tank;
    hit.collider = tank.GetComponent<Collider>();
    hit.point = tank.transform().position();
    Shot shot;
    shot.shooter = player;
    shot.damage = 25;
    return DeliverHit(hit, shot);
  }
};

// Forty seeded rounds, each from full health with one bullet flown level from 12 units away. The
// seed makes a failing round repeatable, and the assertions print it.
TEST_F(BulletAndTankTest, ABulletTakesTwoToFiveHealthNeverOneOrSix) {
  std::set<int32_t> losses;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    world->random().Seed(seed);
    gameMaster->totalHealthBarLength = 100;
    const Vec3 muzzle{0.0f, 1.4f, 12.0f};
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> bullet = Place("Bullet", muzzle, Toward(muzzle, {0.0f, 1.4f, 0.0f}));
    ASSERT_TRUE(bullet);
    Frames(30, 1.0f / 60.0f);
    EXPECT_FALSE(bullet) << "removed at its first collision";
    const int32_t loss = 100 - Health();
    EXPECT_GE(loss, 2) << seed;
    EXPECT_LE(loss, 5) << seed;
    losses.insert(loss);
  }
  // Comparing the whole set also fails when the range is too narrow: each of the four losses must
  // turn up at least once in the forty rounds.
  EXPECT_EQ(losses, (std::set<int32_t>{2, 3, 4, 5}));
}

// Each hit finds the GameMaster there is at that moment: the one made after the first was
// destroyed, none while the object bears another name.
TEST_F(BulletAndTankTest, EachHitFindsTheGameMasterThereIsAtThatMoment) {
  const Vec3 muzzle{0.0f, 1.4f, 12.0f};
  // gtest's ASSERT macros need a function returning void, and a failed one here leaves the lambda,
  // not the test.
  auto hitPlayer = [&] {
    Ref<GameObject> bullet = Place("Bullet", muzzle, Toward(muzzle, {0.0f, 1.4f, 0.0f}));
    ASSERT_TRUE(bullet);
    Frames(30, 1.0f / 60.0f);
    ASSERT_FALSE(bullet);
  };
  gameMaster->totalHealthBarLength = 100;
  hitPlayer();
  ASSERT_LT(Health(), 100);

  world->Destroy(&gameMaster->gameObject());
  // The frame completes the removal, so the old object is gone before another takes the same name.
  Frames(1, 1.0f / 60.0f);
  world->BeginBuild();
  GameObject* holder = world->CreateObject("GameMaster");
  // Health() reads through this fixture pointer, so it must move to the new component; the old one
  // went with its object.
  gameMaster = holder->AddComponent<GameMaster>();
  world->EndBuild();
  gameMaster->totalHealthBarLength = 100;
  hitPlayer();
  EXPECT_LT(Health(), 100) << "the new GameMaster lost the health";
  // One bullet costs at most 5, so 95 is the floor; a lower value would mean the hit was counted
  // more than once.
  EXPECT_GE(Health(), 95);

  const int32_t before = Health();
  // The object and its component stay alive; only the name changes, which shows that the lookup
  // goes by name.
  holder->SetName("Resting");
  hitPlayer();
  EXPECT_EQ(Health(), before) << "nothing is named \"GameMaster\"";
  // The fixture's ErrorLines drops only lines that begin with "GameMaster on", so this one, which
  // names it later, is kept.
  EXPECT_EQ(ErrorLines(),
            (std::vector<std::string>{
                "a hit on the player found no GameMaster on an object named \"GameMaster\"; no health lost"}));
  holder->SetName("GameMaster");
  hitPlayer();
  EXPECT_LT(Health(), before);
}

TEST_F(BulletAndTankTest, ABulletVanishesOnAWallOrAfterFourSeconds) {
  // The wall stands at z = 6, halfway between the muzzle and the player, and covers the flight
  // height of 1.4. Untouched health then shows that the bullet stopped there.
  Wall({0.0f, 1.0f, 6.0f}, {10.0f, 4.0f, 0.2f});
  const Vec3 muzzle{0.0f, 1.4f, 12.0f};
  Ref<GameObject> blocked = Place("Bullet", muzzle, Toward(muzzle, {0.0f, 1.4f, 0.0f}));
  Frames(30, 1.0f / 60.0f);
  EXPECT_FALSE(blocked);
  EXPECT_EQ(Health(), 100);
  // Into the open sky: 4.0 s after it starts.
  Ref<GameObject> lost = Place("Bullet", {0.0f, 2.0f, 20.0f}, Toward({0, 2, 20}, {0, 100, 20}));
  Frames(1, 0.05f);  // starts: removal due 4.0 s later
  // Read after the starting frame, because the lifetime counts from the start and not from Place.
  // The loop's ten-second limit ends the test even if the bullet is never removed.
  const double start = world->time().time;
  while (lost && world->time().time < start + 10.0) Frames(1, 0.05f);
  // At 0.05 s a frame this is 80 frames; the tolerance only takes up rounding in the summed time.
  EXPECT_NEAR(world->time().time - start, 4.0, 1e-3);
  EXPECT_EQ(Health(), 100);
}

TEST_F(BulletAndTankTest, FiveHullHitsScoreFiveAndDestroyTheTankWithOneExplosionAndOneWreck) {
  GameObject* unit = Place("Tank", {0.0f, 0.0f, 30.0f});
  GameObject* tank = TankOf(unit);
  ASSERT_TRUE(tank);
  // The wreck hangs under FiringPoint, not under Tank, so removing the tank leaves it in the
  // world.
  Transform* wreckAt = unit->transform().Find("FiringPoint/Wreck");
  ASSERT_TRUE(wreckAt);
  Transform* fireAt = tank->transform().Find("Fire");
  ASSERT_TRUE(fireAt);
  auto* script = tank->GetComponent<TankScript>();
  Frames(1, 0.1f);
  // isDead is a counter, not a flag: 1 for an unhurt tank, one more for each hit, 6 after the
  // fifth.
  EXPECT_EQ(script->isDead, 1);
  for (int hit = 1; hit <= 5; ++hit) {
    EXPECT_EQ(HitHull(*tank), 1);
    EXPECT_EQ(script->isDead, 1 + hit);
    // The hit only raises the counter; the tank's script needs a frame to act on it. The frame
    // after the fifth hit is therefore the one in which the tank is destroyed.
    Frames(1, 0.1f);
    EXPECT_EQ(fireAt->gameObject().activeSelf(), hit >= 2) << "burning from the second hit (counter 3)";
  }
  EXPECT_EQ(Score(), 5);
  EXPECT_TRUE(wreckAt->gameObject().activeSelf());
  Ref<GameObject> alive = tank;
  Frames(1, 0.1f);
  EXPECT_TRUE(alive);
  Frames(1, 0.1f);  // 0.2 s after the first destroyed frame
  EXPECT_FALSE(alive);
  // The tank lives on for further frames after it is destroyed, so this also checks that the
  // explosion is not made again in each of them.
  EXPECT_EQ(source.Count("Explosion"), 1u);
  EXPECT_TRUE(wreckAt->gameObject().activeInHierarchy()) << "the wreck lies outside the tank's tree";
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(BulletAndTankTest, ATankDestroyedOnItsWayLeavesItsWreckWhereItWasDestroyedNotAtItsFiringPosition) {
  GameObject* unit = Place("Tank", {4.0f, 0.0f, 30.0f}, AngleAxis(40.0f, kUp));
  GameObject* tank = TankOf(unit);
  ASSERT_TRUE(tank);
  Transform* wreck = unit->transform().Find("FiringPoint/Wreck");
  ASSERT_TRUE(wreck);
  // Taken before any driving, while the wreck still lies at the firing position; the last distance
  // check needs it to prove that the wreck was moved.
  const Vec3 laidOut = wreck->position();
  Frames(40, 0.05f);  // two seconds of driving: about four of its ten units
  auto* script = tank->GetComponent<TankScript>();
  ASSERT_FALSE(script->isFiring) << "still on its way";
  for (int hit = 0; hit < 5; ++hit) HitHull(*tank);
  // The pose is taken before the frame that destroys the tank. At 2 units/s a 0.05 s frame would
  // move it 0.1, far over the 1e-3 allowed below, so it must not drive in that frame.
  const Vec3 diedAt = tank->transform().position();
  const Quat facing = tank->transform().rotation();
  Frames(1, 0.05f);
  ASSERT_TRUE(wreck->gameObject().activeInHierarchy());
  EXPECT_LT(glm::distance(wreck->position(), diedAt), 1e-3f);
  // A quaternion and its negative are the same turn, hence the absolute value. 0.9999 allows a
  // difference of about 1.6 degrees.
  EXPECT_GT(std::fabs(glm::dot(wreck->rotation(), facing)), 0.9999f) << "turned as the tank was";
  // Some six of the ten units were still to go, so 3 leaves a wide margin.
  EXPECT_GT(glm::distance(wreck->position(), laidOut), 3.0f);
  Frames(10, 0.05f);  // the tank is gone; its wreck stays where it burned
  EXPECT_FALSE(TankOf(unit));
  EXPECT_LT(glm::distance(wreck->position(), diedAt), 1e-3f);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(BulletAndTankTest, TheTankDrivesToItsFirstWaypointStopsWithinOneAndFiresEveryThreeSeconds) {
  GameObject* unit = Place("Tank", {0.0f, 0.0f, 30.0f});
  GameObject* tank = TankOf(unit);
  ASSERT_TRUE(tank);
  auto* script = tank->GetComponent<TankScript>();
  Transform* point = unit->transform().Find("FiringPoint");
  // Five units straight ahead: the tank needs no turn and has a little over four units to drive
  // before it is within 1.0, about twenty frames at 0.2 each.
  point->SetPosition(tank->transform().position() + Vec3(0.0f, 0.0f, 5.0f));
  // Facing its point: 2 units/s until it is within 1.0.
  std::vector<int64_t> shells;
  size_t seen = source.Count("TankBullet");
  // Runs one frame and notes its number if the count of shells made has grown. Frame numbers are
  // whole, so the gaps between shells can be compared without summed rounding.
  auto frame = [&] {
    Frames(1, 0.1f);
    if (source.Count("TankBullet") > seen) {
      seen = source.Count("TankBullet");
      shells.push_back(world->time().frameCount);
    }
  };
  frame();
  EXPECT_NEAR(glm::distance(tank->transform().position(), Vec3(0, 0, 30)), 0.2f, 1e-3f);
  EXPECT_TRUE(shells.empty());
  int frames = 1;
  // The limit of 100 frames turns a tank that never arrives into a failed assertion instead of an
  // endless loop.
  while (!script->isFiring && frames < 100) {
    frame();
    ++frames;
  }
  ASSERT_TRUE(script->isFiring);
  EXPECT_LT(script->currentWaypointDistance, 1.0f);
  // The gun reads the flag in the arrival frame: the first shell leaves at once.
  EXPECT_EQ(shells, std::vector<int64_t>{world->time().frameCount});
  const Vec3 parked = tank->transform().position();
  // 9.5 s holds at least two more shells even at the longest gap, since 2 × 3.2 = 6.4; with the
  // one fired on arrival that makes the three asserted below.
  for (int i = 0; i < 95; ++i) frame();
  EXPECT_EQ(tank->transform().position(), parked);
  ASSERT_GE(shells.size(), 3u);
  for (size_t i = 1; i < shells.size(); ++i) {
    const double apart = static_cast<double>(shells[i] - shells[i - 1]) * 0.1;
    EXPECT_GE(apart, 3.0 - 1e-6);
    // Two frames over three seconds are allowed, as the gun can only fire on a frame.
    EXPECT_LE(apart, 3.2 + 1e-6);
  }
}

TEST_F(BulletAndTankTest, AFrameOfOneSecondRightAfterAGunResetSkipsThatShell) {
  GameObject* unit = Place("Tank", {0.0f, 0.0f, 30.0f});
  GameObject* tank = TankOf(unit);
  auto* script = tank->GetComponent<TankScript>();
  auto* gun = tank->GetComponent<TankFireManager>();
  Frames(1, 0.1f);
  // Arrival and the gun's state are set by hand, after a first frame has let the components start,
  // so the next frame's length alone decides the outcome.
  script->isFiring = true;
  gun->totalTime = 3.0f;
  gun->timerInt = 1;
  const size_t before = source.Count("TankBullet");
  Frames(1, 1.0f);  // 3.0 - 1.0 = 2.0: not inside (2, 3)
  EXPECT_EQ(source.Count("TankBullet"), before);
  // 2.0 - 0.5 = 1.5 lies further below the window, so the shell is dropped and not merely late. A
  // 0.1 s frame after the reset would have given 2.9, inside it.
  Frames(1, 0.5f);
  EXPECT_EQ(source.Count("TankBullet"), before);
}

TEST_F(BulletAndTankTest, AShellTakesTenToFourteenAndExplodesAtTheStruckObjectsPosition) {
  std::set<int32_t> losses;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    world->random().Seed(seed);
    gameMaster->totalHealthBarLength = 100;
    // Marks where this round's records begin; the shell itself is the first of them, so the search
    // below looks only for explosions of this round.
    const size_t made = source.made.size();
    const Vec3 muzzle{3.0f, 1.5f, 15.0f};
    Ref<GameObject> shell = Place("TankBullet", muzzle, Toward(muzzle, {0.0f, 1.0f, 0.0f}));
    Frames(40, 1.0f / 60.0f);
    EXPECT_FALSE(shell);
    const int32_t loss = 100 - Health();
    EXPECT_GE(loss, 10) << seed;
    EXPECT_LE(loss, 14) << seed;
    losses.insert(loss);
    // One explosion, at the player's own position (not the contact point).
    std::vector<RecordingSource::Made> explosions;
    for (size_t i = made; i < source.made.size(); ++i)
      if (source.made[i].name == "Explosion") explosions.push_back(source.made[i]);
    ASSERT_EQ(explosions.size(), 1u) << seed;
    EXPECT_EQ(explosions[0].position, player->transform().position());
  }
  EXPECT_EQ(losses, (std::set<int32_t>{10, 11, 12, 13, 14}));

  // Striking the ground: the explosion at the ground object's position, no damage.
  gameMaster->totalHealthBarLength = 100;
  // The ground's top is at y = 0 and its middle at (0, -0.5, 40), while the shell lands near (2,
  // 0, 42). The two points differ, so the position check can tell them apart.
  GameObject* ground = Wall({0.0f, -0.5f, 40.0f}, {20.0f, 1.0f, 20.0f});
  player->SetActive(false);  // nothing to home on: it flies straight down onto the ground
  const size_t made = source.made.size();
  Place("TankBullet", {2.0f, 3.0f, 42.0f}, Toward({2, 3, 42}, {2, 0, 42}));
  Frames(30, 1.0f / 60.0f);
  // Exactly two new records: the shell and one explosion.
  ASSERT_EQ(source.made.size(), made + 2);
  EXPECT_EQ(source.made.back().name, "Explosion");
  EXPECT_EQ(source.made.back().position, ground->transform().position());
  EXPECT_EQ(Health(), 100);
}

TEST_F(BulletAndTankTest, AShellHomesOnTheObjectNamedPlayerWhileOnlyTheTagPlayerTakesDamage) {
  // The tagged player renamed, and a decoy named "Player" without the tag off to its side.
  player->SetName("Hero");
  // The decoy spans x = 1 to 5, so a shell flying straight along x = 0 would miss it. Striking it
  // proves the turn.
  GameObject* decoy = Wall({3.0f, 1.0f, 8.0f}, {4.0f, 4.0f, 1.0f});
  decoy->SetName("Player");
  const Vec3 muzzle{0.0f, 1.0f, 20.0f};
  const size_t made = source.made.size();
  Ref<GameObject> shell = Place("TankBullet", muzzle, Toward(muzzle, {0.0f, 1.0f, 0.0f}));  // aimed at the hero
  Frames(60, 1.0f / 60.0f);
  EXPECT_FALSE(shell);
  ASSERT_EQ(source.made.size(), made + 2);
  EXPECT_EQ(source.made.back().name, "Explosion");
  EXPECT_EQ(source.made.back().position, decoy->transform().position()) << "it turned onto the named object";
  EXPECT_EQ(Health(), 100) << "the decoy has no \"Player\" tag";

  // With nothing named "Player" it flies straight on; what it strikes there carries the tag.
  world->Destroy(decoy);
  Frames(1, 1.0f / 60.0f);
  shell = Place("TankBullet", muzzle, Toward(muzzle, {0.0f, 1.0f, 0.0f}));
  Frames(60, 1.0f / 60.0f);
  EXPECT_FALSE(shell);
  // Health was still 100 after the decoy was struck, so the whole loss comes from this second
  // shell.
  EXPECT_GE(100 - Health(), 10);
  EXPECT_LE(100 - Health(), 14);
  EXPECT_EQ(source.made.back().position, player->transform().position());
}

TEST_F(BulletAndTankTest, AShellThatReachesNothingVanishesAfterFiveSecondsWithoutAnExplosion) {
  player->SetActive(false);  // nothing named "Player" to home on: it flies straight up
  const size_t made = source.made.size();
  Ref<GameObject> shell = Place("TankBullet", {0.0f, 3.0f, 40.0f}, Toward({0, 3, 40}, {0, 100, 40}));
  Frames(1, 0.05f);  // starts: removal due 5.0 s later
  const double start = world->time().time;
  while (shell && world->time().time < start + 10.0) Frames(1, 0.05f);
  EXPECT_NEAR(world->time().time - start, 5.0, 1e-3);
  // The one new record is the shell.
  EXPECT_EQ(source.made.size(), made + 1) << "no explosion";
}

TEST_F(BulletAndTankTest, ATankStartingWithinOneOfItsFirstPointArmsAtOnceAndIgnoresItsOtherPoints) {
  GameObject* unit = Place("Tank", {0.0f, 0.0f, 30.0f});
  GameObject* tank = TankOf(unit);
  auto* script = tank->GetComponent<TankScript>();
  Transform* point = unit->transform().Find("FiringPoint");
  // Half a unit off on two axes is about 0.71 away, inside the limit of 1.0 from the first frame.
  point->SetPosition(tank->transform().position() + Vec3(0.5f, 0.0f, 0.5f));
  world->BeginBuild();
  GameObject* far = world->CreateObject("FarPoint");
  far->transform().SetPosition({0.0f, 0.0f, 90.0f});
  world->EndBuild();
  script->waypoints.push_back(far);  // a second entry: never driven to
  const Vec3 start = tank->transform().position();
  const size_t shells = source.Count("TankBullet");
  Frames(1, 0.1f);
  EXPECT_TRUE(script->isFiring);
  EXPECT_EQ(tank->transform().position(), start) << "no move in the arming frame";
  EXPECT_EQ(source.Count("TankBullet"), shells + 1) << "its first shell leaves in that frame";
  Frames(50, 0.1f);
  // Five seconds would be enough to drive ten units toward the far point, so an unchanged index
  // and position show that it is ignored.
  EXPECT_EQ(script->currentWayPoint, 0);
  EXPECT_EQ(tank->transform().position(), start);
}

// A rifle's ray from `from` at the hull's middle, as the weapon kit traces it.
bool ShotAt(World& world, Vec3 from, GameObject& tank, RaycastHit& hit) {
  const Collider* hull = tank.GetComponent<Collider>();
  // The collider's centre is an offset in the tank's own axes, so it is turned with the tank
  // before being added to its position.
  const Vec3 centre = tank.transform().position() + tank.transform().rotation() * hull->Size().center;
  return physics::Raycast(world, from, centre - from, 100.0f, hit);
}

TEST_F(BulletAndTankTest, AShotInTheTanksLastFifthOfASecondStrikesItsHullNotTheWreckAndCounts) {
  GameObject* unit = Place("Tank", {0.0f, 0.0f, 30.0f});
  GameObject* tank = TankOf(unit);
  ASSERT_TRUE(tank);
  Transform* wreck = unit->transform().Find("FiringPoint/Wreck");
  auto* script = tank->GetComponent<TankScript>();
  Frames(1, 0.05f);
  for (int hit = 0; hit < 5; ++hit) HitHull(*tank);
  // All five hits came before this frame, which starts the 0.2 s that the tank still stands in the
  // same place as its wreck.
  Frames(1, 0.05f);  // destroyed: the wreck is shown where the tank stands
  ASSERT_TRUE(wreck->gameObject().activeInHierarchy());
  Ref<GameObject> alive = tank;
  ASSERT_TRUE(alive);
  const Vec3 from = tank->transform().position() + Vec3(0.0f, 1.0f, -12.0f);
  RaycastHit hit;
  ASSERT_TRUE(ShotAt(*world, from, *tank, hit));
  // Tank and wreck overlap here, so without the wreck's collider being off the ray could meet
  // either one.
  EXPECT_EQ(hit.gameObject, tank) << "struck " << (hit.gameObject ? hit.gameObject->path() : "nothing");
  Shot shot;
  shot.shooter = player;
  shot.damage = 25;
  EXPECT_EQ(DeliverHit(hit, shot), 1);
  EXPECT_EQ(Score(), 6) << "as on any tank";
  // 1 at the start plus six hits; the counter and the score go on rising after the tank is
  // destroyed.
  EXPECT_EQ(script->isDead, 7);
  Frames(4, 0.05f);  // the tank is removed; the wreck takes shots from now on
  EXPECT_FALSE(alive);
  // One more frame after the removal gives the wreck's collider time to be switched on again.
  Frames(1, 0.05f);
  const Collider* plain = wreck->gameObject().GetComponentInChildren<Collider>();
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->enabled()) << "on again once the tank is gone";
  const Vec3 at =
      plain->gameObject().transform().position() + plain->gameObject().transform().rotation() * plain->Size().center;
  RaycastHit later;
  ASSERT_TRUE(physics::Raycast(*world, from, at - from, 100.0f, later));
  ASSERT_TRUE(later.gameObject);
  EXPECT_TRUE(later.gameObject->transform().IsChildOf(*wreck) || &later.gameObject->transform() == wreck)
      << later.gameObject->path();
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(BulletAndTankTest, ATemplateThatCannotBeMadeLeavesItsFieldEmptyWithOneLine) {
  struct Case {
    const char* withheld;
    const char* expectLine;
  };
  // Each template withheld alone: only its field is empty, and one line names owner and field.
  const Case cases[] = {
      {"Bullet", "template \"Bullet\" cannot be made; bullet is left empty"},
      {"HumanRagdoll", "template \"HumanRagdoll\" cannot be made; deadRagdoll is left empty"},
      {"Explosion", "template \"Explosion\" cannot be made; explosionPrefab is left empty"},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withheld);
    const std::string w = c.withheld;
    // The log is kept across rounds, so it is emptied to leave only this round's lines.
    log.lines.clear();
    source.withheld = {c.withheld};
    SoldierRig rig = MakeSoldier<EnemyAINavMesh>({0, 0, 0}, {{0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {0, 0, 8});
    auto* soldier = rig.root->GetComponent<EnemyAINavMesh>();
    GameObject* tank = TankOf(Place("Tank", {10.0f, 0.0f, 30.0f}));
    ASSERT_TRUE(tank);
    // Placed high and far from the rest, so that it strikes nothing in the one frame before its
    // field is read.
    Ref<GameObject> shell = Place("TankBullet", {-20.0f, 30.0f, 60.0f});
    ASSERT_TRUE(shell);
    Frames(1, 0.02f);
    auto* script = tank->GetComponent<TankScript>();
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->GetComponent<TankFireScript>()->explosionPrefab, w == "Explosion" ? "" : "Explosion");
    EXPECT_EQ(soldier->bullet, w == "Bullet" ? "" : "Bullet");
    EXPECT_EQ(soldier->deadRagdoll, w == "HumanRagdoll" ? "" : "HumanRagdoll");
    EXPECT_EQ(script->explosionPrefab, w == "Explosion" ? "" : "Explosion");
    std::vector<std::string> errors = ErrorLines();
    if (!c.expectLine) {
      EXPECT_EQ(errors, std::vector<std::string>{});
    } else {
      // One line for each owner of the withheld template (the tank and the shell share "Explosion").
      ASSERT_FALSE(errors.empty());
      // A substring search, as each line also names its owner. The recording source's own
      // "withheld" line would not match, so this also fails if anything still tries to make the
      // template.
      for (const std::string& line : errors) EXPECT_NE(line.find(c.expectLine), std::string::npos) << line;
    }
    world->Destroy(rig.root);
    world->Destroy(tank);
    if (shell) world->Destroy(shell.get());
    // Completes the removals before the next round builds its own objects.
    Frames(1, 0.02f);
  }
}

}  // namespace
}  // namespace rl::test
