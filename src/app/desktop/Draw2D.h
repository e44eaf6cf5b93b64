#pragma once
// Flat drawing in window pixels (origin top-left, +y down): rounded rectangles with soft edges
// and gradients, circles, and textured quads tinted by a colour (text). Everything between
// Begin() and End() is gathered and drawn at End(), in order, in as few calls as the textures
// allow.
//
// A software rasteriser spends a menu's frame filling pixels, so End() keeps pictures of what
// stays the same from one frame to the next: the picture under the flat drawing (the 3D scene,
// or the clear colour), named by the key given to Begin(), once it was the same two frames in a
// row; and on top of it the longest run of drawing, from the first quad, that the frame before
// drew too. A frame that starts the same way copies that picture and draws only the rest: an
// unchanged menu costs one copy of the window.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/desktop/Gl.h"

namespace rl {

using Rgba = glm::vec4;  // straight (not premultiplied) RGBA, 0..1

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

struct Shape {
  float radius = 0.0f;    // corner radius, pixels (half the smaller side makes a circle or pill)
  float softness = 1.0f;  // edge blur, pixels: 1 is crisp, more makes a shadow
  float shade = 0.0f;     // 0 flat; > 0 darkens towards the bottom by that fraction
  float border = 0.0f;    // > 0: only a ring of that width is filled
};

class Draw2D {
 public:
  // False with the reason when the shaders cannot be built.
  bool Init(std::string& error, gl::Dialect dialect = gl::Dialect::Desktop33);
  // `baseKey` names what the caller draws under this frame's flat drawing (the same key: the same
  // picture, to the pixel).
  void Begin(int width, int height, uint64_t baseKey = 0);
  // True when the picture named by this frame's key is kept: the caller may leave it undrawn,
  // End() puts it back.
  bool HasBase() const;
  void Rect(const Box& box, const Rgba& color, const Shape& shape = {});
  void Circle(glm::vec2 centre, float radius, const Rgba& color, float border = 0.0f);
  // A quad with the texture's alpha, tinted; `uv` is the part of the texture (u0, v0, u1, v1).
  void Textured(const Box& box, GLuint texture, const Rgba& tint, glm::vec4 uv = {0, 0, 1, 1});
  // A triangle pointing along `direction` (unit) with its centre at `centre`.
  void Arrow(glm::vec2 centre, glm::vec2 direction, float size, const Rgba& color);
  // A filled triangle with a colour at each corner.
  void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, const Rgba& ca, const Rgba& cb, const Rgba& cc);
  // The area below a line through `top` (left to right) down to `bottom`, shaded from `upper`
  // at the line to `lower` at the bottom: a ridge against the sky.
  void Ridge(const std::vector<glm::vec2>& top, float bottom, const Rgba& upper, const Rgba& lower);
  void End();
  int width() const { return width_; }
  int height() const { return height_; }

  // What the last End() did: vertices taken from the kept picture, and drawn afresh.
  struct Reuse {
    size_t kept = 0, drawn = 0;
    bool base = false;  // the picture under the drawing came from the kept one
  };
  const Reuse& lastReuse() const { return reuse_; }

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    float lx, ly, hx, hy;                 // position from the shape's centre; half size
    float radius, softness, shade, mode;  // mode: 0 shape, 1 texture, 2 ring
  };
  void Quad(const Box& box, const Rgba& color, const Shape& shape, float mode, glm::vec4 uv);
  void Push(const Vertex& v) {
    vertices_.push_back(v);
    textures_.push_back(texture_);
  }
  // Vertices [from, to) of this frame into the bound framebuffer (uploaded by End()).
  void DrawRange(size_t from, size_t to);
  // How many leading vertices (whole triangles) this frame shares with the kept run.
  size_t SharedWith(const std::vector<Vertex>& vertices, const std::vector<GLuint>& textures) const;
  void Copy(GLuint from, GLuint to);
  void Allocate();

  gl::Program program_;
  gl::VertexArray vao_;
  gl::Buffer vbo_;
  GLint screenLoc_ = -1, textureLoc_ = -1;
  std::vector<Vertex> vertices_;
  std::vector<GLuint> textures_;  // the texture of each vertex
  GLuint texture_ = 0;
  uint64_t baseKey_ = 0;
  bool baseSkipped_ = false;  // the caller left the base undrawn (HasBase was true)

  // The frame before, as drawn.
  std::vector<Vertex> lastVertices_;
  std::vector<GLuint> lastTextures_;
  uint64_t lastBase_ = 0;
  int lastWidth_ = 0, lastHeight_ = 0;
  bool lastValid_ = false;
  // The kept pictures: the base alone, and the base with a run of this drawing on it. A kept run
  // lasts only while every frame starts with it, so the textures it drew are all still alive.
  gl::Texture baseTexture_, runTexture_;
  gl::Framebuffer baseBuffer_, runBuffer_;
  int keptWidth_ = 0, keptHeight_ = 0;
  int failedWidth_ = -1, failedHeight_ = -1;  // a size the pictures could not be made at
  bool baseKept_ = false;
  uint64_t keptBase_ = 0;
  std::vector<Vertex> runVertices_;
  std::vector<GLuint> runTextures_;
  Reuse reuse_;
  GLuint white_ = 0;
  gl::Texture whiteTexture_;
  int width_ = 0, height_ = 0;
};

}  // namespace rl
