// The autopilot on a small range (fixtures/AutopilotRange.json): a player with the look control
// and a rifle of three rounds, an enemy behind and to the right, a sign with a hit receiver
// straight ahead (never an enemy), a block to hide behind, and an enemy out of sight behind a
// wall. It plays through the headless runner like any other input.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/headless/HeadlessRunner.h"
#include "game/flow/SmoothMouseLook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Physics.h"
#include "platform/weaponkit/Autopilot.h"
#include "platform/weaponkit/DamageManager.h"
#include "platform/weaponkit/HitReceiver.h"
#include "platform/weaponkit/Rifle.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

constexpr float kDt = 0.02f;

class PilotedRun final : public Frontend {
 public:
  explicit PilotedRun(Autopilot pilot) : pilot_(std::move(pilot)) {}
  std::optional<float> BeginFrame(World&) override { return kDt; }
  void SampleInput(World& world) override {
    if (before) before(world);
    pilot_.SampleInput(world);
  }
  void EndFrame(World& world) override {
    if (after) after(world);
  }
  Autopilot& pilot() { return pilot_; }
  std::function<void(World&)> before, after;

 private:
  Autopilot pilot_;
};

int Play(PilotedRun& run, int64_t frames) {
  RunOptions o;
  o.sceneFile = std::filesystem::path(RIDGELINE_TEST_DATA) / "fixtures" / "AutopilotRange.json";
  o.frames = frames;
  o.assets = RIDGELINE_ASSETS;
  std::ostringstream out, err;
  int status = RunWithFrontend(o, run, "run", out, err);
  EXPECT_EQ(err.str(), "");
  return status;
}

template <class T>
T* On(World& world, const char* path) {
  GameObject* o = world.FindPath(path);
  return o ? o->GetComponent<T>() : nullptr;
}

float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * 57.29578f; }

// A pilot that holds its fire and senses its health from `health`.
Autopilot HoldingFire(const int32_t& health) {
  Autopilot::Senses senses;
  senses.health = [&health](World&) { return std::optional<int32_t>(health); };
  Autopilot::Settings settings;
  settings.holdFire = true;
  return Autopilot(senses, settings);
}

// A hit at frame 50 that leaves `health` at `left`.
std::function<void(World&)> HitAtFrame50(int32_t& health, int32_t left) {
  return [&health, left](World& world) {
    if (world.time().frameCount == 50) health = left;
  };
}

TEST(AutopilotTest, TurnsThroughTheLookAxesKillsTheEnemyReloadsAndSparesTheSign) {
  PilotedRun run{Autopilot()};
  int32_t enemyHp = 0, shots = 0, hits = 0, signHits = -1;
  float lookYaw = 0.0f, viewYaw = 0.0f, lookTotal = 0.0f;
  int frameKilled = -1;
  run.after = [&](World& world) {
    enemyHp = On<DamageManager>(world, "Enemy1")->hp;
    Rifle* rifle = On<Rifle>(world, "Player/Camera");
    shots = rifle->shotsFired;
    hits = rifle->hitsLanded;
    signHits = On<HitReceiver>(world, "Sign")->hitCount;
    SmoothMouseLook* look = On<SmoothMouseLook>(world, "Player/Camera");
    lookYaw = look->rotAverageX;
    lookTotal = look->rotationX;
    viewYaw = YawOf(world.FindPath("Player/Camera")->transform().forward());
    if (enemyHp <= 0 && frameKilled < 0) frameKilled = static_cast<int>(world.time().frameCount);
  };
  ASSERT_EQ(Play(run, 400), kRunOk);
  // Four hits of 25 through a magazine of three: it reloaded, and every shot struck the enemy.
  EXPECT_LE(enemyHp, 0);
  EXPECT_EQ(hits, 4);
  EXPECT_EQ(shots, 4);
  EXPECT_EQ(signHits, 0);
  // The view was turned by the look control alone, from the motion it was given: the enemy at
  // (8, -6) lies about 127 degrees to the right.
  EXPECT_NEAR(lookYaw, 126.9f, 3.0f);
  EXPECT_NEAR(lookTotal, lookYaw, 0.5f);
  EXPECT_NEAR(viewYaw, lookYaw, 0.5f);
  EXPECT_GT(frameKilled, 0);
}

