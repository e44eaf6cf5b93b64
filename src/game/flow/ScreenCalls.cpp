/*
 * Finds the world's ScreenCalls service, or falls back to one default object shared by every world
 * without it.
 */
#include "game/flow/ScreenCalls.h"

#include "platform/engine/World.h"

namespace rl {

ScreenCalls& ScreenCallsOf(World& world) {
  if (ScreenCalls* calls = world.service<ScreenCalls>()) return *calls;
  static ScreenCalls none;
  return none;
}

}  // namespace rl
