#pragma once
// A tank's gun: once its tank is armed, one shell at the muzzle in the first frame of each
// 3-second cycle of armed time.

#include <cstdint>
#include <string>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class TankScript;

class TankFireManager final : public Behaviour {
 public:
  std::string tankBullet;           // the shell template ("TankBullet", at wake)
  Ref<GameObject> tankBulletPoint;  // muzzle: shells take its world position and rotation
  float totalTime = 3.0f;           // gun countdown, seconds of armed time
  int32_t timerInt = 1;             // shot latch: 1 = this cycle may still fire, 2 = it has fired

  void Awake() override;
  void Update() override;

  static void Register(TypeRegistry& registry);

 private:
  Ref<TankScript> tank_;
  bool reported_ = false;
};

}  // namespace rl
