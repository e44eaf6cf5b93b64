/*
 * Gathers the UI components' registrations in one call, so a new component needs its own line
 * here.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace rl {

void RegisterUiTypes(TypeRegistry& registry) {
  UiLayout::Register(registry);
  Text::Register(registry);
  Image::Register(registry);
  Button::Register(registry);
}

}  // namespace rl
