/*
 * Takes a tank from driving through burning to its wreck. Each frame Update chooses by the damage
 * counter isDead: below 6 OnlyWalking drives on through walk, or arms the gun when the point is
 * near; from 6 on the tank no longer steers and its removal is requested. TankFireManager reads
 * isFiring to know when it may shoot.
 */
#include "game/tanks/TankScript.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "game/combat/Steering.h"
#include "game/combat/TemplateField.h"
#include "platform/engine/World.h"

namespace rl {

namespace {
constexpr float kArrival = 1.0f;
constexpr int32_t kBurningFrom = 3;
constexpr int32_t kDestroyedFrom = 6;
constexpr float kRemoveAfterDestruction = 0.2f;
}  // namespace

void TankScript::Start() {
  // Counts from 1, so the hits taken are isDead - 1.
  isDead = 1;
  isFiring = false;
  totalWaypoints = static_cast<int32_t>(waypoints.size());
  currentWayPoint = 0;
  rotationSpeed = 3.0f;
  accelerate = 1.0f;
  explosionPrefab = TemplateField(gameObject(), "Explosion", "explosionPrefab");
  addd = 1;
}

void TankScript::Update() {
  if (isDead < kDestroyedFrom) {
    if (isDead >= kBurningFrom)
      if (GameObject* fire = fireObject.get()) fire->SetActive(true);
    OnlyWalking();
    return;
  }
  if (addd == 1) {
    // Removal is delayed, so this branch can run in several frames; the latch keeps the wreck and
    // the explosion to the first.
    addd = 2;
    // Must come before the Destroy call below: WreckPlacement copies the tank's position and
    // rotation only while the tank is not pending destruction.
    if (GameObject* wreck = destroyedTank.get()) wreck->SetActive(true);
    if (!explosionPrefab.empty()) world().Instantiate(explosionPrefab, transform().position(), transform().rotation());
  }
  world().Destroy(&gameObject(), kRemoveAfterDestruction);
}

void TankScript::OnlyWalking() {
  GameObject* point =
      PatrolPointOrReport(parts_, gameObject(), waypoints, currentWayPoint, "the tank stays where it is");
  // Without a point the tank neither drives nor arms its gun.
  if (!point) return;
  currentWaypointDistance = glm::distance(transform().position(), point->transform().position());
  // Measured again each frame: a tank pushed out to 1 unit or more drives back, with its gun still
  // armed.
  if (currentWaypointDistance < kArrival) {
    isFiring = true;
    currentWayPoint = 0;
    return;
  }
  walk();
}

void TankScript::walk() { SteerTowardPoint(*this, WaypointAt(waypoints, currentWayPoint)); }

void TankScript::Register(TypeRegistry& registry) {
  auto type = registry.Add<TankScript>("TankScript");
  AddPatrolFields(type, 1)
      .Field("isDead", &TankScript::isDead)
      .Field("isFiring", &TankScript::isFiring)
      .Field("fireObject", &TankScript::fireObject)
      .Field("explosionPrefab", &TankScript::explosionPrefab)
      .Field("addd", &TankScript::addd)
      .Field("destroyedTank", &TankScript::destroyedTank)
      .Action("OnlyWalking", &TankScript::OnlyWalking)
      .Action("walk", &TankScript::walk)
      .Validate([](const TankScript& t, std::vector<FieldProblem>& out) {
        // The wreck must outlive the tank's removal.
        if (GameObject* wreck = t.destroyedTank.get(); wreck && wreck->transform().IsChildOf(t.transform()))
          out.push_back({"destroyedTank", "lies inside the tank's tree and would be removed with it"});
      });
}

}  // namespace rl
