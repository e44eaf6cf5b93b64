#pragma once
// A soldier's bullet: accelerates at 2000 units/s² along its forward axis, takes 2 to 5 health
// when it strikes the player, and ends at its first collision or 4 seconds after it starts.

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace rl {

class Rigidbody;

class BulletScript final : public Behaviour {
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  static void Register(TypeRegistry& registry);

 private:
  Ref<Rigidbody> body_;
};

}  // namespace rl
