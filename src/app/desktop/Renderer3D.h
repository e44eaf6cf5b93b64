#pragma once
// The 3D picture: primitives drawn instanced (one draw call per primitive kind), each instance
// with its own colour, lit by one directional light over a sky-and-ground ambient, faded into
// distance fog; soft blob shadows on the ground under characters and tanks; particles as
// camera-facing soft sprites; wireframes for the debug view. Shaders keep to what OpenGL ES 3.0
// also compiles.

#include <array>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/desktop/Gl.h"
#include "app/desktop/Meshes.h"

namespace rl {

struct MeshInstance {
  MeshShape shape = MeshShape::Box;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  // A part of an enemy: drawn with a light rim where its faces turn away from the view, a dark
  // outline a pixel or so wide at any distance, and half the fog, so that a soldier or a tank
  // reads against the ground far off (opaque parts only).
  bool enemy = false;
};

// The outline of an enemy's part seen from `eye`: the part grown by a world width that keeps
// about the same size on screen at any distance, in a dark flat colour, drawn inside out.
MeshInstance OutlineOf(const MeshInstance& part, glm::vec3 eye);

struct BlobShadow {
  glm::vec3 centre{0.0f};  // on the ground
  float radius = 0.5f;
  float strength = 0.5f;  // darkness at the centre, 0..1
};

struct Billboard {
  glm::vec3 position{0.0f};
  float size = 0.1f;
  glm::vec4 color{1.0f};
};

struct SceneView {
  glm::mat4 view{1.0f}, projection{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 lightDirection{0.3f, -1.0f, 0.4f};  // the way the light travels
  glm::vec3 lightColor{0.85f};
  glm::vec3 skyAmbient{0.36f, 0.41f, 0.50f}, groundAmbient{0.20f, 0.18f, 0.16f};
  glm::vec3 fogColor{0.66f, 0.74f, 0.82f};
  glm::vec3 zenithColor{0.27f, 0.45f, 0.72f};
  bool sky = true;  // fill what no mesh covers with the sky
  float fogStart = 30.0f, fogEnd = 160.0f;
  std::vector<MeshInstance> opaque, transparent, wire;
  std::vector<BlobShadow> shadows;
  std::vector<Billboard> particles;
};

// The left-handed world (+Z forward, +Y up) into OpenGL's clip space: the one place it happens.
glm::mat4 ViewMatrix(glm::vec3 eye, glm::vec3 forward, glm::vec3 up);
glm::mat4 ProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);

class Renderer3D {
 public:
  bool Init(std::string& error, gl::Dialect dialect = gl::Dialect::Desktop33);
  void Draw(const SceneView& view);
  // Instances drawn in the last frame, and draw calls made (for the debug view).
  size_t lastInstances() const { return lastInstances_; }
  size_t lastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct Mesh {
    gl::VertexArray vao;
    gl::Buffer vertices, indices;
    GLsizei indexCount = 0;
  };
  // `outline`: enemies' outlines (flat, inside out).
  void DrawInstances(const std::vector<MeshInstance>& instances, const SceneView& view, bool blend, bool wire,
                     bool outline = false);
  static constexpr float kEnemyRim = 0.55f;  // strength of an enemy's rim light
  std::vector<MeshInstance> outlines_;

  std::array<Mesh, static_cast<size_t>(MeshShape::Count)> meshes_;
  gl::Buffer instanceBuffer_;
  gl::Program meshProgram_, spriteProgram_, skyProgram_;
  gl::VertexArray skyVao_;
  struct {
    GLint inverseViewProj, fogColor, zenith;
  } sky_{};
  gl::VertexArray spriteVao_;
  gl::Buffer spriteQuad_, spriteBuffer_;
  struct {
    GLint viewProj, lightDir, lightColor, skyAmbient, groundAmbient, eye, fogColor, fogRange, flat;
  } mesh_{};
  struct {
    GLint viewProj, right, up, eye, fogColor, fogRange;
  } sprite_{};
  std::vector<float> scratch_;
  size_t lastInstances_ = 0, lastDrawCalls_ = 0;
};

}  // namespace rl
