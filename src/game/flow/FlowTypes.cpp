#include "game/flow/FlowTypes.h"

namespace rl {
void RegisterFlowTypes(TypeRegistry& registry) { (void)registry; }
}  // namespace rl
