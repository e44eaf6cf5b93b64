/*
 * Turns rectangles, circles, arrows, triangles and ridges into one list of vertices, which is
 * uploaded and drawn when the frame ends. Every shape ends in Push(), which records each vertex
 * with the texture current at that moment; no shape call touches GL itself. A frame is Begin(),
 * then the shapes, then End(), and HasBase() answers for the key and size last given to Begin().
 * End() compares the new list with the last frame's and with the kept run, to decide how much can
 * be copied from two offscreen pictures.
 */
#include "app/desktop/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rl {
namespace {

// Pixels become clip coordinates with y flipped: in a window 800 wide, x = 0 maps to -1 and x =
// 800 to 1, while y = 0 maps to 1, the top.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocal;
layout(location = 4) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocal;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vParams = aParams;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Shapes are signed distances to a rounded box, so edges stay smooth at every size.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vLocal;
in vec4 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  float mode = vParams.w;
  if (mode > 0.5 && mode < 1.5) {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).a);
    return;
  }
  vec2 halfSize = vLocal.zw;
  float radius = vParams.x;
  vec2 q = abs(vLocal.xy) - halfSize + vec2(radius);
  float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
  float soft = max(vParams.y, 1.0);
  float alpha = clamp(0.5 - d / soft, 0.0, 1.0);
  if (mode > 1.5) alpha *= clamp(0.5 + (d + vUv.x) / soft, 0.0, 1.0);
  float shade = 1.0 - vParams.z * clamp(0.5 + 0.5 * vLocal.y / max(halfSize.y, 1.0), 0.0, 1.0);
  fragColor = vec4(vColor.rgb * shade, vColor.a * alpha);
}
)";

// Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 gives 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

