#include "app/desktop/UiView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace rl {

CanvasView CanvasView::For(int w, int h) {
  CanvasView v;
  v.scale = std::max(0.01f, std::min(static_cast<float>(w) / kCanvasWidth, static_cast<float>(h) / kCanvasHeight));
  v.offsetX = (static_cast<float>(w) - kCanvasWidth * v.scale) * 0.5f;
  v.offsetY = (static_cast<float>(h) - kCanvasHeight * v.scale) * 0.5f;
  return v;
}

void DrawLabel(Draw2D& draw, TextCache& cache, const std::string& s, const Box& box, float pixelSize, TextAlign align,
               const Color& color, bool bold) {
  if (s.empty()) return;
  const int size = std::max(6, static_cast<int>(std::lround(pixelSize)));
  // Wrap only text that would not fit on one line, and text with its own line breaks.
  const TextImage one = cache.Measure(s, size, bold);
  const bool wrap = s.find('\n') != std::string::npos || one.width > box.w;
  const TextImage img = cache.Get(s, size, bold, wrap ? std::max(1, static_cast<int>(box.w)) : 0);
  if (!img.texture) return;
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  float x = box.x + (box.w - w) * 0.5f;
  if (align == TextAlign::Left) x = box.x;
  if (align == TextAlign::Right) x = box.x + box.w - w;
  const float y = box.y + (box.h - h) * 0.5f;
  const float drop = std::max(1.0f, pixelSize * 0.06f);
  draw.Textured({std::round(x + drop), std::round(y + drop), w, h}, img.texture, {0, 0, 0, 0.5f * color.a});
  draw.Textured({std::round(x), std::round(y), w, h}, img.texture, color);
}

namespace {

bool Has(const std::string& name, std::string_view part) {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  return lower(name).find(lower(std::string(part))) != std::string::npos;
}

TextAlign AlignOf(const GameObject& o) {
  const UiLayout* l = o.GetComponent<UiLayout>();
  if (!l) return TextAlign::Centre;
  switch (static_cast<int>(l->anchor) % 3) {
    case 0: return TextAlign::Left;
    case 2: return TextAlign::Right;
    default: return TextAlign::Centre;
  }
}

void DrawLock(Draw2D& draw, glm::vec2 c, float s) {
  const Color metal{0.93f, 0.80f, 0.45f, 1.0f};
  draw.Rect({c.x - s * 0.36f, c.y - s * 0.58f, s * 0.72f, s * 0.8f}, metal, {s * 0.34f, 1.0f, 0.0f, s * 0.11f});
  draw.Rect({c.x - s * 0.5f, c.y - s * 0.15f, s, s * 0.75f}, metal, {s * 0.1f, 1.0f, 0.25f});
  draw.Circle({c.x, c.y + s * 0.15f}, s * 0.09f, {0.2f, 0.15f, 0.05f, 1.0f});
}

}  // namespace

