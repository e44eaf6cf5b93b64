#pragma once
// Flat drawing in window pixels (origin top-left, +y down): rounded rectangles with soft edges
// and gradients, circles, and textured quads tinted by a colour (text). Quads are gathered and
// drawn in as few calls as the textures allow; End() draws what is left.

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
  void Begin(int width, int height);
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

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    float lx, ly, hx, hy;     // position from the shape's centre; half size
    float radius, softness, shade, mode;  // mode: 0 shape, 1 texture, 2 ring
  };
  void Quad(const Box& box, const Rgba& color, const Shape& shape, float mode, glm::vec4 uv);
  void Flush();

  gl::Program program_;
  gl::VertexArray vao_;
  gl::Buffer vbo_;
  GLint screenLoc_ = -1, textureLoc_ = -1;
  std::vector<Vertex> vertices_;
  GLuint texture_ = 0;
  GLuint white_ = 0;
  gl::Texture whiteTexture_;
  int width_ = 0, height_ = 0;
};

}  // namespace rl
