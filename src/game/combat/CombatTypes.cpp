/*
 * Passes the registry on to AutoDestroy, the one type registered here.
 */
#include "game/combat/CombatTypes.h"

#include "game/combat/AutoDestroy.h"

namespace rl {

void RegisterCombatTypes(TypeRegistry& registry) { AutoDestroy::Register(registry); }

}  // namespace rl
