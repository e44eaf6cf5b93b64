#pragma once
// The ad mediation's behaviours in the type registry, with the scene-data form of its records:
// an ad network as its name or number, an ad sequence as
//   {"adSequence": ["ADMOBINTERSTITIAL", 2], "failOver": "EMPTY", "skipFirst": false}
// and the release date's checks.

#include "platform/data/Registry.h"

namespace rl {

void RegisterMediationTypes(TypeRegistry& registry);

}  // namespace rl
