#pragma once
// Draws the UI elements of the frame: panels, pictures (the frontend's art for each sprite
// name), filled bars, labels and buttons in their normal, hover, pressed and disabled looks, on
// the window's canvas (the 1280x720 reference grown to the window's shape) scaled to the window.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/desktop/Draw2D.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/UiElements.h"

namespace rl {

// The window's canvas (CanvasSizeFor: the reference canvas grown to the window's shape) and how
// it maps to window pixels: scaled evenly, covering the whole window.
struct CanvasView {
  float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
  UiVector size{kCanvasWidth, kCanvasHeight};  // canvas pixels
  static CanvasView For(int windowWidth, int windowHeight);
  Box ToWindow(const UiRect& r) const {
    return {offsetX + r.x * scale, offsetY + r.y * scale, r.width * scale, r.height * scale};
  }
  glm::vec2 ToCanvas(float x, float y) const { return {(x - offsetX) / scale, (y - offsetY) / scale}; }
  // For the frontend's own centred screens (settings, dialogs), drawn on the reference canvas:
  // the view with that canvas in the middle of this one, and a canvas point moved onto it.
  CanvasView Centred() const;
  glm::vec2 ToCentred(glm::vec2 at) const;
};

namespace palette {
inline const Rgba kText{0.96f, 0.97f, 0.98f, 1.0f};
inline const Rgba kShadow{0.0f, 0.0f, 0.0f, 0.55f};
inline const Rgba kAccent{0.98f, 0.66f, 0.20f, 1.0f};
inline const Rgba kPanel{0.08f, 0.11f, 0.15f, 0.88f};
inline const Rgba kButton{0.17f, 0.24f, 0.31f, 0.96f};
inline const Rgba kButtonHover{0.23f, 0.33f, 0.43f, 1.0f};
inline const Rgba kButtonPressed{0.11f, 0.16f, 0.21f, 1.0f};
inline const Rgba kButtonDisabled{0.22f, 0.24f, 0.26f, 0.85f};
inline const Rgba kDanger{0.86f, 0.22f, 0.20f, 1.0f};
}  // namespace palette

enum class TextAlign { Left, Centre, Right };

// A label in a box: the text's lines at that pixel size, aligned, with a soft drop shadow.
void DrawLabel(Draw2D& draw, TextCache& text, const std::string& s, const Box& box, float pixelSize, TextAlign align,
               const Rgba& color, bool bold = false);

class UiView {
 public:
  // `captions`: texts shown instead of an element's own (null: none).
  void Draw(Draw2D& draw, TextCache& text, const std::vector<UiElement>& elements, const UiPointer& pointer,
            const CanvasView& view, const std::unordered_map<const GameObject*, std::string>* captions = nullptr);
  // A plain button of the frontend's own (not of a scene) with its caption.
  void DrawButtonAt(Draw2D& draw, TextCache& text, const CanvasView& view, const UiRect& rect,
                    const std::string& caption, ButtonLook look);

 private:
  void DrawImage(Draw2D& draw, const Image& image, const Box& box, float scale);
  void DrawButton(Draw2D& draw, ButtonLook look, const Box& box, float scale, const Rgba& fill);
  std::unordered_set<std::string> unknownSprites_;  // each reported once
};

}  // namespace rl
