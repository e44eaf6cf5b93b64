#pragma once
// Small OpenGL helpers: shader programs written once for OpenGL 3.3 core and OpenGL ES 3.0
// (the body of each shader keeps to what both accept; only the first lines differ), and owned
// buffer, vertex array and texture names.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2: the same calls, no loader
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>
#include <utility>

namespace rl::gl {

enum class Dialect { Desktop33, Es30 };

// "#version 330 core" or "#version 300 es" with default precisions, then the body.
std::string ShaderSource(std::string_view body, Dialect dialect);

// A linked program, or 0 with the compiler's or linker's message in `error`.
GLuint BuildProgram(std::string_view vertexBody, std::string_view fragmentBody, std::string& error,
                    Dialect dialect = Dialect::Desktop33);

// An owned GL name, deleted with its owner.
template <void (*Delete)(GLuint)>
class Name {
 public:
  Name() = default;
  explicit Name(GLuint id) : id_(id) {}
  ~Name() {
    if (id_) Delete(id_);
  }
  Name(Name&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Name& operator=(Name&& o) noexcept {
    if (this != &o) {
      if (id_) Delete(id_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  GLuint get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  GLuint id_ = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteProgram(GLuint id);
void DeleteFramebuffer(GLuint id);
using Buffer = Name<DeleteBuffer>;
using VertexArray = Name<DeleteVertexArray>;
using Texture = Name<DeleteTexture>;
using Program = Name<DeleteProgram>;
using Framebuffer = Name<DeleteFramebuffer>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();
Framebuffer MakeFramebuffer();

}  // namespace rl::gl
