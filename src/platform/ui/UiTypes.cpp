#include "platform/ui/UiTypes.h"

namespace rl {
void RegisterUiTypes(TypeRegistry& registry) { (void)registry; }
}  // namespace rl
