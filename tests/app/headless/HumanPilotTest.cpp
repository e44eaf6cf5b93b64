// The human-like pilot on the autopilot's range (fixtures/AutopilotRange.json): a player with the
// look control and a rifle of three rounds, an enemy behind and to the right (outside the view at
// the start), a sign ahead, a block, and an enemy out of sight behind a long wall. Each test holds
// the pilot to one of a person's limits, measured from outside: the look control's accumulated
// angles (what the hand gave), the enemies' positions and lines of sight as the world has them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "app/headless/HeadlessRunner.h"
#include "game/flow/SmoothMouseLook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Physics.h"
#include "platform/weaponkit/DamageManager.h"
#include "platform/weaponkit/HumanPilot.h"
#include "platform/weaponkit/Rifle.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

constexpr float kDt = 0.02f;

class HumanRun final : public Frontend {
 public:
  explicit HumanRun(HumanPilot::Settings settings = {}) : pilot_(HumanPilot::Senses{}, settings) {}
  std::optional<float> BeginFrame(World&) override { return kDt; }
  void SampleInput(World& world) override {
    if (before) before(world);
    pilot_.SampleInput(world);
  }
  void EndFrame(World& world) override {
    if (after) after(world);
  }
  HumanPilot& pilot() { return pilot_; }
  std::function<void(World&)> before, after;

 private:
  HumanPilot pilot_;
};

int Play(HumanRun& run, int64_t frames) {
  RunOptions o;
  o.sceneFile = std::filesystem::path(RIDGELINE_TEST_DATA) / "fixtures" / "AutopilotRange.json";
  o.frames = frames;
  o.assets = RIDGELINE_ASSETS;
  std::ostringstream out, err;
  int status = RunWithFrontend(o, run, "run", out, err);
  EXPECT_EQ(err.str(), "");
  return status;
}

float Degrees(float radians) { return radians * 57.29578f; }

