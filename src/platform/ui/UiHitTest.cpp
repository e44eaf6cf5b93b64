#include "platform/ui/UiHitTest.h"

#include "platform/engine/World.h"
#include "platform/ui/Button.h"

namespace rl {

namespace {
// Walks `t` and what lies below it in drawing order; `top` ends as the last button hit.
void Visit(const Transform& t, UiVector point, Button*& top) {
  const GameObject& o = t.gameObject();
  if (!o.activeInHierarchy()) return;
  if (Button* button = o.GetComponent<Button>(); button && button->enabled())
    if (const UiLayout* layout = o.GetComponent<UiLayout>(); layout && CanvasRect(*layout).Contains(point.x, point.y))
      top = button;
  for (const Transform* child : t.children()) Visit(*child, point, top);
}
}  // namespace

Button* ButtonAt(const World& world, UiVector point) {
  Button* top = nullptr;
  for (const GameObject* root : world.Roots()) Visit(root->transform(), point, top);
  return top;
}

}  // namespace rl
