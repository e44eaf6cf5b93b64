/*
 * Fills one registry with the component types of the platform, the game and its services by
 * calling each module's register function in turn. A new module needs its call added here.
 */
#include "app/GameTypes.h"

#include "ads/mediation/MediationTypes.h"
#include "game/combat/CombatTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/tanks/TankTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/data/Registry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "platform/weaponkit/WeaponKitTypes.h"
#include "services/playgames/GPGManager.h"

namespace rl {

void RegisterGameTypes(TypeRegistry& registry) {
  RegisterUiTypes(registry);
  RegisterAnimTypes(registry);
  // No layers are passed here; RunAssetCheck calls this and RegisterWeaponKitTypes again
  // afterwards with the layers it loaded.
  RegisterPhysicsTypes(registry);
  RegisterAudioTypes(registry);
  RegisterRenderTypes(registry);
  RegisterWeaponKitTypes(registry);
  RegisterFlowTypes(registry);
  RegisterCombatTypes(registry);
  RegisterEnemyTypes(registry);
  RegisterTankTypes(registry);
  RegisterMediationTypes(registry);
  RegisterPlayGamesTypes(registry);
}

}  // namespace rl
