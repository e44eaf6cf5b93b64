// The HUD reads the frame's world: a rise of the score is a counted hit, an enemy whose death
// counter turned is a kill, a drop of health flashes the side the nearest enemy shot came from,
// and the end screens get the level's figures.
#include "app/desktop/Hud.h"

#include <gtest/gtest.h>

#include "game/enemies/BulletScript.h"
#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/Patrolling.h"
#include "game/flow/FunctionScript.h"
#include "game/flow/GameMaster.h"
#include "game/tanks/TankScript.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Platform.h"
#include "platform/weaponkit/Rifle.h"

namespace rl {
namespace {

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformParts parts;
    parts.store = PlatformPart<PrefsStore>::Lent(prefs);
    Platform::Attach(world, std::move(parts));
    master = world.CreateObject("GameMaster")->AddComponent<GameMaster>();
    panel = world.CreateObject("Canvas")->AddComponent<FunctionScript>();
    GameObject* player = world.CreateObject("Player");
    player->SetTag("Player");
    rifle = player->AddComponent<Rifle>();  // the player faces +Z, +X on its right
    GameObject* s = world.CreateObject("Soldier");
    s->SetTag("Enemy");
    s->transform().SetPosition({0, 0, 30});
    soldier = s->AddComponent<EnemyAINavMesh>();
    GameObject* p = world.CreateObject("Patroller");
    p->SetTag("Enemy");
    p->transform().SetPosition({-20, 0, 5});
    patroller = p->AddComponent<Patrolling>();
    GameObject* t = world.CreateObject("Tank");
    t->SetTag("Enemy");
    t->transform().SetPosition({0, 0, -40});
    tank = t->AddComponent<TankScript>();
  }
  void Score(int32_t add) { prefs.SetInt("Score", prefs.GetInt("Score") + add); }

  CaptureLogSink log;
  ScopedLogSink sink{&log};
  MemoryPrefs prefs{{{"Score", 40}}};
  World world;
  GameMaster* master = nullptr;
  FunctionScript* panel = nullptr;
  Rifle* rifle = nullptr;
  EnemyAINavMesh* soldier = nullptr;
  Patrolling* patroller = nullptr;
  TankScript* tank = nullptr;
  Hud hud;
};

TEST_F(HudTest, CountedHitsAndKillsGetTheirMarkers) {
  hud.Observe(world, 0.02f);
  ASSERT_TRUE(hud.inLevel());
  EXPECT_EQ(hud.hitMarker(), 0.0f);
  // A hit that killed no one: the hit marker alone.
  Score(1);
  ++tank->isDead;  // 2: still intact
  hud.Observe(world, 0.02f);
  EXPECT_GT(hud.hitMarker(), 0.0f);
  EXPECT_EQ(hud.killMarker(), 0.0f);
  EXPECT_EQ(hud.hitsSeen(), 1);
  // The marker fades in real time, also on a frozen screen.
  hud.Observe(world, Hud::kHitMarkerSeconds);
  EXPECT_EQ(hud.hitMarker(), 0.0f);
  // Each kind of enemy dies by its own counter: the soldier at 1, the patroller past 1, the tank at 6.
  struct Case {
    std::function<void()> hit;
  };
  const Case kills[] = {{[&] { soldier->isDead = 1; }}, {[&] { patroller->isDead = 2; }}, {[&] { tank->isDead = 6; }}};
  int seen = 0;
  for (const Case& c : kills) {
    Score(1);
    c.hit();
    hud.Observe(world, 0.02f);
    EXPECT_GT(hud.killMarker(), 0.0f);
    EXPECT_EQ(hud.killsSeen(), ++seen);
    hud.Observe(world, Hud::kKillMarkerSeconds);
  }
  // A hit on a dead enemy still counts (the score rises) and kills no one again.
  Score(1);
  hud.Observe(world, 0.02f);
  EXPECT_EQ(hud.hitsSeen(), 5);
  EXPECT_EQ(hud.killsSeen(), 3);
}

TEST_F(HudTest, DamageFlashesTheSideItCameFrom) {
  hud.Observe(world, 0.02f);
  // An enemy shot close on the right, gone in the frame that hurts.
  GameObject* bullet = world.CreateObject("Bullet");
  bullet->transform().SetPosition({3, 1, 0.5f});
  bullet->AddComponent<BulletScript>();
  hud.Observe(world, 0.02f);
  EXPECT_EQ(hud.damageFlash(), 0.0f) << "no damage yet";
  bullet->SetActive(false);
  master->totalHealthBarLength -= 4;
  hud.Observe(world, 0.02f);
  EXPECT_GT(hud.damageFlash(), 0.0f);
  EXPECT_GT(hud.damageFrom().x, 0.9f) << "from the right";
  // No shot seen: the nearest living enemy's side (the patroller on the left).
  soldier->isDead = 1;
  master->totalHealthBarLength -= 3;
  hud.Observe(world, 0.02f);
  EXPECT_LT(hud.damageFrom().x, -0.9f);
  // Health that rises or stays makes no flash.
  hud.Observe(world, Hud::kDamageFlashSeconds);
  master->totalHealthBarLength = 100;
  hud.Observe(world, 0.02f);
  EXPECT_EQ(hud.damageFlash(), 0.0f);
}

TEST_F(HudTest, TheEndScreensGetTheLevelsFigures) {
  hud.Observe(world, 0.02f);
  for (int i = 0; i < 130; ++i) hud.Observe(world, 0.5f);  // 65 seconds of play
  rifle->shotsFired = 12;
  rifle->hitsLanded = 5;
  Score(5);
  panel->isLevelCompleted = true;
  hud.Observe(world, 0.5f);
  EXPECT_EQ(hud.end(), Hud::End::Complete);
  const LevelStats& s = hud.stats();
  EXPECT_EQ(FormatLevelTime(s.seconds), "1:05");
  EXPECT_EQ(s.shots, 12);
  EXPECT_EQ(s.hits, 5);
  EXPECT_EQ(s.accuracyPercent(), 42);
  EXPECT_EQ(s.scoreGained, 5) << "what the level added to the total of 40";
  // The end screen stops the clock.
  for (int i = 0; i < 10; ++i) hud.Observe(world, 0.5f);
  EXPECT_EQ(FormatLevelTime(hud.stats().seconds), "1:05");
  panel->isGameOver = true;
  hud.Observe(world, 0.5f);
  EXPECT_EQ(hud.end(), Hud::End::Over) << "game over takes precedence, as on the panel";
  EXPECT_EQ(LevelStats{}.accuracyPercent(), 0) << "no shot: 0, not a division by zero";
}

TEST_F(HudTest, NoticesLastAFewSecondsAndTheNewestReplacesTheLast) {
  hud.Notice("Ads removed. Thank you!");
  hud.Observe(world, 1.0f);
  EXPECT_EQ(hud.notice(), "Ads removed. Thank you!");
  hud.Notice("Could not open the link");
  hud.Observe(world, 1.0f);
  EXPECT_EQ(hud.notice(), "Could not open the link");
  hud.Observe(world, Hud::kNoticeSeconds);
  EXPECT_EQ(hud.notice(), "");
}

}  // namespace
}  // namespace rl