float AngleBetween(Vec3 a, Vec3 b) {
  return Degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// Whether `enemy`'s centre lies inside the view's picture (60 degrees high, 16:9) with nothing
// between, as the world has it.
bool InSight(World& world, const char* enemy) {
  const Transform& view = world.FindPath("Player/Camera")->transform();
  GameObject* target = world.FindPath(enemy);
  Vec3 to = target->transform().position() - view.position();
  float z = glm::dot(to, view.forward());
  const float tanV = std::tan(30.0f / 57.29578f), tanH = tanV * 16.0f / 9.0f;
  if (z <= 0.1f || std::abs(glm::dot(to, view.right())) > tanH * z || std::abs(glm::dot(to, view.up())) > tanV * z)
    return false;
  RaycastHit hit;
  RaycastOptions options;
  options.ignoreTree = world.FindPath("Player");
  return physics::Raycast(world, view.position(), to, glm::length(to) + 0.5f, hit, options) && hit.gameObject == target;
}

TEST(HumanPilotTest, TurnsNoFasterThanAFlickAndStillFindsAndKillsTheEnemyBehindIt) {
  HumanRun run;
  float fastest = 0.0f;
  int tooFast = 0;
  std::optional<glm::vec2> last;
  int32_t enemyHp = 100;
  run.after = [&](World& world) {
    SmoothMouseLook* look = world.FindPath("Player/Camera")->GetComponent<SmoothMouseLook>();
    glm::vec2 now(look->rotationX, look->rotationY);  // the sum of what the hand gave, degrees
    if (last) {
      float speed = glm::length(now - *last) / kDt;
      fastest = std::max(fastest, speed);
      tooFast += speed > human::kFlickPeak + 0.01f;
    }
    last = now;
    enemyHp = world.FindPath("Enemy1")->GetComponent<DamageManager>()->hp;
  };
  ASSERT_EQ(Play(run, 1500), kRunOk);
  EXPECT_EQ(tooFast, 0);
  EXPECT_GT(fastest, 0.6f * human::kFlickPeak);  // it did flick
  EXPECT_LE(enemyHp, 0);
}

TEST(HumanPilotTest, KnowsOfAnEnemyOnlyOnceItHasBeenInViewAndForgetsItAfterAFewSeconds) {
  HumanRun run;
  int64_t firstInSight = -1, firstKnown = -1, hiddenAt = -1, forgottenAt = -1;
  bool knewUnseen = false;
  run.before = [&](World& world) {
    // Once known for a second, the enemy goes out of the world's sight (still there, inactive).
    if (firstKnown > 0 && hiddenAt < 0 && world.time().frameCount >= firstKnown + 50) {
      world.FindPath("Enemy1")->SetActive(false);
      hiddenAt = world.time().frameCount;
    }
  };
  run.after = [&](World& world) {
    const int64_t frame = world.time().frameCount;
    GameObject* enemy = world.FindPath("Enemy1");
    if (hiddenAt < 0 && firstInSight < 0 && InSight(world, "Enemy1")) firstInSight = frame;
    const bool known = run.pilot().remembers(*enemy);
    if (known && firstKnown < 0) {
      firstKnown = frame;
      knewUnseen = firstInSight < 0 || firstInSight > frame;
    }
    if (hiddenAt > 0 && !known && forgottenAt < 0) forgottenAt = frame;
  };
  ASSERT_EQ(Play(run, 1000), kRunOk);
  ASSERT_GT(firstKnown, 1);  // outside the view at the start: not known at once
  EXPECT_FALSE(knewUnseen);  // known only from a frame in which it was in sight
  ASSERT_GT(forgottenAt, 0);
  const float remembered = static_cast<float>(forgottenAt - hiddenAt) * kDt;
  EXPECT_NEAR(remembered, human::kMemorySeconds, 2.0f * kDt);
}

TEST(HumanPilotTest, NeitherTurnsNorFiresBeforeItsReactionTime) {
  HumanRun run;
  int64_t firstKnown = -1, firstAimed = -1, firstShot = -1;
  float turnedDuringReaction = 0.0f;
  float yawAtSight = 0.0f;
  run.after = [&](World& world) {
    const int64_t frame = world.time().frameCount;
    SmoothMouseLook* look = world.FindPath("Player/Camera")->GetComponent<SmoothMouseLook>();
    if (firstKnown < 0 && run.pilot().remembers(*world.FindPath("Enemy1"))) {
      firstKnown = frame;
      yawAtSight = look->rotationX;
    }
    if (firstKnown > 0 && firstAimed < 0) {
      if (run.pilot().target()) firstAimed = frame;
      else turnedDuringReaction = std::max(turnedDuringReaction, std::abs(look->rotationX - yawAtSight));
    }
    if (firstShot < 0 && world.FindPath("Player/Camera")->GetComponent<Rifle>()->shotsFired > 0) firstShot = frame;
  };
  ASSERT_EQ(Play(run, 800), kRunOk);
  ASSERT_GT(firstKnown, 0);
  ASSERT_GT(firstAimed, 0);
  const float reaction = static_cast<float>(firstAimed - firstKnown) * kDt;
  EXPECT_GE(reaction, human::kReactionMin - kDt);
  EXPECT_LE(reaction, human::kReactionMax + kDt);
  EXPECT_LT(turnedDuringReaction, 0.5f);  // the hand waits (the exploring sweep stops too)
  ASSERT_GT(firstShot, 0);
  EXPECT_GT(firstShot, firstAimed);
}

TEST(HumanPilotTest, NeverAimsAtOrFiresOnAnEnemyBehindAWall) {
  HumanRun run;
  bool knownUnseen = false, everInSight = false;
  int32_t shotsBeforeSight = 0;
  run.before = [&](World& world) {
    if (world.time().frameCount != 1) return;
    world.FindPath("Enemy1")->SetActive(false);
    world.FindPath("Hidden")->SetActive(true);
  };
  run.after = [&](World& world) {
    GameObject* hidden = world.FindPath("Hidden");
    if (!hidden || !hidden->activeInHierarchy()) return;
    everInSight = everInSight || InSight(world, "Hidden");
    if (!everInSight) {
      knownUnseen = knownUnseen || run.pilot().remembers(*hidden) || run.pilot().target() == hidden;
      shotsBeforeSight = world.FindPath("Player/Camera")->GetComponent<Rifle>()->shotsFired;
    }
  };
  ASSERT_EQ(Play(run, 600), kRunOk);
  EXPECT_FALSE(knownUnseen);
  EXPECT_EQ(shotsBeforeSight, 0);
}

TEST(HumanPilotTest, EachShotCarriesAnAimErrorOfAboutHalfADegreeToADegree) {
  HumanRun run;
  std::vector<float> errors;
  int32_t shots = 0;
  run.before = [&](World& world) {
    // An enemy that cannot die, straight ahead at 12 units, so the shots go on.
    if (world.time().frameCount != 1) return;
    GameObject* enemy = world.FindPath("Enemy1");
    enemy->transform().SetPosition(Vec3(2.0f, 0.9f, 12.0f));
    enemy->GetComponent<DamageManager>()->hp = 1000000;
    world.FindPath("Sign")->SetActive(false);
  };
  run.after = [&](World& world) {
    Rifle* rifle = world.FindPath("Player/Camera")->GetComponent<Rifle>();
    if (rifle->shotsFired == shots) return;
    shots = rifle->shotsFired;
    const Transform& view = world.FindPath("Player/Camera")->transform();
    errors.push_back(AngleBetween(view.forward(), world.FindPath("Enemy1")->transform().position() - view.position()));
  };
  ASSERT_EQ(Play(run, 1500), kRunOk);
  ASSERT_GE(errors.size(), 20u);
  float sum = 0.0f, smallest = 1e9f, largest = 0.0f;
  for (float e : errors) {
    sum += e;
    smallest = std::min(smallest, e);
    largest = std::max(largest, e);
  }
  const float mean = sum / static_cast<float>(errors.size());
  // Two axes of a normal error with a spread of 0.5 to 1 degree: a mean off-angle of about 0.6
  // to 1.3 degrees, never all the same, never wild.
  EXPECT_GT(mean, 0.4f);
  EXPECT_LT(mean, 1.6f);
  EXPECT_GT(largest - smallest, 0.3f);
  EXPECT_LT(largest, 4.0f);
}

}  // namespace
}  // namespace rl
