/*
 * Turns the collected elements into 2D draw calls, mapping canvas rectangles to window pixels
 * through a CanvasView. Draw walks the list in order, so later elements paint over earlier ones;
 * for each it draws a button face or a picture first and the label last. Sizes inside the drawing
 * helpers are canvas units multiplied by the view's scale, so they grow with the window. The state
 * kept between frames is the set of sprite names already reported as having no art.
 */
#include "app/desktop/UiView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/desktop/Art.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace rl {

// The smaller ratio wins, so the reference canvas fits whole: a 1600x720 window gives min(1.25, 1)
// = 1. The floors on size and scale keep a collapsed window from producing a zero scale, which
// ToCanvas divides by.
CanvasView CanvasView::For(int w, int h) {
  CanvasView v;
  const float fw = static_cast<float>(std::max(w, 1)), fh = static_cast<float>(std::max(h, 1));
  v.size = CanvasSizeFor(fw, fh);
  v.scale = std::max(0.01f, std::min(fw / kCanvasWidth, fh / kCanvasHeight));
  return v;
}

// The margin is halved in canvas units, then scaled to pixels for the offset: a canvas 1600 wide
// at scale 1.5 moves by 160 * 1.5 = 240 pixels.
CanvasView CanvasView::Centred() const {
  CanvasView v = *this;
  v.offsetX += (size.x - kCanvasWidth) * 0.5f * scale;
  v.offsetY += (size.y - kCanvasHeight) * 0.5f * scale;
  v.size = {kCanvasWidth, kCanvasHeight};
  return v;
}

// Call this on the full view, not on the result of Centred(): that one already has the reference
// size, so the shift would come out as zero.
glm::vec2 CanvasView::ToCentred(glm::vec2 at) const {
  return {at.x - (size.x - kCanvasWidth) * 0.5f, at.y - (size.y - kCanvasHeight) * 0.5f};
}

void DrawLabel(Draw2D& draw, TextCache& cache, const std::string& s, const Box& box, float pixelSize, TextAlign align,
               const Rgba& color, bool bold) {
  if (s.empty()) return;
  const int size = std::max(6, static_cast<int>(std::lround(pixelSize)));
  // Wrap only text that would not fit on one line, and text with its own line breaks.
  const TextImage one = cache.Measure(s, size, bold);
  const bool wrap = s.find('\n') != std::string::npos || one.width > box.w;
  // A wrap width of 0 asks for no wrapping, so a box narrower than one pixel is raised to 1 to
  // keep wrapping on.
  const TextImage img = cache.Get(s, size, bold, wrap ? std::max(1, static_cast<int>(box.w)) : 0);
  if (!img.texture) return;
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  float x = box.x + (box.w - w) * 0.5f;
  if (align == TextAlign::Left) x = box.x;
  if (align == TextAlign::Right) x = box.x + box.w - w;
  // A wrapped block starts at the top of its box, as a paragraph does; one line is centred.
  const float y = wrap && h < box.h ? box.y : box.y + (box.h - h) * 0.5f;
  // Light text gets a soft dark shadow to stand out on pictures; dark text on light cards none.
  const float drop = std::max(1.0f, pixelSize * 0.06f);
  // Weighted brightness decides what counts as light. The shadow goes down before the text and
  // takes half its alpha, so a label faded to 0.45 casts one of 0.225.
  if (0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 0.5f)
    draw.Textured({std::round(x + drop), std::round(y + drop), w, h}, img.texture, {0, 0, 0, 0.5f * color.a});
  draw.Textured({std::round(x), std::round(y), w, h}, img.texture, color);
}

namespace {

TextAlign AlignOf(const GameObject& o) {
  const UiLayout* l = o.GetComponent<UiLayout>();
  // The test relies on anchor values running in rows of three with the middle column second: 4 % 3
  // = 1 is centred, while 3 and 5 both read from the left.
  if (!l) return TextAlign::Centre;
  // Labels hung from a side read from the left; those hung from the middle are centred.
  return static_cast<int>(l->anchor) % 3 == 1 ? TextAlign::Centre : TextAlign::Left;
}

}  // namespace

void UiView::DrawImage(Draw2D& draw, const Image& image, const Box& box, float scale) {
  // The name is inserted only after DrawSprite fails, and insert reports true just the first time,
  // so a missing sprite does not fill the log frame after frame.
  if (!DrawSprite(draw, image.sprite, box, image.fill(), scale) && unknownSprites_.insert(image.sprite).second)
    Log::Info(fmt::format("ui: no art for sprite \"{}\"; drawn as a plain panel", image.sprite));
}

