/*
 * Turns a shot's hit on a collider into a kill or hull damage, plus score. The struck object's tag
 * picks the path: a bone tag leads up the tree to the soldier's death counter, the hull tag to the
 * HullHit on the object itself, and other tags do nothing. ProblemOn applies the same lookups at
 * load and words the errors of OnHit, so both describe a broken setup alike.
 */
#include "game/enemies/Hit_Body.h"

#include <fmt/format.h>

#include "game/combat/HitRules.h"
#include "game/combat/HullHit.h"
#include "game/enemies/BodyHitTable.h"
#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/EnemyAINavMeshAlert1.h"
#include "platform/engine/Log.h"
#include "platform/engine/Saturating.h"
#include "platform/physics/Collider.h"
#include "platform/weaponkit/WeaponKitTypes.h"

namespace rl {

namespace {

// The death counter of the soldier on `root`: the standard soldier's or the alerted one's.
int32_t* SoldierDeathCounter(const GameObject* root) {
  // Accepting null lets callers pass the result of Ancestor straight in.
  if (!root) return nullptr;
  // The two soldiers are separate classes, so each needs its own lookup. The pointer refers to the
  // live field, and writing through it is what kills the soldier.
  if (auto* s = root->GetComponent<EnemyAINavMesh>()) return &s->isDead;
  if (auto* s = root->GetComponent<EnemyAINavMeshAlert1>()) return &s->isDead;
  return nullptr;
}

}  // namespace

std::string Hit_Body::ProblemOn(const GameObject& object) {
  if (const BodyHitRow* row = BodyHitRowOf(object.tag())) {
    GameObject* root = Ancestor(object, row->levels);
    if (!root)
      return fmt::format("a \"{}\" collider needs its soldier {} levels up; the tree is not that deep", row->tag,
                         row->levels);
    if (!SoldierDeathCounter(root))
      return fmt::format(
          "a \"{}\" collider needs its soldier {} levels up, but \"{}\" there has no EnemyAINavMesh "
          "or EnemyAINavMeshAlert1",
          row->tag, row->levels, root->name());
  } else if (object.tag() == kHullTag && !object.GetComponent<HullHit>()) {
    return "a collider tagged \"Enemy\" needs a TankScript on its own object";
  }
  return {};
}

void Hit_Body::OnHit(const RaycastHit& hit, const Shot&) {
  GameObject* struck = hit.gameObject;
  if (!struck) return;
  // A collider has one tag, so at most one row applies.
  if (const BodyHitRow* row = BodyHitRowOf(struck->tag())) {
    int32_t* isDead = SoldierDeathCounter(Ancestor(*struck, row->levels));
    if (!isDead) {
      Log::Error(
          fmt::format("\"{}\": {}; the hit kills no one and scores nothing", struck->path(), ProblemOn(*struck)));
      return;
    }
    // ArmedSoldier takes any nonzero count as dead, so the counter must not wrap round to 0
    // however many hits land.
    SaturatingIncrement(*isDead);
    AddScore(world());
  } else if (struck->tag() == kHullTag) {
    HullHit* hull = struck->GetComponent<HullHit>();
    if (!hull) {
      Log::Error(
          fmt::format("\"{}\": {}; the hit damages nothing and scores nothing", struck->path(), ProblemOn(*struck)));
      return;
    }
    hull->TakeHullHit();
    AddScore(world());
  }
}

void Hit_Body::Register(TypeRegistry& registry) {
  auto type = registry.Add<Hit_Body>("Hit_Body");
  AddHitReceiverFields(type).Validate([](const Hit_Body& h, std::vector<FieldProblem>& out) {
    std::string problem = ProblemOn(h.gameObject());
    if (!problem.empty()) out.push_back({"", std::move(problem)});
  });
}

}  // namespace rl
