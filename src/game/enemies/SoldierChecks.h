#pragma once
// Checks of soldier data shared by the soldier types' registrations: the clips a soldier asks
// for must be on the Animation of its object.

#include <initializer_list>
#include <vector>

#include "platform/data/Registry.h"

namespace rl {

// Adds a problem (against no field: the component's entry) for each of `clips` that the
// Animation on `self` lacks, or one when `self` has no Animation.
void CheckSoldierClips(const GameObject& self, std::initializer_list<const char*> clips,
                       std::vector<FieldProblem>& out);

}  // namespace rl
