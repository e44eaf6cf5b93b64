#pragma once
// The player's rifle: while Mouse0 is held it fires one shot every `fireInterval` seconds of game
// time from a magazine of `magazineSize` rounds; R (or firing with an empty magazine) reloads for
// `reloadTime` seconds. A shot is a ray from the view (the camera) through the sight at the screen's
// centre, within `range`, against the `hitLayers`; the first collider struck receives the hit
// (every hit receiver on its object, then the kit's handling). A frozen game (time scale 0) fires
// nothing. ShootAt fires one shot at a point (the scenario line `shoot <path>`).

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Physics.h"

namespace rl {

class GameObject;

class Rifle : public Behaviour {
 public:
  Rifle() : fireSound("FireSound"), reloadSound("ReloadSound") {}

  Ref<GameObject> view;                                        // the camera the ray starts from; null: this object
  float fireInterval = 0.15f;                                  // seconds between shots while the trigger is held
  int32_t magazineSize = 30;                                   // rounds per magazine, at least 1
  int32_t ammo = 30;                                           // rounds left in the magazine
  float reloadTime = 1.5f;                                     // seconds
  float range = 200.0f;                                        // units
  int32_t damage = 25;                                         // hit points per hit
  int32_t deadBodyIndex = 0;                                   // the dead-body entry its killing hits pick; -1: none
  std::vector<std::string> hitLayers{"World", "EnemyHitBox"};  // what a shot can strike
  AudioClip fireSound;
  AudioClip reloadSound;
  Ref<GameObject> muzzleFlash;  // shown for `flashTime` after each shot; null: none
  float flashTime = 0.05f;
  bool isReloading = false;
  int32_t shotsFired = 0;  // shots so far
  int32_t hitsLanded = 0;  // shots that struck a collider with a receiver

  // Fires one shot from the view toward `point`, now (not waiting for the fire interval). False,
  // firing nothing, while reloading, with an empty magazine (which starts a reload), while frozen,
  // or without a direction (the point is where the view is, or not finite): refusal() says which.
  bool ShootAt(Vec3 point);
  // Fires along the view's forward, as the trigger does.
  bool Fire();
  void FireOnce() { Fire(); }  // Fire, as a button or scenario press
  // Starts a reload unless one runs or the magazine is full.
  void Reload();
  // How far the running reload is, 0 to 1; 0 when none runs.
  float reloadProgress() const {
    return isReloading && reloadTime > 0.0f ? std::clamp(1.0f - reloadLeft_ / reloadTime, 0.0f, 1.0f) : 0.0f;
  }
  // Why the last shot asked for was not fired ("empty magazine", ...); "" after one that was.
  const char* refusal() const { return refusal_; }

  void Start() override;
  void Update() override;

 private:
  bool FireAlong(Vec3 origin, Vec3 direction);
  float cooldown_ = 0.0f;  // seconds until the next trigger shot
  float reloadLeft_ = 0.0f;
  float flashLeft_ = 0.0f;
  const char* refusal_ = "";
};

}  // namespace rl