bool Draw2D::Init(std::string& error, gl::Dialect dialect) {
  GLuint p = gl::BuildProgram(kVertex, kFragment, error, dialect);
  if (!p) return false;
  program_ = gl::Program(p);
  screenLoc_ = glGetUniformLocation(p, "uScreen");
  textureLoc_ = glGetUniformLocation(p, "uTexture");
  vao_ = gl::MakeVertexArray();
  vbo_ = gl::MakeBuffer();
  glBindVertexArray(vao_.get());
  // Each attribute pointer remembers the buffer bound when it is set, so this comes first. End()
  // refills the same buffer, which keeps the layout valid.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, lx)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, radius)));
  glBindVertexArray(0);

  // One opaque white pixel: sampled by Arrow() and Triangle(), it leaves the vertex colour's alpha
  // as it is.
  whiteTexture_ = gl::MakeTexture();
  white_ = whiteTexture_.get();
  const uint8_t pixel[4] = {255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void Draw2D::Begin(int width, int height, uint64_t baseKey) {
  width_ = width;
  height_ = height;
  vertices_.clear();
  textures_.clear();
  texture_ = white_;
  baseKey_ = baseKey;
  // Decided once, after the key and size are set, so that End() acts on the same answer the caller
  // gets.
  baseSkipped_ = HasBase();
}

bool Draw2D::HasBase() const {
  return baseKept_ && keptBase_ == baseKey_ && keptWidth_ == width_ && keptHeight_ == height_;
}

void Draw2D::Quad(const Box& b, const Rgba& c, const Shape& s, float mode, glm::vec4 uv) {
  if (b.w <= 0.0f || b.h <= 0.0f || c.a <= 0.0f) return;
  // Soft shapes bleed past their box: grow the quad so that the blur is not cut.
  const float grow = mode == 1.0f ? 0.0f : std::ceil(s.softness);
  const float hx = b.w * 0.5f, hy = b.h * 0.5f;
  const float cx = b.x + hx, cy = b.y + hy;
  // A radius over half the smaller side is cut to it: a 100 by 20 box with radius 50 gets 10, a
  // pill.
  const float radius = std::min(s.radius, std::min(hx, hy));
  const uint8_t r = Byte(c.r), g = Byte(c.g), bl = Byte(c.b), a = Byte(c.a);
  auto v = [&](float sx, float sy, float u, float vv) {
    const float lx = sx * (hx + grow), ly = sy * (hy + grow);
    // A ring passes its border width in u (the shader reads it there).
    const float uu = mode == 2.0f ? s.border : u;
    // lx and ly reach into the grown margin while hx and hy stay the real half size, so the
    // shader's blur is centred on the true edge.
    Push({cx + lx, cy + ly, uu, vv, r, g, bl, a, lx, ly, hx, hy, radius, s.softness, s.shade, mode});
  };
  v(-1, -1, uv.x, uv.y);
  v(1, -1, uv.z, uv.y);
  v(1, 1, uv.z, uv.w);
  v(-1, -1, uv.x, uv.y);
  v(1, 1, uv.z, uv.w);
  v(-1, 1, uv.x, uv.w);
}

void Draw2D::Rect(const Box& box, const Rgba& color, const Shape& shape) {
  // Plain shapes and rings do not sample the texture; naming the white one lets neighbouring
  // shapes share a draw call.
  texture_ = white_;
  Quad(box, color, shape, shape.border > 0.0f ? 2.0f : 0.0f, {0, 0, 1, 1});
}

void Draw2D::Circle(glm::vec2 c, float radius, const Rgba& color, float border) {
  Shape s;
  s.radius = radius;
  s.border = border;
  Rect({c.x - radius, c.y - radius, radius * 2, radius * 2}, color, s);
}

void Draw2D::Textured(const Box& box, GLuint texture, const Rgba& tint, glm::vec4 uv) {
  // Only the name is recorded, so the texture must live until End(). Frames are compared by name
  // too: new pixels under an old name do not count as a change.
  texture_ = texture;
  Quad(box, tint, {}, 1.0f, uv);
}

void Draw2D::Arrow(glm::vec2 centre, glm::vec2 dir, float size, const Rgba& color) {
  // Two triangles through the texture path with the white texture (alpha 1 everywhere).
  texture_ = white_;
  // With dir (1, 0), size 10 and the centre at 0, 0: tip (10, 0), left (-6, 7), right (-6, -7) and
  // back (-2.5, 0), the notch in the tail.
  const glm::vec2 side(-dir.y, dir.x);
  const glm::vec2 tip = centre + dir * size, left = centre - dir * size * 0.6f + side * size * 0.7f,
                  right = centre - dir * size * 0.6f - side * size * 0.7f, back = centre - dir * size * 0.25f;
  const uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
  auto v = [&](glm::vec2 p) { Push({p.x, p.y, 0.5f, 0.5f, r, g, b, a, 0, 0, 0, 0, 0, 1, 0, 1}); };
  v(tip);
  v(left);
  v(back);
  v(tip);
  v(back);
  v(right);
}

void Draw2D::Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const Rgba& ca, const Rgba& cb, const Rgba& cc) {
  texture_ = white_;
  auto v = [&](glm::vec2 p, const Rgba& k) {
    Push({p.x, p.y, 0.5f, 0.5f, Byte(k.r), Byte(k.g), Byte(k.b), Byte(k.a), 0, 0, 0, 0, 0, 1, 0, 1});
  };
  v(a, ca);
  v(b, cb);
  v(c, cc);
}

void Draw2D::Ridge(const std::vector<glm::vec2>& top, float bottom, const Rgba& upper, const Rgba& lower) {
  // Each pair of neighbouring points gives a strip of two triangles, so 5 points push 4 * 6 = 24
  // vertices. Fewer than two points draw nothing.
  for (size_t i = 0; i + 1 < top.size(); ++i) {
    const glm::vec2 a = top[i], b = top[i + 1];
    const glm::vec2 c{b.x, bottom}, d{a.x, bottom};
    Triangle(a, b, c, upper, upper, lower);
    Triangle(a, c, d, upper, lower, lower);
  }
}

void Draw2D::DrawRange(size_t from, size_t to) {
  if (from >= to) return;
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 leaves 0.5 +
  // 1 * 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.get());
  glUniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(textureLoc_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_.get());
  // One call for each run of vertices with the same texture.
  for (size_t start = from; start < to;) {
    // Only neighbours are joined, since later shapes must cover earlier ones: white, text, white
    // takes three calls, not two.
    size_t end = start + 1;
    while (end < to && textures_[end] == textures_[start]) ++end;
    glBindTexture(GL_TEXTURE_2D, textures_[start]);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start), static_cast<GLsizei>(end - start));
    start = end;
  }
  glBindVertexArray(0);
}

size_t Draw2D::SharedWith(const std::vector<Vertex>& vertices, const std::vector<GLuint>& textures) const {
  const size_t n = std::min(vertices.size(), vertices_.size());
  size_t i = 0;
  // The bytes already uploaded are what may be reused, so vertices are compared byte for byte
  // (-0 and +0 are equal floats with other bytes: that only costs an upload).
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  while (i < n && textures[i] == textures_[i] && std::memcmp(&vertices[i], &vertices_[i], sizeof(Vertex)) == 0) ++i;
  // Rounded down to whole triangles, so that a cut never falls inside one: 14 equal vertices count
  // as 12.
  return i - i % 3;
}

