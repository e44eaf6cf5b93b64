#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace rl {

bool FieldTraits<UiVector>::Set(UiVector& m, const Value& v, const RefContext&, std::string& error) {
  if (!v.isList() || v.asList().size() != 2) {
    error = std::string("expected [x, y], got ") +
            (v.isList() ? "a list of " + std::to_string(v.asList().size()) : std::string(v.kindName()));
    return false;
  }
  double x, y;
  if (!field::ReadNumber(v.asList()[0], x, error) || !field::ReadNumber(v.asList()[1], y, error)) return false;
  m = UiVector{static_cast<float>(x), static_cast<float>(y)};
  return true;
}

void UiLayout::Register(TypeRegistry& registry) {
  registry.Add<UiLayout>("UiLayout")
      .EnumField("anchor", &UiLayout::anchor,
                 {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"})
      .Field("size", &UiLayout::size)
      .Field("offset", &UiLayout::offset)
      .Validate([](const UiLayout& l, std::vector<FieldProblem>& problems) {
        if (l.size.x < 0.0f || l.size.y < 0.0f) problems.push_back({"size", "must not be negative"});
      });
}

namespace {
// Fractions of the width and height at which an anchor sits: 0, 0.5 or 1. An anchor outside the
// enumeration (only code can make one) counts as Center.
UiVector AnchorFraction(UiAnchor anchor) {
  const int i = static_cast<int>(anchor);
  if (i < 0 || i > static_cast<int>(UiAnchor::BottomRight)) return {0.5f, 0.5f};
  return {0.5f * static_cast<float>(i % 3), 0.5f * static_cast<float>(i / 3)};
}

// Along one axis: `start` and `length` of the element in a parent at `parentStart`, `parentLength`.
void PlaceAxis(float parentStart, float parentLength, float parentReference, float fraction, float size, float offset,
               float& start, float& length) {
  // Half a reference pixel of slack: scene sizes are whole numbers, code-made ones may not be.
  if (parentReference > 0.0f && std::abs(size - parentReference) < 0.5f) {
    start = parentStart + offset;
    length = parentLength;
    return;
  }
  start = parentStart + fraction * parentLength + offset - fraction * size;
  length = size;
}

const UiLayout* ParentLayout(const UiLayout& layout) {
  for (const Transform* t = layout.transform().parent(); t; t = t->parent())
    if (const UiLayout* parent = t->gameObject().GetComponent<UiLayout>()) return parent;
  return nullptr;
}
}  // namespace

UiVector CanvasSizeFor(float w, float h) {
  if (!(w > 0.0f) || !(h > 0.0f)) return {kCanvasWidth, kCanvasHeight};
  const float scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
  // The reference side exactly, so that a screen of the reference shape lays out as designed.
  if (w / kCanvasWidth <= h / kCanvasHeight) return {kCanvasWidth, h / scale};
  return {w / scale, kCanvasHeight};
}

UiRect PlaceInParent(const UiRect& parent, UiVector parentReference, UiAnchor anchor, UiVector size, UiVector offset) {
  const UiVector f = AnchorFraction(anchor);
  UiRect r;
  PlaceAxis(parent.x, parent.width, parentReference.x, f.x, size.x, offset.x, r.x, r.width);
  PlaceAxis(parent.y, parent.height, parentReference.y, f.y, size.y, offset.y, r.y, r.height);
  return r;
}

UiRect CanvasRect(const UiLayout& layout, UiVector canvas) {
  const UiLayout* parent = ParentLayout(layout);
  const UiRect parentRect = parent ? CanvasRect(*parent, canvas) : UiRect{0.0f, 0.0f, canvas.x, canvas.y};
  const UiVector parentReference = parent ? parent->size : UiVector{kCanvasWidth, kCanvasHeight};
  return PlaceInParent(parentRect, parentReference, layout.anchor, layout.size, layout.offset);
}

UiRect CanvasRect(const UiLayout& layout) {
  const glm::vec2 canvas = layout.world().input().canvasSize();
  return CanvasRect(layout, UiVector{canvas.x, canvas.y});
}

}  // namespace rl
