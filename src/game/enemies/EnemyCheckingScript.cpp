/*
 * Watches the death counter of the soldier on its own object and switches the target on once that
 * counter reaches 1. The load check and the update share one lookup, so they agree on what counts
 * as a soldier.
 */
#include "game/enemies/EnemyCheckingScript.h"

#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/EnemyAINavMeshAlert1.h"

namespace rl {

namespace {
// The soldier's death counter, or null when the object carries neither soldier.
const int32_t* DeathCounter(const GameObject& o) {
  if (const auto* s = o.GetComponent<EnemyAINavMesh>()) return &s->isDead;
  if (const auto* s = o.GetComponent<EnemyAINavMeshAlert1>()) return &s->isDead;
  return nullptr;
}
}  // namespace

void EnemyCheckingScript::Update() {
  // Looked up again each frame, so no pointer into the soldier is kept.
  const int32_t* isDead = DeathCounter(gameObject());
  if (!isDead) {
    parts_.Report(EnemyProblem::NoSoldier, gameObject(),
                  "EnemyCheckingScript: no EnemyAINavMesh or EnemyAINavMeshAlert1 on this object");
    return;
  }
  // Hits on a dead soldier raise the counter further, hence the test for 1 or more.
  if (*isDead >= 1)
    if (GameObject* t = target.get()) t->SetActive(true);
}

void EnemyCheckingScript::Register(TypeRegistry& registry) {
  registry.Add<EnemyCheckingScript>("EnemyCheckingScript")
      .Field("target", &EnemyCheckingScript::target)
      .Validate([](const EnemyCheckingScript& e, std::vector<FieldProblem>& out) {
        if (!DeathCounter(e.gameObject()))
          out.push_back({"", "needs an EnemyAINavMesh or EnemyAINavMeshAlert1 on its object"});
      });
}

}  // namespace rl
