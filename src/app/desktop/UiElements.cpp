/*
 * Flattens the active UI tree into a parent-first list, then resolves the pointer against the
 * world's buttons. UiPointer keeps the hovered and held buttons between frames, so Update has to
 * run before LookOf gives that frame's looks. ModalStart works on the finished list alone.
 */
#include "app/desktop/UiElements.h"

#include "platform/engine/World.h"
#include "platform/ui/UiHitTest.h"

namespace rl {
namespace {

template <class T>
T* Enabled(const GameObject& o) {
  T* c = o.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

void Visit(GameObject& object, std::vector<UiElement>& out) {
  if (!object.activeInHierarchy()) return;
  const UiLayout* layout = object.GetComponent<UiLayout>();
  if (!layout) return;
  UiElement e;
  e.object = &object;
  e.rect = CanvasRect(*layout);
  e.text = Enabled<Text>(object);
  e.image = Enabled<Image>(object);
  e.button = Enabled<Button>(object);
  out.push_back(e);
  for (Transform* child : object.transform().children()) Visit(child->gameObject(), out);
}

}  // namespace

std::vector<UiElement> CollectUi(const World& world) {
  std::vector<UiElement> out;
  for (GameObject* root : world.Roots()) Visit(*root, out);
  return out;
}

size_t ModalStart(const std::vector<UiElement>& elements, UiVector canvas) {
  for (size_t i = 0; i < elements.size(); ++i) {
    // Half a canvas unit of slack absorbs rounding: on a 1280x720 canvas, a button at (0.5, 0.5)
    // sized 1279x719 still counts as covering.
    const UiRect& r = elements[i].rect;
    if (elements[i].button && r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= canvas.x - 0.5f &&
        r.y + r.height >= canvas.y - 0.5f)
      return i;
  }
  return elements.size();
}

void UiPointer::Update(const World& world, glm::vec2 at, bool down, bool up, bool enabled,
                       const std::function<void(Button&)>& clicking) {
  if (!enabled) {
    hovered_ = nullptr;
    pressed_ = nullptr;
    return;
  }
  Button* over = ButtonAt(world, UiVector{at.x, at.y});
  hovered_ = over;
  // A press on empty space stores null, so dragging onto a button and releasing there clicks
  // nothing.
  if (down) pressed_ = over;
  if (up) {
    Button* pressed = pressed_.get();
    // Let go before the callbacks run, so code they reach already finds no button held.
    pressed_ = nullptr;
    if (pressed && pressed == over) {
      if (clicking) clicking(*pressed);
      pressed->Click();
    }
  }
}

ButtonLook UiPointer::LookOf(const Button* button) const {
  if (!button->interactable) return ButtonLook::Disabled;
  if (pressed_.get() == button) return hovered_.get() == button ? ButtonLook::Pressed : ButtonLook::Hover;
  if (hovered_.get() == button) return ButtonLook::Hover;
  return ButtonLook::Normal;
}

}  // namespace rl
