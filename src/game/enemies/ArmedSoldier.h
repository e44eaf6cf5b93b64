#pragma once
// What the standard and the alerted soldier share: their fields in declared order (the standard
// soldier's waitForWalk, between ragdollInt and randomTimeForAlert in its table, is its own) and
// their whole step: patrol until the alert delay runs out, run to the firing position, then
// firing phases with reloads until killed. Each soldier is a class of its own on this base, so
// what looks for one never finds the other; they differ in their start (whether the alert delay
// is drawn) and in the two rules they give the base.

#include <cstdint>
#include <string>
#include <vector>

#include "game/combat/SoldierParts.h"
#include "game/combat/Steering.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTypes.h"  // the clip field's traits, for RegisterSoldier
#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class ArmedSoldier : public Behaviour {
 public:
  Ref<GameObject> player;                               // an active object tagged "Player", found at wake
  std::vector<Ref<GameObject>> waypoints;               // patrol points; indices 0, 1, 2 are cycled
  int32_t totalWaypoints = 0;                           // length of waypoints, at wake
  int32_t currentWayPoint = 0;                          // current patrol target; drawn at wake
  float currentWaypointDistance = 0.0f;                 // distance to the current target this frame
  float rotationSpeed = 3.0f;                           // turning factor of the steering step
  float accelerate = 0.5f;                              // forward-speed bias; the soldier's running bias once running
  bool isFollowing = false;                             // nothing reads it
  bool isFiring = false;                                // nothing reads it
  float distance = 0.0f;                                // nothing reads or writes it
  float AttackingDistance = 0.0f;                       // nothing reads it
  float FiringDistance = 0.0f;                          // nothing reads it
  std::string bullet;                                   // template made at each shot ("Bullet", at wake)
  Ref<GameObject> muzzleFlash;                          // shown at a shot, hidden otherwise (reloads: by the rule)
  float totaltime = 1.5f;                               // shot timer, seconds of firing time
  int32_t totaltimeInt = 1;                             // shot latch: 1 = may still fire this window, 2 = fired
  Ref<GameObject> bulletPoint;                          // muzzle: bullets take its world position and rotation
  AudioClip fireSound;                                  // played once per shot ("FireSound", at wake)
  int32_t isDead = 0;                                   // death counter: 0 alive, anything else dead
  std::string deadRagdoll;                              // "HumanRagdoll", at wake; nothing uses it
  int32_t ragdollInt = 1;                               // nothing reads it
  int32_t randomTimeForAlert = 0;                       // the drawn delay, 5 or 6 (a record only)
  int32_t alertInt = 0;                                 // 0 patrolling, 1 alerted
  float randomTime = 0.0f;                              // alert countdown, seconds
  float timeForHiding = 2.5f;                           // reload countdown, seconds
  float timeForFiring = 4.0f;                           // firing-phase countdown, seconds
  int32_t hideseekInt = 0;                              // 1 running to the firing position, 2 firing, 3 reloading
  std::vector<Ref<GameObject>> FiringPositionWayPoint;  // firing positions; only index 0 is used

  void Awake() override;
  void Update() override;

  void OnlyWalking();
  void walk();
  void MoveTowardFiringPoint();
  void BulletSpawning();
  void EnemyHiding() {}
  void EnemyFiring() {}

  // The load checks every soldier registers: a muzzle to fire from and the clips it plays.
  static void CheckSoldier(const ArmedSoldier& s, std::vector<FieldProblem>& out);

 protected:
  // The two rules the soldiers' steps differ by.
  struct Rules {
    float runAccelerate;    // accelerate after each steering step toward the firing position
    bool reloadHidesFlash;  // whether a reload frame hides muzzleFlash
  };
  explicit ArmedSoldier(Rules rules) : rules_(rules) {}

  // Draws the alert delay, 5 or 6 whole seconds, into randomTimeForAlert and randomTime.
  void DrawAlertDelay();
  // The start values both soldiers share, after each has set its alert delay.
  void StartTimers();

 private:
  GameObject* PatrolPoint();
  void SetFlash(bool shown);
  void Shoot();

  Rules rules_;
  SoldierParts parts_;
};

// The field table of a soldier type by the fields' names, in declared order (the alerted soldier
// has no waitForWalk).
template <class S>
void RegisterSoldier(TypeRegistry& registry, const char* name) {
  auto t = registry.Add<S>(name);
  AddPatrolFields(t.Field("player", &S::player), 3)
      .Field("isFollowing", &S::isFollowing)
      .Field("isFiring", &S::isFiring)
      .Field("distance", &S::distance)
      .Range(limit::kDistance)
      .Field("AttackingDistance", &S::AttackingDistance)
      .Range(limit::kDistance)
      .Field("FiringDistance", &S::FiringDistance)
      .Range(limit::kDistance)
      .Field("bullet", &S::bullet)
      .Field("muzzleFlash", &S::muzzleFlash)
      .Field("totaltime", &S::totaltime)
      .Field("totaltimeInt", &S::totaltimeInt)
      .Field("bulletPoint", &S::bulletPoint)
      .Field("fireSound", &S::fireSound)
      .Field("isDead", &S::isDead)
      .Field("deadRagdoll", &S::deadRagdoll)
      .Field("ragdollInt", &S::ragdollInt);
  if constexpr (requires { &S::waitForWalk; }) t.Field("waitForWalk", &S::waitForWalk);
  t.Field("randomTimeForAlert", &S::randomTimeForAlert)
      .Field("alertInt", &S::alertInt)
      .Field("randomTime", &S::randomTime)
      .Field("timeForHiding", &S::timeForHiding)
      .Field("timeForFiring", &S::timeForFiring)
      .Field("hideseekInt", &S::hideseekInt)
      .Field("FiringPositionWayPoint", &S::FiringPositionWayPoint)
      .MinEntries(1)
      .Action("OnlyWalking", &S::OnlyWalking)
      .Action("walk", &S::walk)
      .Action("MoveTowardFiringPoint", &S::MoveTowardFiringPoint)
      .Action("BulletSpawning", &S::BulletSpawning)
      .Action("EnemyHiding", &S::EnemyHiding)
      .Action("EnemyFiring", &S::EnemyFiring)
      .Validate([](const S& s, std::vector<FieldProblem>& out) { ArmedSoldier::CheckSoldier(s, out); });
}

}  // namespace rl
