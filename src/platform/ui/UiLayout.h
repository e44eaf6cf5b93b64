#pragma once
// Where a UI element sits on the canvas. Scenes are laid out for a 1280x720 reference screen, in
// reference pixels with the origin at the top-left corner, +x right and +y down. A screen of
// another shape gets a canvas of its own shape: the reference canvas scaled evenly to the
// screen's shorter side, then grown along the longer one (1280x960 at 4:3, 1280x2276 on a tall
// phone), so that nothing is cut off or squeezed. Elements nest: a layout is placed inside the
// rectangle of the nearest ancestor that has one, or inside the whole canvas; an element hangs
// from its anchor, so one hung from a corner stays at that corner of a grown parent, and one as
// large as its parent was laid out (a screen's panel, a backdrop) grows with it.

#include <string>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

// The reference screen the scenes are laid out for.
inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

// A pair of reference-pixel values, written [x, y] in scene data.
struct UiVector {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const UiVector&, const UiVector&) = default;
};

template <>
struct FieldTraits<UiVector> {
  static std::string TypeName() { return "[x, y]"; }
  static Value Get(UiVector v, const RefContext&) { return Value::List{Value(v.x), Value(v.y)}; }
  static bool Set(UiVector& m, const Value& v, const RefContext&, std::string& error);
};

// The point of the parent rectangle an element hangs from; the element's own matching point
// (its pivot) sits there, moved by the offset.
enum class UiAnchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A rectangle on the reference canvas: top-left corner and size.
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

class UiLayout final : public Component {
 public:
  UiAnchor anchor = UiAnchor::Center;
  UiVector size{100.0f, 40.0f};  // reference pixels
  UiVector offset{};             // from the anchor point, reference pixels (+y down)

  static void Register(TypeRegistry& registry);
};

// The canvas of a screen of that size in pixels (reference pixels across and down): one side is
// the reference side, the other at least as long. A screen with no area gets the reference canvas.
UiVector CanvasSizeFor(float screenWidth, float screenHeight);

// The rule every element follows: where an element of `size` at `anchor` and `offset` sits in a
// parent rectangle laid out as `parentReference` (the parent's own size in the scene). Along each
// axis an element as long as the parent's reference fills the parent, moved by the offset;
// otherwise its pivot sits on the parent's anchor point, moved by the offset.
UiRect PlaceInParent(const UiRect& parent, UiVector parentReference, UiAnchor anchor, UiVector size, UiVector offset);

// The element's rectangle on a canvas of that size, through the layouts of its ancestors.
UiRect CanvasRect(const UiLayout& layout, UiVector canvas);
// ... on the canvas of its world's screen (Input::canvasSize: the reference canvas headless).
UiRect CanvasRect(const UiLayout& layout);

}  // namespace rl
