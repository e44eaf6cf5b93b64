#pragma once
// A filled image: a sprite drawn inside the element's layout rectangle, cut to the part given by
// the fill amount (from the left edge), as a loading bar or a health bar.

#include <string>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

class Image final : public Component {
 public:
  std::string sprite;       // sprite name in the frontend's art; empty draws a plain rectangle
  float fillAmount = 1.0f;  // 0 (nothing) to 1 (whole); scripts may write any value

  // The fill amount held to 0..1, as it is drawn; NaN draws nothing.
  float fill() const;
  void SetFill(float amount) { fillAmount = amount; }

  static void Register(TypeRegistry& registry);
};

}  // namespace rl
