#pragma once
// A tank shell: accelerates at 2000 units/s² along its forward axis and turns toward the object
// named "Player" every frame; at its first collision it makes an explosion at the struck
// object's position, takes 10 to 14 health when that object is tagged "Player", and ends. It
// vanishes unexploded 5 seconds after it starts.

#include <string>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace rl {

class Rigidbody;

class TankFireScript final : public Behaviour {
 public:
  std::string explosionPrefab;  // "Explosion", at start

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

  static void Register(TypeRegistry& registry);

 private:
  Ref<Rigidbody> body_;
};

}  // namespace rl
