/*
 * Runs a soldier's frame as a state machine: dead, waiting for the alert, then running to the
 * firing position, firing and reloading. The waiting soldier patrols while randomTime counts down;
 * after the alert, hideseekInt selects the combat step, and firing and reloading alternate until
 * death. The logic holds no data of its own, since its state lives in the fields of S. Awake and
 * the two start helpers have to fill those fields before Update counts on them. RegisterSoldier
 * publishes the same fields and steps by name and checks the object's set-up.
 */
#pragma once
// The per-frame behaviour shared by the standard and the alerted soldier, written once over the
// two classes (which are separate types with the same fields). Internal to game/enemies.

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "game/combat/SoldierParts.h"
#include "game/combat/Steering.h"
#include "game/combat/TemplateField.h"
#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/EnemyAINavMeshAlert1.h"
#include "game/enemies/SoldierChecks.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/engine/World.h"
#include "platform/physics/NavMeshAgent.h"

namespace rl {

namespace soldier {
inline constexpr const char* kWalkClip = "@-walk_03";
inline constexpr const char* kRunClip = "@-run_03";
inline constexpr const char* kFireClip = "@-firing_01_standing";
inline constexpr const char* kReloadClip = "@-reload_rifle";
inline constexpr const char* kDeathClip = "@-death_03";
inline constexpr float kFireClipSpeed = 0.9f;
inline constexpr float kReloadClipSpeed = 1.0f;
inline constexpr float kDeathClipSpeed = 1.0f;

inline constexpr float kArrival = 0.3f;          // patrol points and the firing position
inline constexpr int32_t kLastPatrolIndex = 2;   // the cycle is 0, 1, 2
inline constexpr float kAlertAt = 1.0f;          // alerted when the countdown falls below this
inline constexpr float kRemoveAfterDeath = 4.0f;
inline constexpr float kFiringPhase = 4.0f;
inline constexpr float kReloadPhase = 2.5f;
inline constexpr float kFirstShotTimer = 1.5f;
inline constexpr float kShotInterval = 0.8f;
inline constexpr float kShotWindow = 0.09f;      // a shot leaves while the timer is in (0, 0.09)
inline constexpr float kRotationSpeed = 3.0f;
inline constexpr float kWalkAccelerate = 0.5f;
inline constexpr int32_t kAlertDelayMin = 5, kAlertDelayMax = 6;  // whole seconds, both included
inline constexpr int32_t kHideseekRun = 1, kHideseekFire = 2, kHideseekReload = 3;
}  // namespace soldier

// Declared without a general definition, so a further soldier type fails to compile in Update
// until it gets its own specialization.
template <class S>
struct SoldierRules;
template <>
struct SoldierRules<EnemyAINavMesh> {
  // Facing its target squarely, a soldier moves at 1 plus the bias: 2.5 units per second here,
  // against 1.5 when walking with the bias of 0.5.
  static constexpr float kRunAccelerate = 1.5f;
  static constexpr bool kReloadHidesFlash = true;
};
template <>
struct SoldierRules<EnemyAINavMeshAlert1> {
  // By the same sum this soldier runs at up to 4 units per second.
  static constexpr float kRunAccelerate = 3.0f;
  static constexpr bool kReloadHidesFlash = false;
};

template <class S>
struct SoldierLogic {
  using Rules = SoldierRules<S>;

  static void Awake(S& s) {
    World& world = s.world();
    GameObject& self = s.gameObject();
    s.alertInt = 0;
    s.timeForHiding = soldier::kReloadPhase;
    s.timeForFiring = soldier::kFiringPhase;
    s.hideseekInt = 0;
    s.player = world.FindWithTag("Player");
    s.bullet = TemplateField(self, "Bullet", "bullet");
    s.deadRagdoll = TemplateField(self, "HumanRagdoll", "deadRagdoll");
    s.fireSound = AudioClip::Load(world, "FireSound");
    s.totalWaypoints = static_cast<int32_t>(s.waypoints.size());
    s.currentWayPoint = world.random().Range(0, s.totalWaypoints);
    s.rotationSpeed = soldier::kRotationSpeed;
    s.accelerate = soldier::kWalkAccelerate;
    // Here 0 is alive and any other value is dead, unlike Patrolling, where 1 is alive.
    s.isDead = 0;
    s.ragdollInt = 1;
    s.parts_.animation = self.GetComponent<Animation>();
    s.parts_.audio = self.GetComponent<AudioSource>();
    s.parts_.agent = self.GetComponent<NavMeshAgent>();
  }

  // The start values both soldiers share, after each has set its alert delay.
  static void StartTimers(S& s) {
    // This timer counts only inside BulletSpawning, which Update calls while firing, so the 1.5
    // seconds run from the start of the first firing phase and not from the start of the scene.
    s.totaltime = soldier::kFirstShotTimer;
    s.totaltimeInt = 1;
    s.isFollowing = false;
    s.isFiring = false;
  }

