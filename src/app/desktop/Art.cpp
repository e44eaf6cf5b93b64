/*
 * Draws sprites by name from plain shapes. DrawSprite looks the name up in kSprites, cuts the box
 * to the fill and hands both to the matching function, which paints from back to front so that
 * later shapes cover earlier ones. Backdrops, promo icons and level pictures share DrawLandscape,
 * where one seed fixes the sky, the sun's place and the ridges, so the same seed gives the same
 * picture. Lengths that should follow the interface are multiplied by the scale, and several thin
 * edges have a floor in pixels so that they stay visible when it is small.
 */
#include "app/desktop/Art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/desktop/UiView.h"

namespace rl {
namespace {

Rgba Mix(const Rgba& a, const Rgba& b, float t) { return a + (b - a) * t; }

// Heights of a ridge line: a few sines, different for every seed and layer.
float RidgeHeight(float x, int seed, int layer) {
  // Shifts the sines by seed and layer: seed 1 gives 7 for layer 0 and 20 for layer 1. The weights
  // 0.5, 0.3 and 0.2 add up to 1, so the height stays within -1 to 1.
  const float s = static_cast<float>(seed * 7 + layer * 13);
  return 0.5f * std::sin(x * (2.1f + 0.3f * static_cast<float>(layer)) + s) +
         0.3f * std::sin(x * (5.3f + 0.7f * static_cast<float>(layer)) + s * 1.7f) +
         0.2f * std::sin(x * 11.0f + s * 0.3f);
}

struct Sky {
  Rgba top, horizon, sun;
};

// The bands are tested from the highest down, so their order matters: 10 and up, 6 to 9, 1 to 5,
// and then 0 or less. DrawLandscape splits its near ridge colour at the same seeds, so a changed
// band has to change there too.
Sky SkyFor(int seed) {
  if (seed >= 10) return {{0.10f, 0.04f, 0.08f, 1}, {0.62f, 0.20f, 0.12f, 1}, {1.0f, 0.55f, 0.3f, 1}};
  if (seed >= 6) return {{0.10f, 0.13f, 0.26f, 1}, {0.86f, 0.50f, 0.26f, 1}, {1.0f, 0.78f, 0.45f, 1}};
  if (seed >= 1) return {{0.22f, 0.42f, 0.66f, 1}, {0.72f, 0.80f, 0.84f, 1}, {1.0f, 0.96f, 0.85f, 1}};
  return {{0.06f, 0.09f, 0.18f, 1}, {0.55f, 0.32f, 0.26f, 1}, {1.0f, 0.70f, 0.40f, 1}};  // the menus' dusk
}

// s is the width of the body. The shackle goes first, because the body must cover its lower part,
// and the keyhole comes last.
void Lock(Draw2D& draw, glm::vec2 c, float s) {
  const Rgba metal{0.93f, 0.78f, 0.42f, 1.0f};
  draw.Rect({c.x - s * 0.32f, c.y - s * 0.62f, s * 0.64f, s * 0.8f}, metal, {s * 0.32f, 1.0f, 0.0f, s * 0.12f});
  draw.Rect({c.x - s * 0.5f, c.y - s * 0.18f, s, s * 0.72f}, metal, {s * 0.12f, 1.0f, 0.3f});
  draw.Circle({c.x, c.y + s * 0.12f}, s * 0.1f, {0.25f, 0.18f, 0.06f, 1.0f});
  draw.Rect({c.x - s * 0.04f, c.y + s * 0.12f, s * 0.08f, s * 0.22f}, {0.25f, 0.18f, 0.06f, 1.0f});
}

void Panel(Draw2D& draw, const Box& b, float scale, const Rgba& fill, const Rgba& edge) {
  // The shadow is the same box moved down and drawn first, so only what sticks out below the fill
  // remains in view.
  draw.Rect({b.x, b.y + 6 * scale, b.w, b.h}, {0, 0, 0, 0.35f}, {16 * scale, 14 * scale});
  draw.Rect(b, fill, {16 * scale, 1.0f, 0.15f});
  draw.Rect(b, edge, {16 * scale, 1.0f, 0.0f, std::max(1.0f, 1.5f * scale)});
}

}  // namespace

// Names outside this list come back with chrome off.
ButtonStyle ButtonStyleOf(const std::string& sprite) {
  if (sprite.empty() || sprite == "Button") return {true, palette::kButton, palette::kText};
  if (sprite == "ButtonPrimary") return {true, {0.93f, 0.52f, 0.13f, 1.0f}, palette::kText};
  if (sprite == "ButtonDanger") return {true, {0.78f, 0.20f, 0.18f, 1.0f}, palette::kText};
  if (sprite == "LevelButton") return {true, {0.15f, 0.22f, 0.30f, 0.97f}, palette::kText};
  return {false, {}, palette::kText};
}

void DrawLandscape(Draw2D& draw, const Box& b, int seed, float scale) {
  const Sky sky = SkyFor(seed);
  // The sky: from its top colour to the glow at the horizon.
  const float horizon = b.y + b.h * 0.62f;
  // Two triangles make the sky's rectangle. Both give the ends of their shared diagonal the same
  // colours, so the gradient runs across it without a seam.
  draw.Triangle({b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, horizon}, sky.top, sky.top, sky.horizon);
  draw.Triangle({b.x, b.y}, {b.x + b.w, horizon}, {b.x, horizon}, sky.top, sky.horizon, sky.horizon);
  // For seeds from 0 up the sun takes one of seven places, from 0.25 to 0.55 of the width: seed 8
  // leaves 1 and puts it at 0.30.
  const glm::vec2 sun{b.x + b.w * (0.25f + 0.05f * static_cast<float>(seed % 7)), horizon - b.h * 0.12f};
  const float sunR = std::min(b.w, b.h) * 0.07f;
  auto glow = [&](float r, float alpha) {
    draw.Rect({sun.x - r, sun.y - r, 2 * r, 2 * r}, {sky.sun.r, sky.sun.g, sky.sun.b, alpha}, {r, r * 0.9f});
  };
  // The wide, faint glow comes before the narrow, stronger one, and the disc covers the middle of
  // both.
  glow(sunR * 4.0f, 0.16f);
  glow(sunR * 2.0f, 0.22f);
  draw.Circle(sun, sunR, sky.sun);
  // Ridges, far to near: each darker and less hazed than the one behind it.
  const Rgba farColor = Mix(sky.horizon, {0.20f, 0.26f, 0.34f, 1}, 0.55f);
  // Daylight levels have green slopes in front; dusk and night ones go dark.
  const Rgba nearColor = seed >= 1 && seed < 6    ? Rgba{0.17f, 0.24f, 0.17f, 1}
                         : seed >= 6 && seed < 10 ? Rgba{0.13f, 0.12f, 0.13f, 1}
                                                  : Rgba{0.06f, 0.07f, 0.09f, 1};
  constexpr int kLayers = 4;
  // About one sample per 8 scaled pixels: a box 800 wide at scale 1 gets 100, while one 64 wide
  // would get 8 and is raised to 16. The floor on the scale keeps the divisor away from zero.
  const int samples = std::clamp(static_cast<int>(b.w / (8.0f * std::max(scale, 0.25f))), 16, 160);
  for (int layer = 0; layer < kLayers; ++layer) {
    // Runs 0, 1/3, 2/3, 1 from the farthest ridge to the nearest. Nearer ridges sit lower, from
    // 0.50 to 0.64 of the height, and swing a little less.
    const float t = static_cast<float>(layer) / (kLayers - 1);
    const float base = b.y + b.h * (0.50f + 0.14f * t);
    const float amp = b.h * (0.10f - 0.015f * t);
    std::vector<glm::vec2> top;
    top.reserve(static_cast<size_t>(samples) + 1);
    // The bound is inclusive, so the last point lands exactly on the right edge; hence the one
    // extra place reserved.
    for (int i = 0; i <= samples; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(samples);
      top.push_back({b.x + u * b.w, base - amp * RidgeHeight(u * 3.0f, seed, layer)});
    }
    const Rgba c = Mix(farColor, nearColor, t);
    draw.Ridge(top, b.y + b.h, c, Mix(c, Rgba{0, 0, 0, 1}, 0.25f));
  }
  // Mist along the valley.
  draw.Rect({b.x, b.y + b.h * 0.60f, b.w, b.h * 0.08f}, {sky.horizon.r, sky.horizon.g, sky.horizon.b, 0.18f},
            {0, b.h * 0.04f});
}

namespace {

// What a sprite's drawing is given: the box, the box cut to the image's fill, the UI scale and
// the number after a numbered family's name ("PromoIcon3": 3; 0 for a plain name).
struct SpriteBox {
  // Both references point at boxes owned by DrawSprite or its caller, so a SpriteBox must not be
  // kept after the drawing call.
  const Box& box;
  const Box& filled;
  float scale;
  int number;
};

// Seed 0 selects the menus' sky; shade is the opacity of the dark layer over it.
void Backdrop(Draw2D& draw, const SpriteBox& s, float shade) {
  DrawLandscape(draw, s.box, 0, s.scale);
  // A darker band behind the screen's content keeps the text readable.
  draw.Rect(s.box, {0.02f, 0.03f, 0.06f, shade});
}

void Card(Draw2D& draw, const SpriteBox& s, bool accented) {
  const Box& box = s.box;
  const float scale = s.scale;
  Panel(draw, box, scale, {0.09f, 0.12f, 0.16f, 0.96f}, {1, 1, 1, 0.12f});
  if (accented) draw.Rect({box.x, box.y, box.w, 6 * scale}, palette::kAccent, {3 * scale});
}

void ScoreBadge(Draw2D& draw, const SpriteBox& s) {
  Panel(draw, s.box, s.scale, {0.09f, 0.12f, 0.16f, 0.88f},
        {palette::kAccent.r, palette::kAccent.g, palette::kAccent.b, 0.8f});
}

void LockCover(Draw2D& draw, const SpriteBox& s) {
  const Box& box = s.box;
  const float scale = s.scale;
  draw.Rect(box, {0.06f, 0.075f, 0.095f, 1.0f}, {12 * scale, 1.0f, 0.2f});
  draw.Rect(box, {1, 1, 1, 0.08f}, {12 * scale, 1.0f, 0.0f, std::max(1.0f, 1.5f * scale)});
  Lock(draw, {box.x + box.w * 0.5f, box.y + box.h * 0.42f}, std::min(box.w, box.h) * 0.3f);
}

// Another game of the maker's: an app icon with a landscape of its own.
void PromoIcon(Draw2D& draw, const SpriteBox& s) {
  const Box& box = s.box;
  const float scale = s.scale;
  draw.Rect({box.x, box.y + 4 * scale, box.w, box.h}, {0, 0, 0, 0.4f}, {18 * scale, 8 * scale});
  // Steps of 4 move neighbouring icons into different sky bands: number 0 gives seed 3, 1 gives 7
  // and 2 gives 11.
  DrawLandscape(draw, box, 3 + 4 * s.number, scale);
  draw.Rect(box, {1, 1, 1, 0.35f}, {18 * scale, 1.0f, 0.0f, std::max(1.0f, 2 * scale)});
}

void LevelPicture(Draw2D& draw, const SpriteBox& s) {
  // Without the floor of 1, a picture with no number would use seed 0 and get the menus' dusk.
  DrawLandscape(draw, s.box, std::max(s.number, 1), s.scale);
  draw.Rect(s.box, {1, 1, 1, 0.18f}, {8 * s.scale, 1.0f, 0.0f, std::max(1.0f, 2 * s.scale)});
}

void LoadingBarBack(Draw2D& draw, const SpriteBox& s) {
  const float r = s.box.h * 0.5f;
  draw.Rect(s.box, {0.04f, 0.05f, 0.07f, 0.92f}, {r});
  draw.Rect(s.box, {1, 1, 1, 0.16f}, {r, 1.0f, 0.0f, std::max(1.0f, 1.5f * s.scale)});
}

void LoadingBarFill(Draw2D& draw, const SpriteBox& s) {
  const float r = s.box.h * 0.5f;
  // The rounding comes from the full bar's height, so the ends match the back's. A fill under one
  // pixel wide draws nothing.
  if (s.filled.w >= 1.0f) draw.Rect(s.filled, palette::kAccent, {r, 1.0f, 0.3f});
}

// Four ticks around a dot, white on a dark edge so that it reads on sky and ground alike.
void Sight(Draw2D& draw, const SpriteBox& s) {
  const Box& box = s.box;
  const float scale = s.scale;
  const glm::vec2 c{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
  const float r = std::min(box.w, box.h) * 0.5f, gap = r * 0.28f, len = r * 0.55f, t = std::max(2.0f, r * 0.09f);
  // The first pass draws every part grown and dark, the second draws it at its true size in white,
  // which leaves the dark rim. With r = 50 a tick starts 14 from the centre and ends at 41.5.
  for (int pass = 0; pass < 2; ++pass) {
    const float grow = pass == 0 ? 1.5f * std::max(scale, 0.5f) : 0.0f;
    const Rgba ink = pass == 0 ? Rgba{0, 0, 0, 0.55f} : Rgba{1, 1, 1, 0.92f};
    const Shape round{t * 0.5f + grow};
    draw.Rect({c.x - t / 2 - grow, c.y - gap - len - grow, t + 2 * grow, len + 2 * grow}, ink, round);
    draw.Rect({c.x - t / 2 - grow, c.y + gap - grow, t + 2 * grow, len + 2 * grow}, ink, round);
    draw.Rect({c.x - gap - len - grow, c.y - t / 2 - grow, len + 2 * grow, t + 2 * grow}, ink, round);
    draw.Rect({c.x + gap - grow, c.y - t / 2 - grow, len + 2 * grow, t + 2 * grow}, ink, round);
    draw.Circle(c, t * 0.6f + grow, ink);
  }
}

void HealthIcon(Draw2D& draw, const SpriteBox& s) {
  const Box& box = s.box;
  const float scale = s.scale;
  const float r = std::min(box.w, box.h);
  // The largest square that fits, centred, so that a stretched box doesn't distort the cross.
  const Box b{box.x + (box.w - r) / 2, box.y + (box.h - r) / 2, r, r};
  draw.Rect({b.x + 2 * scale, b.y + 3 * scale, b.w, b.h}, palette::kShadow, {r * 0.28f, 4 * scale});
  draw.Rect(b, palette::kDanger, {r * 0.28f, 1.0f, 0.25f});
  const float t = r * 0.2f, l = r * 0.62f;
  draw.Rect({b.x + (r - t) / 2, b.y + (r - l) / 2, t, l}, palette::kText, {t * 0.3f});
  draw.Rect({b.x + (r - l) / 2, b.y + (r - t) / 2, l, t}, palette::kText, {t * 0.3f});
}

// The sprites the art knows: a name, or a family's name followed by its number.
struct SpriteArt {
  std::string_view name;
  // True matches any sprite name that begins with `name`; false needs the whole name to be equal.
  bool family;
  void (*draw)(Draw2D&, const SpriteBox&);
};

// Searched from the top, and the first match wins, so a family whose name begins another entry's
// name would have to stand after it. The lambdas capture nothing, which lets them convert to plain
// function pointers.
constexpr SpriteArt kSprites[] = {
    {"SplashBackdrop", false, [](Draw2D& d, const SpriteBox& s) { Backdrop(d, s, 0.2f); }},
    {"MenuBackdrop", false, [](Draw2D& d, const SpriteBox& s) { Backdrop(d, s, 0.38f); }},
    {"PanelBackdrop", false,
     [](Draw2D& d, const SpriteBox& s) {
       d.Rect(s.box, {0.02f, 0.03f, 0.05f, 0.70f}, {0, 1, 0.4f});
     }},
    {"DialogBox", false, [](Draw2D& d, const SpriteBox& s) { Card(d, s, true); }},
    {"DescriptionCard", false, [](Draw2D& d, const SpriteBox& s) { Card(d, s, false); }},
    {"ScoreBadge", false, ScoreBadge},
    {"LockCover", false, LockCover},
    {"PromoIcon", true, PromoIcon},
    {"LevelPicture", true, LevelPicture},
    {"LoadingBarBack", false, LoadingBarBack},
    {"LoadingBarFill", false, LoadingBarFill},
    {"Sight", false, Sight},
    {"Crosshair", false, Sight},
    {"HealthIcon", false, HealthIcon},
};

}  // namespace

// Only LoadingBarFill and the plain panels follow the fill; the other sprites cover the whole box.
// An unknown name still gets a panel, and the false result is what tells it from an empty name.
bool DrawSprite(Draw2D& draw, const std::string& sprite, const Box& box, float fill, float scale) {
  Box filled = box;
  filled.w = box.w * fill;
  if (sprite.empty()) {
    draw.Rect(filled, palette::kPanel, {10 * scale});
    return true;
  }
  for (const SpriteArt& art : kSprites) {
    if (art.family ? !sprite.starts_with(art.name) : sprite != art.name) continue;
    // atoi reads what follows the family's name: "PromoIcon3" gives 3, and a name with no digits
    // there gives 0.
    const int number = art.family ? std::atoi(sprite.c_str() + art.name.size()) : 0;
    art.draw(draw, {box, filled, scale, number});
    return true;
  }
  draw.Rect(filled, palette::kPanel, {10 * scale});
  return false;
}

}  // namespace rl
