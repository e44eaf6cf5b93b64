#pragma once
// The autopilot and the human-like pilot with this game's senses: which soldiers and tanks still
// live, the health the mission state shows, and the look control's sensitivity.

#include "platform/weaponkit/Autopilot.h"
#include "platform/weaponkit/HumanPilot.h"

namespace rl {

// What a player reads off the screen: whether a soldier or tank still stands, the health shown,
// the look control's sensitivity.
AutopilotSenses GameSenses();

Autopilot MakeGameAutopilot(Autopilot::Settings settings = {});
// The pilot with a person's limits, on the same senses.
HumanPilot MakeGameHumanPilot(HumanPilot::Settings settings = {});

}  // namespace rl
