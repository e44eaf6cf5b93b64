#include "platform/ui/UiLayout.h"

#include "platform/engine/GameObject.h"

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

UiRect ParentRect(const UiLayout& layout) {
  for (const Transform* t = layout.transform().parent(); t; t = t->parent())
    if (const UiLayout* parent = t->gameObject().GetComponent<UiLayout>()) return CanvasRect(*parent);
  return UiRect{0.0f, 0.0f, kCanvasWidth, kCanvasHeight};
}
}  // namespace

UiRect CanvasRect(const UiLayout& layout) {
  const UiRect parent = ParentRect(layout);
  const UiVector f = AnchorFraction(layout.anchor);
  const float anchorX = parent.x + f.x * parent.width;
  const float anchorY = parent.y + f.y * parent.height;
  return UiRect{anchorX + layout.offset.x - f.x * layout.size.x, anchorY + layout.offset.y - f.y * layout.size.y,
                layout.size.x, layout.size.y};
}

}  // namespace rl
