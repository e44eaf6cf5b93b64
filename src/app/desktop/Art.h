#pragma once
// The frontend's art: each sprite name of the scenes drawn from shapes, at any size. Backdrops
// are dusk skies over layered ridges; level pictures are the same land, one per level; buttons
// come in plain, primary, danger and level-tile colours with their pointer states.

#include <string>

#include "app/desktop/Draw2D.h"

namespace rl {

struct ButtonStyle {
  bool chrome = false;  // drawn as a button (a cover or a blocker is a picture that takes presses)
  Rgba fill, text;
};

// How a button with that sprite looks; the empty name is a plain button.
ButtonStyle ButtonStyleOf(const std::string& sprite);

// A sprite that is not a button: true when drawn, false for a name the art does not know.
bool DrawSprite(Draw2D& draw, const std::string& sprite, const Box& box, float fill, float scale);

// A landscape of ridges under a sky in the box, varied by `seed` (the level pictures, backdrops).
void DrawLandscape(Draw2D& draw, const Box& box, int seed, float scale);

}  // namespace rl
