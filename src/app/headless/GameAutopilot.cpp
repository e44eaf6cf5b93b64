/*
 * Supplies the two pilots with callbacks that read this game's components. GameSenses bundles a
 * check for living enemies, the health shown and the look sensitivity, and both factory functions
 * pass a fresh bundle to the pilot they build.
 */
#include "app/headless/GameAutopilot.h"

#include <memory>

#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/EnemyAINavMeshAlert1.h"
#include "game/enemies/Patrolling.h"
#include "game/flow/GameMaster.h"
#include "game/flow/SmoothMouseLook.h"
#include "game/tanks/TankScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/weaponkit/DamageManager.h"

namespace rl {
namespace {

constexpr int32_t kTankDestroyed = 6;  // TankScript.isDead at which a tank is done for

// The first component found decides, and each kind counts `isDead` its own way: 0 is alive for the
// first two, 1 with health left for Patrolling, below 6 for tanks.
bool EnemyAlive(const GameObject& enemy) {
  if (auto* s = enemy.GetComponent<EnemyAINavMesh>()) return s->isDead == 0;
  if (auto* s = enemy.GetComponent<EnemyAINavMeshAlert1>()) return s->isDead == 0;
  if (auto* p = enemy.GetComponent<Patrolling>()) {
    if (p->isDead != 1) return false;
    const DamageManager* hp = enemy.GetComponent<DamageManager>();
    return !hp || hp->hp > 0;
  }
  if (auto* t = enemy.GetComponent<TankScript>()) return t->isDead < kTankDestroyed;
  const DamageManager* hp = enemy.GetComponent<DamageManager>();
  return !hp || hp->hp > 0;
}

}  // namespace

AutopilotSenses GameSenses() {
  AutopilotSenses senses;
  senses.isAlive = EnemyAlive;
  // The mission state is looked up once per scene, not every frame.
  auto master = std::make_shared<Ref<GameMaster>>();
  senses.health = [master](World& world) -> std::optional<int32_t> {
    // Copies of the senses share this reference through the shared pointer. An empty one is looked
    // up again, and without a GameMaster there is no health to report.
    if (!*master) *master = Ref<GameMaster>(world.FindObjectOfType<GameMaster>());
    if (GameMaster* m = master->get()) return m->totalHealthBarLength;
    return std::nullopt;
  };
  senses.lookSensitivity = [](const GameObject& view) {
    const SmoothMouseLook* look = view.GetComponent<SmoothMouseLook>();
    if (!look) look = view.GetComponentInParent<SmoothMouseLook>();
    // A view with no look control on itself or a parent gets 15 on both axes.
    return look ? glm::vec2(look->sensitivityX, look->sensitivityY) : glm::vec2(15.0f, 15.0f);
  };
  return senses;
}

Autopilot MakeGameAutopilot(Autopilot::Settings settings) { return Autopilot(GameSenses(), std::move(settings)); }

HumanPilot MakeGameHumanPilot(HumanPilot::Settings settings) { return HumanPilot(GameSenses(), std::move(settings)); }

}  // namespace rl
