/*
 * Runs a tank's gun as a countdown that moves only while the TankScript on the same object has
 * isFiring set. Update takes the frame time off totalTime, makes a shell just after the countdown
 * leaves its top and closes the latch timerInt for the rest of the cycle; falling below zero
 * refills the countdown and opens the latch.
 */
#include "game/tanks/TankFireManager.h"

#include <fmt/format.h>

#include "game/tanks/TankScript.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

namespace {
constexpr float kCycle = 3.0f;
constexpr float kShotAbove = 2.0f;  // a shell leaves while the countdown is in (2, 3)
}  // namespace

void TankFireManager::Awake() {
  totalTime = kCycle;
  timerInt = 1;
  tankBullet = "TankBullet";
  tank_ = gameObject().GetComponent<TankScript>();
}

void TankFireManager::Update() {
  TankScript* tank = tank_.get();
  if (!tank) {
    if (!reported_)
      Log::Error(
          fmt::format("\"{}\": TankFireManager has no TankScript on its object; the gun is idle", gameObject().path()));
    reported_ = true;
    return;
  }
  if (!tank->isFiring) return;
  totalTime -= world().time().deltaTime;
  // From 3.0, a frame of 0.02 s gives 2.98 and fires. A frame of zero length stays at 3.0, which
  // the strict upper bound rejects.
  if (totalTime > kShotAbove && totalTime < kCycle && timerInt == 1) {
    // Closed before the muzzle is looked up, so a failed attempt also uses up this cycle's shot.
    timerInt = 2;
    if (GameObject* muzzle = tankBulletPoint.get()) {
      // A template that cannot be made is reported once (by the loader) and then left empty.
      if (!tankBullet.empty() &&
          !world().Instantiate(tankBullet, muzzle->transform().position(), muzzle->transform().rotation()))
        tankBullet.clear();
    } else if (!reported_) {
      reported_ = true;
      Log::Error(fmt::format("\"{}\": tankBulletPoint is not set; the gun fires no shell", gameObject().path()));
    }
  }
  if (totalTime < 0.0f) {
    // The overshoot is dropped: a countdown ending at -0.01 restarts at a full 3.0.
    totalTime = kCycle;
    timerInt = 1;
  }
}

void TankFireManager::Register(TypeRegistry& registry) {
  registry.Add<TankFireManager>("TankFireManager")
      .Field("tankBullet", &TankFireManager::tankBullet)
      .Field("tankBulletPoint", &TankFireManager::tankBulletPoint)
      .Field("totalTime", &TankFireManager::totalTime)
      .Range(limit::kSeconds)
      .Field("timerInt", &TankFireManager::timerInt)
      .Validate([](const TankFireManager& g, std::vector<FieldProblem>& out) {
        if (!g.gameObject().GetComponent<TankScript>()) out.push_back({"", "needs a TankScript on its object"});
        if (!g.tankBulletPoint) out.push_back({"tankBulletPoint", "is not set: the gun could not fire"});
      });
}

}  // namespace rl
