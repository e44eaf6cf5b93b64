#pragma once
// The standard enemy soldier: patrols a cycle of waypoints until its alert delay runs out, then
// runs to its firing position and from there alternates 4-second firing phases (turned toward
// the player, one bullet about every 0.8 s) with 2.5-second reloads, until it is killed. A
// killed soldier plays its death clip and is removed 4 seconds after its first dead frame.

#include <cstdint>
#include <string>
#include <vector>

#include "game/combat/SoldierParts.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class EnemyAINavMesh final : public Behaviour {
 public:
  Ref<GameObject> player;                      // an active object tagged "Player", found at wake
  std::vector<Ref<GameObject>> waypoints;      // patrol points; indices 0, 1, 2 are cycled
  int32_t totalWaypoints = 0;                  // length of waypoints, at wake
  int32_t currentWayPoint = 0;                 // current patrol target; drawn at wake
  float currentWaypointDistance = 0.0f;        // distance to the current target this frame
  float rotationSpeed = 3.0f;                  // turning factor of the steering step
  float accelerate = 0.5f;                     // forward-speed bias; 1.5 once running
  bool isFollowing = false;                    // nothing reads it
  bool isFiring = false;                       // nothing reads it
  float distance = 0.0f;                       // nothing reads or writes it
  float AttackingDistance = 0.0f;              // nothing reads it
  float FiringDistance = 0.0f;                 // nothing reads it
  std::string bullet;                          // template made at each shot ("Bullet", at wake)
  Ref<GameObject> muzzleFlash;                 // shown at a shot, hidden otherwise
  float totaltime = 1.5f;                      // shot timer, seconds of firing time
  int32_t totaltimeInt = 1;                    // shot latch: 1 = may still fire this window, 2 = fired
  Ref<GameObject> bulletPoint;                 // muzzle: bullets take its world position and rotation
  AudioClip fireSound;                         // played once per shot ("FireSound", at wake)
  int32_t isDead = 0;                          // death counter: 0 alive, anything else dead
  std::string deadRagdoll;                     // "HumanRagdoll", at wake; nothing uses it
  int32_t ragdollInt = 1;                      // nothing reads it
  bool waitForWalk = false;                    // draw the alert delay at start
  int32_t randomTimeForAlert = 0;              // the drawn delay, 5 or 6 (a record only)
  int32_t alertInt = 0;                        // 0 patrolling, 1 alerted
  float randomTime = 0.0f;                     // alert countdown, seconds
  float timeForHiding = 2.5f;                  // reload countdown, seconds
  float timeForFiring = 4.0f;                  // firing-phase countdown, seconds
  int32_t hideseekInt = 0;                     // 1 running to the firing position, 2 firing, 3 reloading
  std::vector<Ref<GameObject>> FiringPositionWayPoint;  // firing positions; only index 0 is used

  void Awake() override;
  void Start() override;
  void Update() override;

  void OnlyWalking();
  void walk();
  void MoveTowardFiringPoint();
  void BulletSpawning();
  void EnemyHiding() {}
  void EnemyFiring() {}

  static void Register(TypeRegistry& registry);

 private:
  template <class S>
  friend struct SoldierLogic;
  SoldierParts parts_;
};

}  // namespace rl
