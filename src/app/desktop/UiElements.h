#pragma once
// The UI as the desktop sees it in one frame: every shown element with a layout, in drawing order
// (parents before children, siblings in order), with its canvas rectangle; and the pointer's
// part in it: which button is under the pointer, which one is held, and a click when the button
// comes up over the button it went down on. No SDL or GL here, so the tests can drive it.

#include <functional>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace rl {

class World;

struct UiElement {
  GameObject* object = nullptr;
  UiRect rect;
  const Text* text = nullptr;  // enabled components only
  const Image* image = nullptr;
  Button* button = nullptr;
};

// Shown elements in drawing order. Only objects with a layout, and only under objects with one,
// are visited: the rest of the scene is not walked.
std::vector<UiElement> CollectUi(const World& world);

// Where a modal begins in the drawing order: the first shown button that covers the whole canvas
// (a prompt's blocker, which dims what lies under it); the element count when none does. The
// frontend draws the banners before it, so that the modal dims them with the rest.
size_t ModalStart(const std::vector<UiElement>& elements, UiVector canvas);

enum class ButtonLook { Normal, Hover, Pressed, Disabled };

class UiPointer {
 public:
  // One frame: the pointer at `at` (canvas coordinates), the main button's edges this frame.
  // `enabled` false (the pointer is captured for play, or a modal covers the screen) lets go of
  // everything. The topmost shown button under the pointer takes it (ButtonAt); a release over
  // the button that was pressed runs its actions.
  // `clicking`, when given, hears of each button just before its actions run.
  void Update(const World& world, glm::vec2 at, bool down, bool up, bool enabled,
              const std::function<void(Button&)>& clicking = {});
  ButtonLook LookOf(const Button* button) const;
  // The button under the pointer, or null.
  const Button* hovered() const { return hovered_.get(); }

 private:
  Ref<Button> hovered_, pressed_;
};

}  // namespace rl