  static void DrawAlertDelay(S& s) {
    // Range leaves out its upper bound for whole numbers, hence the + 1: Range(5, 7) gives 5 or 6.
    // As the alert comes once the countdown is below 1, the patrol lasts a little over 4 or 5
    // seconds.
    s.randomTimeForAlert = s.world().random().Range(soldier::kAlertDelayMin, soldier::kAlertDelayMax + 1);
    s.randomTime = static_cast<float>(s.randomTimeForAlert);
  }

  static void Update(S& s) {
    GameObject& self = s.gameObject();
    const float dt = s.world().time().deltaTime;
    // 1. Dead overrides everything; the first removal request fixes the time.
    if (s.isDead != 0) {
      s.world().Destroy(&self, soldier::kRemoveAfterDeath);
      PlayClip(s.parts_, self, soldier::kDeathClip, soldier::kDeathClipSpeed);
      return;
    }
    // 2. The alert countdown; the frame it runs out already runs.
    if (s.alertInt != 1) {
      s.randomTime -= dt;
      if (s.randomTime < soldier::kAlertAt) {
        s.hideseekInt = soldier::kHideseekRun;
        s.alertInt = 1;
      } else {
        s.OnlyWalking();
        return;
      }
    }
    // 3. Combat.
    if (s.hideseekInt == soldier::kHideseekReload) {
      s.timeForHiding -= dt;
      if (s.timeForHiding < 0.0f) {
        // Refilled for the next reload before leaving this one. The reload clip still plays in
        // this frame, and firing begins in the next.
        s.timeForHiding = soldier::kReloadPhase;
        s.hideseekInt = soldier::kHideseekFire;
      }
      PlayClip(s.parts_, self, soldier::kReloadClip, soldier::kReloadClipSpeed);
      // A shot late in the firing phase can leave the flash showing, because BulletSpawning, which
      // hides it, is not called while reloading. The rule decides at compile time whether this
      // soldier type clears it here.
      if constexpr (Rules::kReloadHidesFlash) SetFlash(s, false);
    } else if (s.hideseekInt == soldier::kHideseekFire) {
      s.timeForFiring -= dt;
      if (s.timeForFiring < 0.0f) {
        // The phase changes now, but the rest of this branch still aims and runs the shot timer
        // once more. The shot timer is not reset, so the next firing phase carries on from where
        // it stopped.
        s.timeForFiring = soldier::kFiringPhase;
        s.hideseekInt = soldier::kHideseekReload;
      }
      if (GameObject* player = s.player.get()) {
        const Vec3 p = player->transform().position();
        // Aims at the player's x and z but at the soldier's own height, so it turns without
        // tilting: a player at height 3 seen from height 0 is looked at as if at 0.
        s.transform().LookAt(Vec3(p.x, s.transform().position().y, p.z));
      } else {
        s.parts_.Report(EnemyProblem::NoPlayer, self, "no object tagged \"Player\" to aim at; firing straight ahead");
      }
      if (NavMeshAgent* agent = s.parts_.agent.get()) agent->Stop();
      PlayClip(s.parts_, self, soldier::kFireClip, soldier::kFireClipSpeed);
      s.BulletSpawning();
    } else if (s.hideseekInt == soldier::kHideseekRun) {
      GameObject* point = WaypointAt(s.FiringPositionWayPoint, 0);
      if (!point) {
        s.parts_.Report(EnemyProblem::NoFiringPoint, self,
                        "FiringPositionWayPoint has no entry 0; the run to the firing position is skipped");
        // hideseekInt stays at the run step, so the lookup is repeated next frame and a point that
        // appears later is still used.
        return;
      }
      s.currentWaypointDistance = glm::distance(s.transform().position(), point->transform().position());
      if (s.currentWaypointDistance < soldier::kArrival) {
        s.hideseekInt = soldier::kHideseekFire;
        // Firing starts with the next frame; this one takes no further step.
        return;
      }
      s.MoveTowardFiringPoint();
      // Set after the move, so the first running frame still steers with the walking bias of 0.5.
      // Moving this line up would change that first step.
      s.accelerate = Rules::kRunAccelerate;
      PlayClip(s.parts_, self, soldier::kRunClip);
    }
  }

  static void OnlyWalking(S& s) {
    GameObject* point = PatrolPoint(s);
    if (!point) return;
    s.currentWaypointDistance = glm::distance(s.transform().position(), point->transform().position());
    if (s.currentWaypointDistance < soldier::kArrival) {
      ++s.currentWayPoint;
      if (s.currentWayPoint > soldier::kLastPatrolIndex) s.currentWayPoint = 0;
    }
    // walk() fetches the point afresh, because the index may just have advanced, for example from
    // 2 through 3 back to 0.
    s.walk();
    PlayClip(s.parts_, s.gameObject(), soldier::kWalkClip);
  }

  static void Walk(S& s) {
    SteerTowardPoint(s, PatrolPoint(s));
  }

  static void MoveTowardFiringPoint(S& s) {
    SteerTowardPoint(s, WaypointAt(s.FiringPositionWayPoint, 0));
  }

