#pragma once
// A text label: one string drawn by the desktop frontend inside the element's layout rectangle.

#include <string>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

class Text final : public Component {
 public:
  std::string text;       // shown as written, line breaks included
  int32_t fontSize = 24;  // reference pixels

  static void Register(TypeRegistry& registry);
};

}  // namespace rl
