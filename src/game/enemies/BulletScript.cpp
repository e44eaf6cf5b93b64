#include "game/enemies/BulletScript.h"

#include "game/enemies/HitRules.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"

namespace rl {

namespace {
constexpr float kLifetime = 4.0f;
constexpr float kAcceleration = 2000.0f;  // units/s², along the bullet's forward axis
constexpr int32_t kDamageMin = 2, kDamageMax = 5;  // both included
}  // namespace

void BulletScript::Awake() { body_ = gameObject().GetComponent<Rigidbody>(); }

void BulletScript::Start() { world().Destroy(&gameObject(), kLifetime); }

void BulletScript::Update() {
  if (Rigidbody* body = body_.get()) body->AddForce(transform().forward() * kAcceleration, ForceMode::Acceleration);
}

void BulletScript::OnCollisionEnter(const Collision& collision) {
  // Removed at its first collision: a second contact in the same step does nothing more.
  if (gameObject().destroyPending()) return;
  if (collision.gameObject && collision.gameObject->CompareTag("Player"))
    DamagePlayer(world(), world().random().Range(kDamageMin, kDamageMax + 1));
  world().Destroy(&gameObject());
}

void BulletScript::Register(TypeRegistry& registry) {
  registry.Add<BulletScript>("BulletScript").Validate([](const BulletScript& b, std::vector<FieldProblem>& out) {
    if (!b.gameObject().GetComponent<Rigidbody>()) out.push_back({"", "needs a Rigidbody on its object to fly"});
  });
}

}  // namespace rl
