/*
 * Registers the game-flow behaviours by handing one registry to each type's own Register; a
 * behaviour added to the flow needs its call here to be registered along with the others.
 */
#include "game/flow/FlowTypes.h"

#include "game/flow/FunctionScript.h"
#include "game/flow/GameMaster.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelSelection.h"
#include "game/flow/MainMenuScript.h"
#include "game/flow/SmoothMouseLook.h"
#include "game/flow/SplashScript.h"
#include "game/flow/StoreLinks.h"

namespace rl {

void RegisterFlowTypes(TypeRegistry& registry) {
  GameMaster::Register(registry);
  FunctionScript::Register(registry);
  LevelManager::Register(registry);
  SplashScript::Register(registry);
  StoreLinks::Register(registry);
  MainMenuScript::Register(registry);
  LevelSelection::Register(registry);
  SmoothMouseLook::Register(registry);
}

}  // namespace rl
