/*
 * Passes the registry on to Animation::Register, the one type registered here.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animation.h"

namespace rl {

void RegisterAnimTypes(TypeRegistry& registry) { Animation::Register(registry); }

}  // namespace rl
