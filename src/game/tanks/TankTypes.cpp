/*
 * Gathers the Register calls of the four tank components, so that a caller adds them all with one
 * call.
 */
#include "game/tanks/TankTypes.h"

#include "game/tanks/TankFireManager.h"
#include "game/tanks/TankFireScript.h"
#include "game/tanks/TankScript.h"
#include "game/tanks/WreckPlacement.h"

namespace rl {

void RegisterTankTypes(TypeRegistry& registry) {
  TankScript::Register(registry);
  TankFireManager::Register(registry);
  TankFireScript::Register(registry);
  WreckPlacement::Register(registry);
}

}  // namespace rl
