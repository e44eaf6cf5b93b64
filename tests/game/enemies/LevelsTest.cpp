// The ten levels: every enemy that counts toward a level's end can be killed by the player's
// hits, and the level then holds no enemy; and none of them logs an error while it plays.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "EnemyFixture.h"
#include "platform/physics/Collider.h"
#include "platform/weaponkit/HitReceiver.h"

namespace rl::test {
namespace {

class LevelsTest : public EnemyTest {};

// A hit receiver on a collider of `enemy`'s tree (a bone, a hull or a body capsule), or null.
Collider* Target(GameObject& enemy) {
  std::vector<Collider*> colliders;
  enemy.GetComponentsInChildren(colliders);
  for (Collider* c : colliders) {
    if (!c->enabled()) continue;
    for (const auto& component : c->gameObject().components())
      if (auto* r = dynamic_cast<HitReceiver*>(component.get()); r && r->enabled()) return c;
  }
  return nullptr;
}

TEST_F(LevelsTest, EveryEnemyOfEveryLevelFallsToThePlayersHits) {
  for (int n = 1; n <= 10; ++n) {
    GameObject* level = Place(fmt::format("Level{}", n), {0.0f, 0.0f, 100.0f * static_cast<float>(n)});
    ASSERT_TRUE(level) << n;
    Frames(10, 0.02f);
    const std::vector<GameObject*> enemies(world->FindGameObjectsWithTag("Enemy"));
    ASSERT_GE(enemies.size(), 2u) << n;
    for (GameObject* enemy : enemies) {
      Ref<GameObject> alive = enemy;
      Collider* target = Target(*enemy);
      ASSERT_TRUE(target) << "level " << n << ": " << enemy->path() << " has nothing a shot can hurt";
      for (int shot = 0; shot < 8 && alive; ++shot) {
        RaycastHit hit;
        hit.collider = target;
        hit.gameObject = &target->gameObject();
        hit.point = target->transform().position();
        Shot bullet;
        bullet.shooter = player;
        bullet.damage = 25;
        bullet.deadBodyIndex = 0;
        DeliverHit(hit, bullet);
        Frames(1, 0.02f);
      }
    }
    Frames(250, 0.02f);  // the dead are removed within 4 s
    EXPECT_EQ(world->CountWithTag("Enemy"), 0u) << "level " << n;
    world->Destroy(level);
    Frames(1, 0.02f);
  }
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace rl::test
