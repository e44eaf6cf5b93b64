/*
 * Describes the kit's components to the type registry: names tied to members, limits on numbers,
 * actions that can be called by name, and a check of a rifle's values. The strings are the names
 * by which data reaches the members, so renaming a member in C++ leaves them valid, while changing
 * a string breaks whatever refers to it.
 */
#include "platform/weaponkit/WeaponKitTypes.h"

#include <fmt/format.h>

#include "platform/audio/AudioTypes.h"
#include "platform/weaponkit/DamageManager.h"
#include "platform/weaponkit/PlayerController.h"
#include "platform/weaponkit/Rifle.h"
#include "platform/weaponkit/SightOverlay.h"

namespace rl {

void RegisterWeaponKitTypes(TypeRegistry& r, std::shared_ptr<const PhysicsLayers> layers) {
  auto receiver = r.Add<HitReceiver>("HitReceiver");
  AddHitReceiverFields(receiver);
  auto damage = r.Add<DamageManager>("DamageManager");
  AddDamageManagerFields(damage);
  // Each Range is written right after the Field it bounds; keep the pair together when adding
  // fields.
  r.Add<PlayerController>("PlayerController")
      .Field("walkSpeed", &PlayerController::walkSpeed)
      .Range(limit::kSpeed)
      .Field("gravity", &PlayerController::gravity)
      .Range(limit::kAcceleration)
      .Field("view", &PlayerController::view)
      .Field("fallSpeed", &PlayerController::fallSpeed)
      .Range(limit::kVelocity);
  // isReloading is listed but the private time left is not, so a rifle that starts with it set to
  // true has no time to wait and fills its magazine in its first Update with a positive step. The
  // Fire action goes through FireOnce, which drops the bool that Fire returns.
  r.Add<Rifle>("Rifle")
      .Field("view", &Rifle::view)
      .Field("fireInterval", &Rifle::fireInterval)
      .Range(limit::kSeconds)
      .Field("magazineSize", &Rifle::magazineSize)
      .Field("ammo", &Rifle::ammo)
      .Field("reloadTime", &Rifle::reloadTime)
      .Range(limit::kSeconds)
      .Field("range", &Rifle::range)
      .Range(limit::kDistance)
      .Field("damage", &Rifle::damage)
      .Field("deadBodyIndex", &Rifle::deadBodyIndex)
      .Field("hitLayers", &Rifle::hitLayers)
      .Field("fireSound", &Rifle::fireSound)
      .Field("reloadSound", &Rifle::reloadSound)
      .Field("muzzleFlash", &Rifle::muzzleFlash)
      .Field("flashTime", &Rifle::flashTime)
      .Range(limit::kSeconds)
      .Field("isReloading", &Rifle::isReloading)
      .Field("shotsFired", &Rifle::shotsFired)
      .Field("hitsLanded", &Rifle::hitsLanded)
      .Action("Fire", &Rifle::FireOnce)
      .Action("Reload", &Rifle::Reload)
      .Validate([layers](const Rifle& g, std::vector<FieldProblem>& out) {
        // Each test adds its own problem and goes on, so a magazineSize of 0 with 30 rounds of
        // ammo reports both fields.
        if (g.magazineSize < 1)
          out.push_back({"magazineSize", fmt::format("must be 1 or more, is {}", g.magazineSize)});
        if (g.ammo < 0 || g.ammo > g.magazineSize)
          out.push_back({"ammo", fmt::format("must be 0 to magazineSize ({}), is {}", g.magazineSize, g.ammo)});
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // reported as well; the tests on reloadTime and range do the same.
        if (!(g.fireInterval >= 0.0f))
          out.push_back({"fireInterval", fmt::format("must be 0 or more, is {}", g.fireInterval)});
        if (!(g.reloadTime >= 0.0f))
          out.push_back({"reloadTime", fmt::format("must be 0 or more, is {}", g.reloadTime)});
        if (!(g.range > 0.0f)) out.push_back({"range", fmt::format("must be more than 0, is {}", g.range)});
        // The check holds its own shared pointer to the layers, so they stay alive after the
        // registering call returns. Without layers the names go unchecked here.
        if (layers) {
          std::vector<std::string> unknown;
          layers->MaskOf(g.hitLayers, &unknown);
          for (const std::string& name : unknown) out.push_back({"hitLayers", "unknown layer \"" + name + "\""});
        }
      });
  r.Add<SightOverlay>("SightOverlay")
      .Field("sight", &SightOverlay::sight)
      .Field("panelTag", &SightOverlay::panelTag)
      .Field("panelComponent", &SightOverlay::panelComponent)
      .Field("flags", &SightOverlay::flags);
}

}  // namespace rl
