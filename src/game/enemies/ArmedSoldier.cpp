/*
 * Runs a soldier as a small state machine stepped once per frame by Update. Until the alert
 * countdown runs out, each frame goes through OnlyWalking; after that hideseekInt picks running,
 * firing or reloading, and firing and reloading then alternate. A nonzero isDead, which is set
 * from outside, cuts all of this short. Awake must run before the first step, because it fills the
 * component references in parts_ that the clip, sound and agent calls use, and the derived class's
 * Start then sets the shot timer through StartTimers.
 */
#include "game/enemies/ArmedSoldier.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "game/combat/SoldierParts.h"
#include "game/combat/Steering.h"
#include "game/combat/TemplateField.h"
#include "game/enemies/SoldierChecks.h"
#include "game/flow/TagsAndNames.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/physics/NavMeshAgent.h"

namespace rl {

// The soldiers' clips and timings.
namespace soldier {
constexpr const char* kWalkClip = "@-walk_03";
constexpr const char* kRunClip = "@-run_03";
constexpr const char* kFireClip = "@-firing_01_standing";
constexpr const char* kReloadClip = "@-reload_rifle";
constexpr const char* kDeathClip = "@-death_03";
constexpr float kFireClipSpeed = 0.9f;
constexpr float kReloadClipSpeed = 1.0f;
constexpr float kDeathClipSpeed = 1.0f;

constexpr float kArrival = 0.3f;         // patrol points and the firing position
constexpr int32_t kLastPatrolIndex = 2;  // the cycle is 0, 1, 2
constexpr float kAlertAt = 1.0f;         // alerted when the countdown falls below this
constexpr float kRemoveAfterDeath = 4.0f;
constexpr float kFiringPhase = 4.0f;
constexpr float kReloadPhase = 2.5f;
constexpr float kFirstShotTimer = 1.5f;
constexpr float kShotInterval = 0.8f;
constexpr float kShotWindow = 0.09f;  // a shot leaves while the timer is in (0, 0.09)
constexpr float kRotationSpeed = 3.0f;
constexpr float kWalkAccelerate = 0.5f;
constexpr int32_t kAlertDelayMin = 5, kAlertDelayMax = 6;  // whole seconds, both included
constexpr int32_t kHideseekRun = 1, kHideseekFire = 2, kHideseekReload = 3;
}  // namespace soldier

// Overwrites what the scene gave for these fields. randomTime is left alone, so the derived
// class's Start decides whether the scene value stands or a drawn one replaces it.
void ArmedSoldier::Awake() {
  World& w = world();
  GameObject& self = gameObject();
  alertInt = 0;
  timeForHiding = soldier::kReloadPhase;
  timeForFiring = soldier::kFiringPhase;
  hideseekInt = 0;
  player = w.FindWithTag(tags::kPlayer);
  bullet = TemplateField(self, "Bullet", "bullet");
  deadRagdoll = TemplateField(self, "HumanRagdoll", "deadRagdoll");
  fireSound = AudioClip::Load(w, "FireSound");
  totalWaypoints = static_cast<int32_t>(waypoints.size());
  // The draw covers the whole list, although the cycle covers only 0 to 2. With five waypoints a
  // soldier may start at 4; on arrival the index becomes 5, which is above 2, and wraps to 0.
  currentWayPoint = w.random().Range(0, totalWaypoints);
  rotationSpeed = soldier::kRotationSpeed;
  accelerate = soldier::kWalkAccelerate;
  isDead = 0;
  ragdollInt = 1;
  parts_.animation = self.GetComponent<Animation>();
  parts_.audio = self.GetComponent<AudioSource>();
  parts_.agent = self.GetComponent<NavMeshAgent>();
}

void ArmedSoldier::StartTimers() {
  totaltime = soldier::kFirstShotTimer;
  totaltimeInt = 1;
  isFollowing = false;
  isFiring = false;
}

void ArmedSoldier::DrawAlertDelay() {
  // The upper bound of the integer Range is exclusive, so the + 1 is what lets 6 be drawn.
  randomTimeForAlert = world().random().Range(soldier::kAlertDelayMin, soldier::kAlertDelayMax + 1);
  randomTime = static_cast<float>(randomTimeForAlert);
}

// hideseekInt is tested once per frame in combat, so a change made inside a branch takes effect in
// the next frame, while the current frame still finishes its old phase.
void ArmedSoldier::Update() {
  GameObject& self = gameObject();
  const float dt = world().time().deltaTime;
  // 1. Dead overrides everything; the first removal request fixes the time.
  if (isDead != 0) {
    world().Destroy(&self, soldier::kRemoveAfterDeath);
    PlayClip(parts_, self, soldier::kDeathClip, soldier::kDeathClipSpeed);
    return;
  }
  // 2. The alert countdown; the frame it runs out already runs.
  if (alertInt != 1) {
    randomTime -= dt;
    // The threshold is 1 and not 0, so a drawn delay of 5 gives a little over 4 seconds of patrol.
    if (randomTime < soldier::kAlertAt) {
      hideseekInt = soldier::kHideseekRun;
      alertInt = 1;
    } else {
      OnlyWalking();
      return;
    }
  }
  // 3. Combat.
  if (hideseekInt == soldier::kHideseekReload) {
    timeForHiding -= dt;
    if (timeForHiding < 0.0f) {
      // The countdown restarts at its full length; the time by which the frame overshot zero is
      // not carried over.
      timeForHiding = soldier::kReloadPhase;
      hideseekInt = soldier::kHideseekFire;
    }
    PlayClip(parts_, self, soldier::kReloadClip, soldier::kReloadClipSpeed);
    if (rules_.reloadHidesFlash) SetFlash(false);
  } else if (hideseekInt == soldier::kHideseekFire) {
    timeForFiring -= dt;
    if (timeForFiring < 0.0f) {
      timeForFiring = soldier::kFiringPhase;
      hideseekInt = soldier::kHideseekReload;
    }
    if (GameObject* target = player.get()) {
      const Vec3 p = target->transform().position();
      // Aiming at the player's x and z but at the soldier's own height turns the soldier about the
      // vertical only, so it does not tilt toward a higher or lower player.
      transform().LookAt(Vec3(p.x, transform().position().y, p.z));
    } else {
      parts_.Report(EnemyProblem::NoPlayer, self, "no object tagged \"Player\" to aim at; firing straight ahead");
    }
    if (NavMeshAgent* agent = parts_.agent.get()) agent->Stop();
    PlayClip(parts_, self, soldier::kFireClip, soldier::kFireClipSpeed);
    // This is the shot timer's only caller in the step, so the timer stands still during a reload
    // and resumes where it stopped.
    BulletSpawning();
  } else if (hideseekInt == soldier::kHideseekRun) {
    GameObject* point = WaypointAt(FiringPositionWayPoint, 0);
    if (!point) {
      parts_.Report(EnemyProblem::NoFiringPoint, self,
                    "FiringPositionWayPoint has no entry 0; the run to the firing position is skipped");
      return;
    }
    currentWaypointDistance = glm::distance(transform().position(), point->transform().position());
    if (currentWaypointDistance < soldier::kArrival) {
      hideseekInt = soldier::kHideseekFire;
      return;
    }
    MoveTowardFiringPoint();
    // Set after the move, so the first running step still uses the walking bias of 0.5. When
    // facing the point, the soldier moves at 1 + 0.5 = 1.5 units per second in that step, and at 1
    // + runAccelerate from the next.
    accelerate = rules_.runAccelerate;
    PlayClip(parts_, self, soldier::kRunClip);
  }
}

void ArmedSoldier::OnlyWalking() {
  GameObject* point = PatrolPoint();
  if (!point) return;
  currentWaypointDistance = glm::distance(transform().position(), point->transform().position());
  if (currentWaypointDistance < soldier::kArrival) {
    ++currentWayPoint;
    if (currentWayPoint > soldier::kLastPatrolIndex) currentWayPoint = 0;
  }
  // walk looks the point up again, so a soldier that has just arrived already steers toward the
  // next one in this frame. currentWaypointDistance still holds the distance to the point it
  // reached.
  walk();
  PlayClip(parts_, gameObject(), soldier::kWalkClip);
}

void ArmedSoldier::walk() { SteerTowardPoint(*this, PatrolPoint()); }

void ArmedSoldier::MoveTowardFiringPoint() { SteerTowardPoint(*this, WaypointAt(FiringPositionWayPoint, 0)); }

void ArmedSoldier::BulletSpawning() {
  totaltime -= world().time().deltaTime;
  // With the first timer at 1.5, the window opens after about 1.41 seconds of firing. At 0.02
  // seconds a frame several frames fall inside it; the latch lets the first one shoot, and the
  // flash stays lit until the timer leaves the window.
  if (totaltime > 0.0f && totaltime < soldier::kShotWindow) {
    if (totaltimeInt == 1) {
      totaltimeInt = 2;
      Shoot();
    }
  } else {
    SetFlash(false);
  }
  if (totaltime < 0.0f) {
    totaltime = soldier::kShotInterval;
    // Rearming the latch together with the timer is what permits one shot in the next window.
    totaltimeInt = 1;
  }
}

GameObject* ArmedSoldier::PatrolPoint() {
  return PatrolPointOrReport(parts_, gameObject(), waypoints, currentWayPoint, "the patrol step is skipped");
}

void ArmedSoldier::SetFlash(bool shown) {
  if (GameObject* flash = muzzleFlash.get()) flash->SetActive(shown);
}

void ArmedSoldier::Shoot() {
  GameObject& self = gameObject();
  // Only the bullet depends on the muzzle and the template. Without either, the flash and the
  // sound still play.
  if (GameObject* muzzle = bulletPoint.get()) {
    // A template that cannot be made is reported once (by the loader) and then left empty.
    if (!bullet.empty() && !world().Instantiate(bullet, muzzle->transform().position(), muzzle->transform().rotation()))
      bullet.clear();
  } else {
    parts_.Report(EnemyProblem::NoMuzzle, self, "bulletPoint is not set; shots make no bullet");
  }
  SetFlash(true);
  if (AudioSource* audio = parts_.audio.get()) audio->PlayOneShot(fireSound);
}

void ArmedSoldier::CheckSoldier(const ArmedSoldier& s, std::vector<FieldProblem>& out) {
  using namespace soldier;
  // Catches at load what Shoot would otherwise report at the first shot.
  if (!s.bulletPoint) out.push_back({"bulletPoint", "is not set: the soldier could not fire"});
  CheckSoldierClips(s.gameObject(), {kWalkClip, kRunClip, kFireClip, kReloadClip, kDeathClip}, out);
}

}  // namespace rl
