#pragma once
// Where a UI element sits on the reference canvas. The canvas is 1280x720 reference pixels with
// its origin at the top-left corner, +x right and +y down; the desktop frontend scales it to the
// window. Elements nest: a layout is placed inside the rectangle of the nearest ancestor that has
// one, or inside the whole canvas.

#include <string>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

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

// The element's rectangle on the canvas, through the layouts of its ancestors.
UiRect CanvasRect(const UiLayout& layout);

}  // namespace rl
