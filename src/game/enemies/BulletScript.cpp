#include "game/enemies/BulletScript.h"

#include "game/combat/HitRules.h"
#include "game/combat/ShotFlight.h"
#include "game/flow/TagsAndNames.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"

namespace rl {

namespace {
constexpr float kLifetime = 4.0f;
constexpr float kAcceleration = 2000.0f;           // units/s², along the bullet's forward axis
constexpr int32_t kDamageMin = 2, kDamageMax = 5;  // both included
}  // namespace

void BulletScript::Awake() { body_ = FlightBody(*this); }

void BulletScript::Start() { StartFlight(*this, kLifetime); }

void BulletScript::Update() { PushForward(*this, body_.get(), kAcceleration); }

void BulletScript::OnCollisionEnter(const Collision& collision) {
  // Removed at its first collision: a second contact in the same step does nothing more.
  if (gameObject().destroyPending()) return;
  if (collision.gameObject && collision.gameObject->CompareTag(tags::kPlayer))
    DamagePlayer(world(), world().random().Range(kDamageMin, kDamageMax + 1));
  world().Destroy(&gameObject());
}

void BulletScript::Register(TypeRegistry& registry) {
  registry.Add<BulletScript>("BulletScript").Validate(CheckFlightBody);
}

}  // namespace rl
