// frame_reuse_check: the flat drawing's kept pictures on a real OpenGL driver (run under Xvfb).
// Frames are drawn as the desktop draws them (the base under the flat drawing left undrawn when
// it is kept); after each, the window must hold what a fresh drawing of the same frame gives, and
// the drawing must have reused as much as it may and no more: a frame like the one before is a
// copy, a changed quad is drawn again with all after it, a new base or size starts over.
// Exit 0 when all hold, 1 with one line per failure, 77 when no window can be opened.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/desktop/Draw2D.h"
#include "app/desktop/Window.h"

namespace {

using namespace rl;

int failures = 0;

void Expect(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
  }
}

constexpr int kW = 320, kH = 180;

std::vector<unsigned char> Pixels() {
  std::vector<unsigned char> p(static_cast<size_t>(kW) * kH * 4);
  glFinish();
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

// The largest difference of one channel, and how many channels differ at all.
std::pair<int, size_t> Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int most = 0;
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;  // the window's alpha is not shown
    const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    most = std::max(most, d);
    count += d > 0;
  }
  return {most, count};
}

// One frame's content: the base's key and clear colour, then the flat drawing.
struct Frame {
  uint64_t baseKey = 0;
  Rgba clear{0.1f, 0.2f, 0.3f, 1};
  int width = kW, height = kH;
  std::function<void(Draw2D&)> flat;
};

// What the desktop does each frame: the base drawn only when the drawing does not keep it.
void DrawFrame(Draw2D& draw, const Frame& f) {
  glViewport(0, 0, f.width, f.height);
  draw.Begin(f.width, f.height, f.baseKey);
  if (!draw.HasBase()) {
    glClearColor(f.clear.r, f.clear.g, f.clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  f.flat(draw);
  draw.End();
}

// A screen: a soft backdrop, two textures taking turns, a pill that can move (a loading bar's
// fill), a ring; `changeFirst` recolours the backdrop, `fill` sets the pill's width.
struct Screen {
  GLuint a = 0, b = 0;
  float fill = 100;
  Rgba backdrop{0.3f, 0.4f, 0.5f, 0.9f};
  GLuint second = 0;  // the texture of the second label
  void operator()(Draw2D& d) const {
    d.Rect({0, 0, kW, kH}, backdrop, {0, 30, 0.5f});
    d.Textured({20, 20, 64, 16}, a, {1, 1, 1, 1});
    d.Rect({20, 50, 200, 40}, {0.9f, 0.5f, 0.1f, 1}, {12, 1, 0.3f});
    d.Textured({20, 100, 64, 16}, second ? second : b, {1, 0.8f, 0.2f, 1});
    d.Rect({20, 130, fill, 20}, {0.2f, 0.9f, 0.3f, 1}, {10});
    d.Circle({280, 40}, 20, {1, 1, 1, 0.8f}, 3);
  }
};

GLuint Stripes(bool wide) {
  GLuint t = 0;
  glGenTextures(1, &t);
  std::vector<unsigned char> px(64 * 16 * 4);
  for (int i = 0; i < 64 * 16; ++i) {
    const bool on = (i % 64) / (wide ? 8 : 2) % 2 == 0;
    px[static_cast<size_t>(i) * 4 + 0] = px[static_cast<size_t>(i) * 4 + 1] = px[static_cast<size_t>(i) * 4 + 2] = 255;
    px[static_cast<size_t>(i) * 4 + 3] = on ? 255 : 0;
  }
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

}  // namespace

int main() {
  WindowOptions o;
  o.width = kW;
  o.height = kH;
  o.hidden = true;
  o.vsync = false;
  std::string error;
  auto window = Window::Open(o, error);
  if (!window) {
    std::printf("skipped: %s\n", error.c_str());
    return 77;
  }
  Draw2D draw;
  if (!draw.Init(error)) {
    std::printf("FAILED: flat shaders build: %s\n", error.c_str());
    return 1;
  }
  const GLuint narrow = Stripes(false), wide = Stripes(true);
  Screen menu{narrow, wide};
  const size_t all = 6 * 6;  // six quads of six vertices
  const size_t upToFill = 4 * 6;

  Screen bar = menu;
  bar.fill = 180;
  Screen recoloured = menu;
  recoloured.backdrop = {0.6f, 0.2f, 0.2f, 0.9f};
  Screen swapped = menu;
  swapped.second = narrow;  // same quads, another texture on the fourth

  struct Step {
    const char* what;
    Frame frame;
    size_t kept;  // vertices taken from the kept picture
    bool base;    // the base came from the kept picture
  };
  const std::vector<Step> steps = {
      {"the first frame is drawn whole", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, menu}, 0, false},
      {"the same frame again: its base and drawing are kept", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, menu}, all, false},
      {"and again: one copy, nothing drawn", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, menu}, all, true},
      {"the fill grows: what comes before it is kept", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, bar}, upToFill, true},
      {"the fill changes again: still kept up to it", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, menu}, upToFill, true},
      {"the fill stops: the whole frame is kept anew", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, menu}, all, true},
      {"another texture on a quad: drawn again from there", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, swapped}, 18, true},
      {"the first quad changes: nothing is kept but the base", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, recoloured}, 0, true},
      {"another base: drawn whole on the new one", {7, {0.6f, 0.6f, 0.1f, 1}, kW, kH, recoloured}, 0, false},
      {"that base again: it is kept from now", {7, {0.6f, 0.6f, 0.1f, 1}, kW, kH, recoloured}, all, false},
      {"a base under the same key is not drawn again", {7, {0.6f, 0.6f, 0.1f, 1}, kW, kH, recoloured}, all, true},
      {"another size starts over", {7, {0.6f, 0.6f, 0.1f, 1}, kW / 2, kH / 2, recoloured}, 0, false},
      {"back to the first size, the first screen", {0, {0.1f, 0.2f, 0.3f, 1}, kW, kH, menu}, 0, false},
  };
  // After each step the window holds what a drawing without kept pictures makes of the frame
  // (at most 1 of 255 apart: the kept picture is blended in a texture, the window in its own
  // format). The fresh drawing draws into the window too; the next frame does not depend on what
  // the window held.
  for (const Step& s : steps) {
    DrawFrame(draw, s.frame);
    const Draw2D::Reuse r = draw.lastReuse();
    const std::vector<unsigned char> got = Pixels();
    Draw2D fresh;
    fresh.Init(error);
    DrawFrame(fresh, s.frame);
    const std::vector<unsigned char> want = Pixels();
    const auto [most, count] = Difference(got, want);
    Expect(most <= 1, std::string(s.what) + ": the picture differs from a fresh drawing by up to " +
                          std::to_string(most) + " in " + std::to_string(count) + " channels");
    Expect(r.kept == s.kept,
           std::string(s.what) + ": kept " + std::to_string(r.kept) + " vertices, wanted " + std::to_string(s.kept));
    Expect(r.kept + r.drawn == all, std::string(s.what) + ": every vertex is kept or drawn");
    Expect(r.base == s.base,
           std::string(s.what) + ": the base " + (r.base ? "was" : "was not") + " taken from the kept picture");
  }
  glDeleteTextures(1, &narrow);
  glDeleteTextures(1, &wide);
  if (failures == 0) std::printf("frame reuse checks passed\n");
  return failures == 0 ? 0 : 1;
}