void UiView::DrawImage(Draw2D& draw, const Image& image, const Box& box, float scale) {
  const float fill = image.fill();
  Box filled = box;
  filled.w = box.w * fill;
  const std::string& sprite = image.sprite;
  if (sprite.empty()) {
    draw.Rect(filled, palette::kPanel, {10 * scale});
    return;
  }
  if (sprite == "PanelBackdrop" || Has(sprite, "backdrop") || Has(sprite, "dim")) {
    draw.Rect(box, {0.03f, 0.045f, 0.07f, 0.72f}, {0, 1, 0.5f});
    return;
  }
  if (sprite == "HealthIcon" || Has(sprite, "health")) {
    const float r = std::min(box.w, box.h);
    const Box b{box.x + (box.w - r) / 2, box.y + (box.h - r) / 2, r, r};
    draw.Rect({b.x + 2 * scale, b.y + 3 * scale, b.w, b.h}, palette::kShadow, {r * 0.28f, 4 * scale});
    draw.Rect(b, palette::kDanger, {r * 0.28f, 1.0f, 0.25f});
    const float t = r * 0.2f, l = r * 0.62f;
    draw.Rect({b.x + (r - t) / 2, b.y + (r - l) / 2, t, l}, palette::kText, {t * 0.3f});
    draw.Rect({b.x + (r - l) / 2, b.y + (r - t) / 2, l, t}, palette::kText, {t * 0.3f});
    return;
  }
  if (Has(sprite, "bar") || Has(sprite, "loading") || Has(sprite, "progress")) {
    const float radius = box.h * 0.5f;
    draw.Rect(box, {0.05f, 0.07f, 0.09f, 0.9f}, {radius});
    draw.Rect(box, {1, 1, 1, 0.18f}, {radius, 1.0f, 0.0f, std::max(1.0f, 1.5f * scale)});
    if (filled.w >= 1.0f) draw.Rect(filled, palette::kAccent, {radius, 1.0f, 0.3f});
    return;
  }
  if (Has(sprite, "lock") || Has(sprite, "cover")) {
    draw.Rect(filled, {0.03f, 0.04f, 0.06f, 0.78f}, {10 * scale});
    DrawLock(draw, {box.x + box.w / 2, box.y + box.h / 2}, std::min(box.w, box.h) * 0.4f);
    return;
  }
  if (Has(sprite, "background") || Has(sprite, "menu") || Has(sprite, "splash")) {
    draw.Rect(box, {0.07f, 0.12f, 0.18f, 1.0f}, {0, 1.0f, 0.55f});
    return;
  }
  if (unknownSprites_.insert(sprite).second)
    Log::Info(fmt::format("ui: no art for sprite \"{}\"; drawn as a plain panel", sprite));
  draw.Rect(filled, palette::kPanel, {10 * scale});
}

void UiView::DrawButton(Draw2D& draw, ButtonLook look, const Box& box, float scale, bool pictured) {
  const float radius = std::min(box.h * 0.5f, 14 * scale);
  Color fill = palette::kButton;
  Box b = box;
  switch (look) {
    case ButtonLook::Normal: break;
    case ButtonLook::Hover: fill = palette::kButtonHover; break;
    case ButtonLook::Pressed:
      fill = palette::kButtonPressed;
      b.y += 2 * scale;
      break;
    case ButtonLook::Disabled: fill = palette::kButtonDisabled; break;
  }
  if (pictured) fill.a *= 0.0f;  // the picture is the button; only its outline shows the state
  if (look != ButtonLook::Pressed && !pictured)
    draw.Rect({b.x, b.y + 4 * scale, b.w, b.h}, {0, 0, 0, 0.35f}, {radius, 6 * scale});
  draw.Rect(b, fill, {radius, 1.0f, 0.28f});
  if (look == ButtonLook::Hover || look == ButtonLook::Pressed)
    draw.Rect(b, palette::kAccent, {radius, 1.0f, 0.0f, std::max(1.5f, 2.5f * scale)});
  else if (!pictured)
    draw.Rect(b, {1, 1, 1, 0.10f}, {radius, 1.0f, 0.0f, std::max(1.0f, 1.5f * scale)});
}

void UiView::Draw(Draw2D& draw, TextCache& text, const std::vector<UiElement>& elements, const UiPointer& pointer,
                  const CanvasView& view) {
  for (const UiElement& e : elements) {
    Box box = view.ToWindow(e.rect);
    if (e.image) DrawImage(draw, *e.image, box, view.scale);
    ButtonLook look = ButtonLook::Normal;
    if (e.button) {
      look = pointer.LookOf(e.button);
      DrawButton(draw, look, box, view.scale, e.image != nullptr);
      if (look == ButtonLook::Pressed) box.y += 2 * view.scale;
    }
    if (e.text) {
      Color color = palette::kText;
      if (look == ButtonLook::Disabled) color.a = 0.45f;
      const TextAlign align = e.button ? TextAlign::Centre : AlignOf(*e.object);
      DrawLabel(draw, text, e.text->text, box, static_cast<float>(e.text->fontSize) * view.scale, align, color,
                e.button != nullptr || e.text->fontSize >= 32);
    }
  }
}

}  // namespace rl
