/*
 * Runs a magazine-fed weapon on game time: Update counts down the flash, the reload and the
 * cooldown, then turns a held trigger into a ray shot. The trigger, Fire and ShootAt all end in
 * FireAlong, which decides on refusals and spends the round. The cooldown is set and obeyed only
 * by the trigger path in Update, so direct calls can fire between trigger shots.
 */
#include "platform/weaponkit/Rifle.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/audio/SoundSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Saturating.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/weaponkit/HitReceiver.h"

namespace rl {

void Rifle::Start() {
  // Must come before the clamp, whose upper bound may not be below its lower one.
  if (magazineSize < 1) magazineSize = 1;
  ammo = std::clamp(ammo, 0, magazineSize);
  if (PhysicsSystem* p = PhysicsSystem::Of(world())) {
    std::vector<std::string> unknown;
    // Called only for its list of unknown names; the mask itself is worked out anew for each shot.
    p->layers().MaskOf(hitLayers, &unknown);
    for (const std::string& name : unknown)
      Log::Error(
          fmt::format("\"{}\": Rifle.hitLayers: unknown layer \"{}\"; it is left out", gameObject().path(), name));
  }
  if (muzzleFlash) muzzleFlash->SetActive(false);
}

void Rifle::Reload() {
  if (isReloading || ammo >= magazineSize) return;
  isReloading = true;
  // Even with a reload time of 0 the magazine fills only in the next Update that has a positive
  // time step.
  reloadLeft_ = std::max(reloadTime, 0.0f);
  if (SoundSystem* s = SoundSystem::Of(world())) s->Play(reloadSound);
}

bool Rifle::FireAlong(Vec3 origin, Vec3 direction) {
  auto refuse = [this](const char* why) {
    refusal_ = why;
    return false;
  };
  if (world().time().timeScale <= 0.0f) return refuse("the game is frozen");
  if (isReloading) return refuse("reloading");
  if (ammo <= 0) {
    Reload();
    return refuse("empty magazine");
  }
  // Scaled first, so that a far point (3e38 away) still gives a direction instead of overflowing.
  auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (!finite(direction) || !finite(origin)) return refuse("the direction is not finite");
  const float largest = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
  if (!(largest > 0.0f)) return refuse("no direction: the point is where the view is");
  direction /= largest;
  direction /= glm::length(direction);
  refusal_ = "";
  --ammo;
  SaturatingIncrement(shotsFired);
  if (SoundSystem* s = SoundSystem::Of(world())) s->Play(fireSound);
  if (muzzleFlash) {
    muzzleFlash->SetActive(true);
    flashLeft_ = flashTime;
  }
  RaycastOptions options;
  options.layers = physics::LayerMaskOf(world(), hitLayers);
  RaycastHit hit;
  if (physics::Raycast(world(), origin, direction, range, hit, options)) {
    Shot shot{&gameObject(), origin, direction, damage, deadBodyIndex};
    if (DeliverHit(hit, shot) > 0) SaturatingIncrement(hitsLanded);
  }
  return true;
}

bool Rifle::Fire() {
  const Transform& v = view ? view->transform() : transform();
  return FireAlong(v.position(), v.forward());
}

bool Rifle::ShootAt(Vec3 point) {
  const Transform& v = view ? view->transform() : transform();
  return FireAlong(v.position(), point - v.position());
}

void Rifle::Update() {
  const float dt = world().time().deltaTime;
  if (dt <= 0.0f) return;
  // Counted down before the trigger is read, so a flash lit by this frame's trigger shot does not
  // lose this frame's step.
  if (flashLeft_ > 0.0f && (flashLeft_ -= dt) <= 0.0f && muzzleFlash) muzzleFlash->SetActive(false);
  if (isReloading) {
    reloadLeft_ -= dt;
    // Leaving here also holds the cooldown still and ignores the trigger. In the frame the reload
    // ends, the code runs on and may fire at once.
    if (reloadLeft_ > 0.0f) return;
    isReloading = false;
    ammo = magazineSize;
  }
  const Input& input = world().input();
  if (input.GetKeyDown(KeyCode::R)) {
    Reload();
    return;
  }
  cooldown_ = std::max(0.0f, cooldown_ - dt);
  // A click that went down and up between two frames still fires its one shot.
  const bool trigger = input.GetKey(KeyCode::Mouse0) || input.GetKeyDown(KeyCode::Mouse0);
  // The interval starts only if Fire succeeded, so a refused shot costs no wait. At most one shot
  // leaves per Update and left-over time is dropped: with an interval of 0.15 and steps of 0.1 the
  // cooldown goes 0.15, 0.05, 0, so shots come 0.2 apart.
  if (trigger && cooldown_ <= 0.0f && Fire()) cooldown_ = std::max(fireInterval, 0.0f);
}

}  // namespace rl
