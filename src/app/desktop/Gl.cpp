/*
 * Compiles and links shader programs from bodies shared by two GLSL dialects, and creates and
 * deletes the GL names that the owning wrappers hold. BuildProgram() puts the dialect's header
 * before each body, compiles both stages and links them, releasing what it made so far when a step
 * fails. All of it needs a current GL context, and so does the destruction of any non-empty owner.
 */
#include "app/desktop/Gl.h"

#include <vector>

namespace rl::gl {

std::string ShaderSource(std::string_view body, Dialect dialect) {
  // GLSL wants #version ahead of all other code, so a body must not bring its own. ES fragment
  // shaders have no default float precision, hence the extra lines.
  std::string s = dialect == Dialect::Desktop33
                      ? "#version 330 core\n"
                      : "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
  s += body;
  return s;
}

namespace {
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so that an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

GLuint BuildProgram(std::string_view vertexBody, std::string_view fragmentBody, std::string& error, Dialect dialect) {
  GLuint vs = Compile(GL_VERTEX_SHADER, ShaderSource(vertexBody, dialect), error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderSource(fragmentBody, dialect), error);
  if (!fs) {
    // No program holds the vertex shader yet, so it has to be deleted here.
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL only marks attached shaders for deletion and frees them with the program, so this is right
  // whether or not the link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Name takes a function of one id as its template argument, which GL's count-and-pointer delete
// calls do not fit.
void DeleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void DeleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void DeleteProgram(GLuint id) { glDeleteProgram(id); }
void DeleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }

Buffer MakeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return Buffer(id);
}
VertexArray MakeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return VertexArray(id);
}
Texture MakeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return Texture(id);
}
Framebuffer MakeFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return Framebuffer(id);
}

}  // namespace rl::gl
