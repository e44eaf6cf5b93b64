#pragma once
// The autopilot with this game's senses: which soldiers and tanks still live, the health the
// mission state shows, and the look control's sensitivity.

#include "platform/weaponkit/Autopilot.h"

namespace rl {

Autopilot MakeGameAutopilot(Autopilot::Settings settings = {});

}  // namespace rl
