#include "app/GameTypes.h"

#include "ads/mediation/MediationTypes.h"
#include "game/flow/FlowTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/data/Registry.h"
#include "platform/ui/UiTypes.h"

namespace rl {

void RegisterGameTypes() {
  TypeRegistry& registry = TypeRegistry::Global();
  RegisterUiTypes(registry);
  RegisterAnimTypes(registry);
  RegisterFlowTypes(registry);
  RegisterMediationTypes(registry);
}

}  // namespace rl
