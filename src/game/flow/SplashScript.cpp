/*
 * Asks for the main menu's scene as soon as it starts, with no timer or input to wait for.
 */
#include "game/flow/SplashScript.h"

#include "game/flow/SceneNames.h"
#include "platform/engine/World.h"

namespace rl {

void SplashScript::Start() { world().scenes().LoadScene(scenes::kMainMenu); }

void SplashScript::Register(TypeRegistry& registry) { registry.Add<SplashScript>("SplashScript"); }

}  // namespace rl