void UiView::DrawButton(Draw2D& draw, ButtonLook look, const Box& box, float scale, const Rgba& base) {
  // Capped at half the height so that a low button gets round ends: at scale 1, a box 20 high uses
  // 10 instead of 14.
  const float radius = std::min(box.h * 0.5f, 14 * scale);
  Rgba fill = base;
  Box b = box;
  // Moves each channel a share of the way to white and keeps alpha: 0.5 with t = 0.16 becomes
  // 0.58.
  auto lighten = [](Rgba c, float t) {
    return Rgba(c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a);
  };
  switch (look) {
    case ButtonLook::Normal: break;
    case ButtonLook::Hover: fill = lighten(base, 0.16f); break;
    case ButtonLook::Pressed:
      fill = Rgba(base.r * 0.72f, base.g * 0.72f, base.b * 0.72f, base.a);
      // The face sinks by 2 units and loses its shadow below, which reads as pushed in. Callers
      // that draw a caption must shift it by the same amount, since only this local copy of the
      // box moves.
      b.y += 2 * scale;
      break;
    case ButtonLook::Disabled: fill = Rgba(0.24f, 0.26f, 0.28f, 0.8f); break;
  }
  if (look != ButtonLook::Pressed) draw.Rect({b.x, b.y + 4 * scale, b.w, b.h}, {0, 0, 0, 0.4f}, {radius, 7 * scale});
  draw.Rect(b, fill, {radius, 1.0f, 0.30f});
  // A thin light line along the top edge: the button catches the light.
  draw.Rect({b.x + radius * 0.5f, b.y + 1.5f * scale, b.w - radius, 1.5f * scale}, {1, 1, 1, 0.14f}, {scale});
  if (look == ButtonLook::Hover || look == ButtonLook::Pressed)
    draw.Rect(b, {1.0f, 0.86f, 0.55f, 1.0f}, {radius, 1.0f, 0.0f, std::max(1.5f, 2.5f * scale)});
  else draw.Rect(b, {1, 1, 1, 0.10f}, {radius, 1.0f, 0.0f, std::max(1.0f, 1.5f * scale)});
}

void UiView::DrawButtonAt(Draw2D& draw, TextCache& text, const CanvasView& view, const UiRect& rect,
                          const std::string& caption, ButtonLook look) {
  Box box = view.ToWindow(rect);
  DrawButton(draw, look, box, view.scale, palette::kButton);
  if (look == ButtonLook::Pressed) box.y += 2 * view.scale;
  DrawLabel(draw, text, caption, box, 24 * view.scale, TextAlign::Centre, palette::kText, true);
}

void UiView::Draw(Draw2D& draw, TextCache& text, const std::vector<UiElement>& elements, const UiPointer& pointer,
                  const CanvasView& view, const std::unordered_map<const GameObject*, std::string>* captions) {
  for (const UiElement& e : elements) {
    Box box = view.ToWindow(e.rect);
    const std::string sprite = e.image ? e.image->sprite : std::string();
    const ButtonStyle style = ButtonStyleOf(sprite);
    ButtonLook look = ButtonLook::Normal;
    // A button whose style has no chrome is drawn as its plain image and keeps the Normal look, so
    // it shows no hover or disabled state.
    const bool chrome = e.button && style.chrome;
    if (chrome) {
      look = pointer.LookOf(e.button);
      DrawButton(draw, look, box, view.scale, style.fill);
      if (look == ButtonLook::Pressed) box.y += 2 * view.scale;
    } else if (e.image) {
      DrawImage(draw, *e.image, box, view.scale);
    }
    if (e.text) {
      Rgba color = style.text;
      if (look == ButtonLook::Disabled) color.a = 0.45f;
      TextAlign align = chrome ? TextAlign::Centre : AlignOf(*e.object);
      Box at = box;
      // A cover's caption sits under its lock.
      if (sprite == "LockCover") at = {box.x, box.y + box.h * 0.62f, box.w, box.h * 0.34f};
      if (sprite == "LockCover") align = TextAlign::Centre;
      const std::string* caption = &e.text->text;
      // An entry with an empty string hides the label, because DrawLabel returns at once on empty
      // text.
      if (captions)
        if (auto it = captions->find(e.object); it != captions->end()) caption = &it->second;
      DrawLabel(draw, text, *caption, at, static_cast<float>(e.text->fontSize) * view.scale, align, color,
                chrome || e.text->fontSize >= 32);
    }
  }
}

}  // namespace rl