  static void BulletSpawning(S& s) {
    s.totaltime -= s.world().time().deltaTime;
    // The timer falls through this window once per shot. At 60 frames per second 0.09 seconds
    // spans about five frames, so the window must stay wider than a frame for a shot to be
    // certain, and a separate flag has to limit it to one.
    if (s.totaltime > 0.0f && s.totaltime < soldier::kShotWindow) {
      if (s.totaltimeInt == 1) {
        // 1 means ready and 2 means already shot in this window. The flash turned on by Shoot
        // stays up until the timer leaves the window.
        s.totaltimeInt = 2;
        Shoot(s);
      }
    } else {
      SetFlash(s, false);
    }
    if (s.totaltime < 0.0f) {
      // Starts the next interval and makes the soldier ready again. From a first timer of 1.5,
      // shots fall at about 1.4, 2.2, 3.0 and 3.8 seconds, so four fit into the first firing phase
      // of 4 seconds.
      s.totaltime = soldier::kShotInterval;
      s.totaltimeInt = 1;
    }
  }

 private:
  static GameObject* PatrolPoint(S& s) {
    return PatrolPointOrReport(s.parts_, s.gameObject(), s.waypoints, s.currentWayPoint, "the patrol step is skipped");
  }

  static void SetFlash(S& s, bool shown) {
    if (GameObject* flash = s.muzzleFlash.get()) flash->SetActive(shown);
  }

  static void Shoot(S& s) {
    GameObject& self = s.gameObject();
    if (GameObject* muzzle = s.bulletPoint.get()) {
      // A template that cannot be made is reported once (by the loader) and then left empty.
      if (!s.bullet.empty() &&
          !s.world().Instantiate(s.bullet, muzzle->transform().position(), muzzle->transform().rotation()))
        s.bullet.clear();
    } else {
      s.parts_.Report(EnemyProblem::NoMuzzle, self, "bulletPoint is not set; shots make no bullet");
    }
    // Flash and sound follow even when no bullet was made, so a missing muzzle or template costs
    // only the bullet.
    SetFlash(s, true);
    if (AudioSource* audio = s.parts_.audio.get()) audio->PlayOneShot(s.fireSound);
  }
};

// The field table of a soldier type, in declared order (the alerted soldier has no waitForWalk).
template <class S>
void RegisterSoldier(TypeRegistry& registry, const char* name) {
  using namespace soldier;
  auto t = registry.Add<S>(name);
  // player is added first and the result handed to AddPatrolFields, which keeps player ahead of
  // the patrol fields in the table.
  AddPatrolFields(t.Field("player", &S::player), 3)
      .Field("isFollowing", &S::isFollowing)
      .Field("isFiring", &S::isFiring)
      .Field("distance", &S::distance).Range(limit::kDistance)
      .Field("AttackingDistance", &S::AttackingDistance).Range(limit::kDistance)
      .Field("FiringDistance", &S::FiringDistance).Range(limit::kDistance)
      .Field("bullet", &S::bullet)
      .Field("muzzleFlash", &S::muzzleFlash)
      .Field("totaltime", &S::totaltime)
      .Field("totaltimeInt", &S::totaltimeInt)
      .Field("bulletPoint", &S::bulletPoint)
      .Field("fireSound", &S::fireSound)
      .Field("isDead", &S::isDead)
      .Field("deadRagdoll", &S::deadRagdoll)
      .Field("ragdollInt", &S::ragdollInt);
  // The chain is broken here so that the optional field lands in its declared place; the requires
  // test drops the line for a type that has no such member.
  if constexpr (requires { &S::waitForWalk; }) t.Field("waitForWalk", &S::waitForWalk);
  // The run step reads entry 0 of FiringPositionWayPoint, which is why at least one entry is
  // demanded.
  t.Field("randomTimeForAlert", &S::randomTimeForAlert)
      .Field("alertInt", &S::alertInt)
      .Field("randomTime", &S::randomTime)
      .Field("timeForHiding", &S::timeForHiding)
      .Field("timeForFiring", &S::timeForFiring)
      .Field("hideseekInt", &S::hideseekInt)
      .Field("FiringPositionWayPoint", &S::FiringPositionWayPoint).MinEntries(1)
      .Action("OnlyWalking", &S::OnlyWalking)
      .Action("walk", &S::walk)
      .Action("MoveTowardFiringPoint", &S::MoveTowardFiringPoint)
      .Action("BulletSpawning", &S::BulletSpawning)
      .Action("EnemyHiding", &S::EnemyHiding)
      .Action("EnemyFiring", &S::EnemyFiring)
      .Validate([](const S& s, std::vector<FieldProblem>& out) {
        if (!s.bulletPoint) out.push_back({"bulletPoint", "is not set: the soldier could not fire"});
        // All five clips are needed, because a soldier that lives through its alert and later dies
        // passes through each of them.
        CheckSoldierClips(s.gameObject(), {kWalkClip, kRunClip, kFireClip, kReloadClip, kDeathClip}, out);
      });
}

}  // namespace rl