// Framebuffer 0 is the window. It is bound again on return, so a caller that wants to draw into a
// kept picture must bind that afterwards.
void Draw2D::Copy(GLuint from, GLuint to) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Draw2D::Allocate() {
  keptWidth_ = width_;
  keptHeight_ = height_;
  // The new textures have no defined contents yet, so whatever was kept is forgotten.
  baseKept_ = false;
  runVertices_.clear();
  runTextures_.clear();
  auto make = [&](gl::Texture& texture, gl::Framebuffer& buffer) {
    texture = gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    buffer = gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.get(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
  };
  if (width_ <= 0 || height_ <= 0 || !make(baseTexture_, baseBuffer_) || !make(runTexture_, runBuffer_)) {
    // Without pictures to keep every frame at this size is drawn whole.
    failedWidth_ = width_;
    // End() checks this size and does not try it again on every frame.
    failedHeight_ = height_;
    keptWidth_ = keptHeight_ = 0;
  }
}

void Draw2D::End() {
  reuse_ = {};
  if ((keptWidth_ != width_ || keptHeight_ != height_) && !(failedWidth_ == width_ && failedHeight_ == height_))
    Allocate();
  const bool keeping = keptWidth_ == width_ && keptHeight_ == height_;
  const bool sameBase = lastValid_ && lastBase_ == baseKey_ && lastWidth_ == width_ && lastHeight_ == height_;
  // The base as the caller drew it: kept once it was the same two frames in a row.
  if (keeping && !baseSkipped_) {
    if (sameBase && !(baseKept_ && keptBase_ == baseKey_)) {
      // This must run before any flat drawing, while the window still holds the base alone. A run
      // kept on an earlier base is useless now.
      Copy(0, baseBuffer_.get());
      baseKept_ = true;
      keptBase_ = baseKey_;
      runVertices_.clear();
      runTextures_.clear();
    } else if (!sameBase) {
      // A base whose key changes every frame, such as a moving scene, ends up here each time and
      // never pays for a copy.
      baseKept_ = false;
    }
  }
  const bool baseUsable = keeping && baseKept_ && keptBase_ == baseKey_;

  if (!vertices_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
  }
  const size_t shared = sameBase ? SharedWith(lastVertices_, lastTextures_) : 0;
  const size_t run = runVertices_.size();
  // The kept run is usable only if this frame starts with all of it; a partial match would leave
  // stale shapes in the picture.
  const bool runHolds = baseUsable && run > 0 && SharedWith(runVertices_, runTextures_) >= run;
  size_t from = 0;
  // Take 600 vertices whose last quad changes colour each frame. The second frame keeps the base,
  // finds 594 shared and no run, and builds one below. The third finds run and shared both 594,
  // copies the picture and draws 6. Once the quad settles, shared is 600, more than the run, so a
  // longer one is built.
  if (runHolds && shared <= run) {
    Copy(runBuffer_.get(), 0);
    from = run;
  } else if (baseUsable && shared > 0) {
    // A longer run than the kept one (or another one) stays the same: keep it instead.
    Copy(baseBuffer_.get(), runBuffer_.get());
    glBindFramebuffer(GL_FRAMEBUFFER, runBuffer_.get());
    DrawRange(0, shared);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    runVertices_.assign(vertices_.begin(), vertices_.begin() + static_cast<std::ptrdiff_t>(shared));
    runTextures_.assign(textures_.begin(), textures_.begin() + static_cast<std::ptrdiff_t>(shared));
    Copy(runBuffer_.get(), 0);
    from = shared;
  } else {
    // Nothing can be reused on top, but a caller that skipped the base left the window without it.
    if (baseSkipped_) Copy(baseBuffer_.get(), 0);
    runVertices_.clear();
    runTextures_.clear();
  }
  reuse_.kept = from;
  reuse_.base = baseSkipped_;
  reuse_.drawn = vertices_.size() - from;
  DrawRange(from, vertices_.size());

  // Swapping hands this frame's list to the next comparison without copying, and both vectors keep
  // their capacity.
  std::swap(lastVertices_, vertices_);
  std::swap(lastTextures_, textures_);
  lastBase_ = baseKey_;
  lastWidth_ = width_;
  lastHeight_ = height_;
  lastValid_ = true;
  vertices_.clear();
  textures_.clear();
}

}  // namespace rl