TEST(AutopilotTest, WalksToWhereAHiddenEnemyCanBeSeenAndKillsIt) {
  PilotedRun run{Autopilot()};
  bool sawHiddenFirst = false;
  int32_t hp = 0, shots = 0;
  Vec3 start{0.0f}, end{0.0f};
  run.before = [&](World& world) {
    if (world.time().frameCount != 1) return;
    world.FindPath("Enemy1")->SetActive(false);
    world.FindPath("Hidden")->SetActive(true);
    start = world.FindPath("Player")->transform().position();
  };
  run.after = [&](World& world) {
    GameObject* hidden = world.FindPath("Hidden");
    hp = hidden->GetComponent<DamageManager>()->hp;
    shots = On<Rifle>(world, "Player/Camera")->shotsFired;
    end = world.FindPath("Player")->transform().position();
    if (world.time().frameCount == 2) sawHiddenFirst = run.pilot().mode() == Autopilot::Mode::Seek;
  };
  ASSERT_EQ(Play(run, 1500), kRunOk);
  EXPECT_TRUE(sawHiddenFirst);  // nothing in view at first: it went looking
  EXPECT_LE(hp, 0);
  EXPECT_EQ(shots, 1);
  EXPECT_GT(glm::length(end - start), 5.0f);
}

TEST(AutopilotTest, TakesCoverWhenHurtOutOfTheEnemysSight) {
  int32_t health = 100;
  PilotedRun run{HoldingFire(health)};
  bool hiddenInCover = false, coverSeen = false;
  std::string blocker;
  run.before = HitAtFrame50(health, 60);  // a hit that sends it to cover
  Vec3 last{0.0f};
  run.after = [&](World& world) {
    Vec3 here = world.FindPath("Player")->transform().position();
    const bool standing = glm::length(here - last) < 1e-4f;
    last = here;
    if (run.pilot().mode() != Autopilot::Mode::Cover) return;
    coverSeen = true;
    if (!standing) return;  // on the way
    // Standing in cover: the enemy's line of sight to the eyes ends on the block.
    Vec3 eye = world.FindPath("Player/Camera")->transform().position();
    Vec3 enemyEye = world.FindPath("Enemy1")->transform().position() + Vec3(0.0f, 1.5f, 0.0f);
    RaycastHit hit;
    RaycastOptions options;
    options.ignoreTree = world.FindPath("Enemy1");
    bool blocked = physics::Raycast(world, enemyEye, eye - enemyEye, glm::length(eye - enemyEye) - 0.5f, hit, options);
    blocker = blocked ? hit.gameObject->name() : "nothing";
    hiddenInCover = hiddenInCover || blocked;
  };
  ASSERT_EQ(Play(run, 250), kRunOk);
  EXPECT_TRUE(coverSeen);
  EXPECT_TRUE(hiddenInCover);
  EXPECT_EQ(blocker, "CoverBlock");
}

TEST(AutopilotTest, NotHurtEnoughOrNeverFiringItHoldsItsGround) {
  int32_t health = 100;
  PilotedRun run{HoldingFire(health)};
  int32_t shots = -1;
  bool covered = false;
  run.before = HitAtFrame50(health, 90);  // a scratch, above the cover threshold
  run.after = [&](World& world) {
    shots = On<Rifle>(world, "Player/Camera")->shotsFired;
    covered = covered || run.pilot().mode() == Autopilot::Mode::Cover;
  };
  ASSERT_EQ(Play(run, 250), kRunOk);
  EXPECT_EQ(shots, 0);
  EXPECT_FALSE(covered);
}

}  // namespace
}  // namespace rl
