#pragma once
// Which button a press on the canvas reaches. Elements are drawn in scene order, a parent before
// its children, so the last one drawn is on top: a press goes to the topmost button whose
// rectangle holds the point, and a button laid over another (a lock cover) takes its presses.

#include "platform/ui/UiLayout.h"

namespace rl {

class Button;
class World;

// The topmost button active in the hierarchy whose layout rectangle holds `point` (reference
// pixels); nullptr when there is none. Buttons without a layout are never hit. A button that
// is not interactable still takes the press (and ignores it).
Button* ButtonAt(const World& world, UiVector point);

}  // namespace rl
