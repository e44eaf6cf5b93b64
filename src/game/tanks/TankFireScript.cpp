#include "game/tanks/TankFireScript.h"

#include "game/combat/HitRules.h"
#include "game/combat/ShotFlight.h"
#include "game/combat/TemplateField.h"
#include "game/flow/TagsAndNames.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"

namespace rl {

namespace {
constexpr float kLifetime = 5.0f;
constexpr float kAcceleration = 2000.0f;             // units/s², along the shell's forward axis
constexpr int32_t kDamageMin = 10, kDamageMax = 14;  // both included
}  // namespace

void TankFireScript::Awake() { body_ = FlightBody(*this); }

void TankFireScript::Start() {
  explosionPrefab = TemplateField(gameObject(), "Explosion", "explosionPrefab");
  StartFlight(*this, kLifetime);
}

void TankFireScript::Update() {
  PushForward(*this, body_.get(), kAcceleration);
  // Homes on the object named "Player" (damage needs the tag "Player" on what it strikes). With
  // no such object the shell flies straight on.
  if (GameObject* player = world().FindKept(names::kPlayer)) transform().LookAt(player->transform().position());
}

void TankFireScript::OnCollisionEnter(const Collision& collision) {
  if (gameObject().destroyPending() || !collision.gameObject) return;
  const Transform& struck = collision.gameObject->transform();
  if (!explosionPrefab.empty()) world().Instantiate(explosionPrefab, struck.position(), struck.rotation());
  if (collision.gameObject->CompareTag(tags::kPlayer))
    DamagePlayer(world(), world().random().Range(kDamageMin, kDamageMax + 1));
  world().Destroy(&gameObject());
}

void TankFireScript::Register(TypeRegistry& registry) {
  registry.Add<TankFireScript>("TankFireScript")
      .Field("explosionPrefab", &TankFireScript::explosionPrefab)
      .Validate(CheckFlightBody);
}

}  // namespace rl
