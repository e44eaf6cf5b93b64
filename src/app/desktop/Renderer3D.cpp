/*
 * Draws a SceneView with OpenGL using three programs: lit meshes, sky and soft round sprites. Init
 * builds the programs, one vertex array per primitive and the sprite quad, and has to succeed
 * before Draw is called. Draw runs the passes in a fixed order: opaque meshes, enemy outlines,
 * sky, shadows, transparent meshes, wire meshes, particles. Mesh passes go through DrawInstances,
 * which groups the instances by primitive. Both it and the sprite passes build their data in
 * scratch_, so each pass has to upload before the next one refills it.
 */
#include "app/desktop/Renderer3D.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace rl {
namespace {

// The alpha carries two values: what exceeds 1 becomes the rim strength, and the part up to 1 is
// the opacity passed on. The rim is zero where the surface faces the eye and grows with the square
// of the angle term towards the silhouette. With uFlat at 1 the instance colour replaces all
// lighting, rim included, but vEnemy still reaches the fragment shader.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uFlat;
uniform vec3 uEye;
out vec3 vWorld;
out vec4 vColor;
out float vEnemy;
// Lit per vertex: the primitives are low and flat-faced, and a software rasteriser keeps its time
// for the pixels. An alpha above 1 marks an enemy's part: 1 + the strength of its rim light.
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec3 n = normalize(mat3(model) * aNormal);
  vec3 toLight = -normalize(uLightDir);
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = aColor.rgb * (ambient + uLightColor * diffuse);
  float rim = max(aColor.a - 1.0, 0.0);
  float edge = 1.0 - max(dot(n, normalize(uEye - world.xyz)), 0.0);
  lit += rim * edge * edge * vec3(1.0, 0.93, 0.8);
  vEnemy = step(1.0005, aColor.a);
  vColor = vec4(mix(lit, aColor.rgb, uFlat), min(aColor.a, 1.0));
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in float vEnemy;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  float distance = length(uEye - vWorld);
  float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fog *= 1.0 - 0.5 * vEnemy;
  fragColor = vec4(mix(vColor.rgb, uFogColor, fog * fog * (3.0 - 2.0 * fog)), vColor.a);
}
)";

// The sky: one triangle over the screen at the far plane, drawn after the opaque meshes so that
// only the pixels they left are shaded; from the fog's colour at the horizon to blue overhead.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vDirection;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vec4 far = uInverseViewProj * vec4(corner, 1.0, 1.0);
  vec4 near = uInverseViewProj * vec4(corner, -1.0, 1.0);
  vDirection = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// At and below the horizon the colour is exactly the fog's, so fully fogged meshes blend into it.
// The zenith colour is reached at up = 1 / 2.2, about 27 degrees above the horizon. The square
// root makes the change quickest near the horizon: t = 0.25 is already half way.
constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uFogColor;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
  float up = normalize(vDirection).y;
  float t = clamp(up * 2.2, 0.0, 1.0);
  fragColor = vec4(mix(uFogColor, uZenith, sqrt(t)), 1.0);
}
)";

// Sprites: a unit quad turned to face the camera, round and soft at the edge. The same quad, laid
// flat, is a blob shadow (uRight and uUp along the ground).
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 world = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
  vCorner = aCorner;
  vColor = aColor;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// r is 1 at the middle of a quad's side and about 1.41 at its corners, so the corners are fully
// transparent and the visible shape is a disc. It is solid up to r = 0.35 and fades out from
// there. Fog shifts the colour and also thins the sprite, down to 30 percent of its alpha at full
// fog.
constexpr const char* kSpriteFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float edge = 1.0 - smoothstep(0.35, 1.0, r);
  float distance = length(uEye - vWorld);
  float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * edge * (1.0 - fog * 0.7));
}
)";

// DrawInstances writes this layout and points attributes 2 to 6, five vec4s, into it; a change
// here has to be made in both places and in the mesh shader.
constexpr size_t kInstanceFloats = 20;  // mat4 + colour

}  // namespace

// The view is left-handed, looking along +Z. forward must not be zero or parallel to up, or the
// axes cannot be formed.
glm::mat4 ViewMatrix(glm::vec3 eye, glm::vec3 forward, glm::vec3 up) { return glm::lookAtLH(eye, eye + forward, up); }

// fov is the vertical angle in degrees. Depth runs from -1 to 1 as OpenGL expects, and the sky
// shader relies on that when it unprojects the near plane at -1.
glm::mat4 ProjectionMatrix(float fov, float aspect, float nearPlane, float farPlane) {
  return glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
}

// Needs a current OpenGL context. Stops at the first program that does not build and returns
// false, leaving the buffers and vertex arrays unmade.
bool Renderer3D::Init(std::string& error, gl::Dialect dialect) {
  GLuint mp = gl::BuildProgram(kMeshVertex, kMeshFragment, error, dialect);
  if (!mp) return false;
  meshProgram_ = gl::Program(mp);
  GLuint sp = gl::BuildProgram(kSpriteVertex, kSpriteFragment, error, dialect);
  if (!sp) return false;
  spriteProgram_ = gl::Program(sp);
  GLuint skp = gl::BuildProgram(kSkyVertex, kSkyFragment, error, dialect);
  if (!skp) return false;
  skyProgram_ = gl::Program(skp);
  sky_ = {glGetUniformLocation(skp, "uInverseViewProj"), glGetUniformLocation(skp, "uFogColor"),
          glGetUniformLocation(skp, "uZenith")};
  // Holds no attributes, since the sky's corners come from gl_VertexID, but a core profile still
  // wants a vertex array bound to draw.
  skyVao_ = gl::MakeVertexArray();
  // The values are matched to the fields by position, so this order has to follow the struct's.
  mesh_ = {glGetUniformLocation(mp, "uViewProj"),      glGetUniformLocation(mp, "uLightDir"),
           glGetUniformLocation(mp, "uLightColor"),    glGetUniformLocation(mp, "uSkyAmbient"),
           glGetUniformLocation(mp, "uGroundAmbient"), glGetUniformLocation(mp, "uEye"),
           glGetUniformLocation(mp, "uFogColor"),      glGetUniformLocation(mp, "uFogRange"),
           glGetUniformLocation(mp, "uFlat")};
  sprite_ = {glGetUniformLocation(sp, "uViewProj"), glGetUniformLocation(sp, "uRight"),
             glGetUniformLocation(sp, "uUp"),       glGetUniformLocation(sp, "uEye"),
             glGetUniformLocation(sp, "uFogColor"), glGetUniformLocation(sp, "uFogRange")};

  instanceBuffer_ = gl::MakeBuffer();
  for (size_t i = 0; i < meshes_.size(); ++i) {
    // The array index is the MeshShape value, and DrawInstances looks meshes up the same way.
    const MeshData data = BuildMesh(static_cast<MeshShape>(i));
    Mesh& m = meshes_[i];
    m.vao = gl::MakeVertexArray();
    m.vertices = gl::MakeBuffer();
    m.indices = gl::MakeBuffer();
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindVertexArray(m.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    // The vertex array records this binding, so it must be made while m.vao is bound;
    // DrawInstances then only has to bind the vertex array to get the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    // These advance once per instance instead of once per vertex. Their pointers are left to
    // DrawInstances, because the offset depends on how many instances come before each primitive's
    // group.
    for (GLuint a = 2; a <= 6; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  // Unbound so that later buffer setup cannot change the last mesh's vertex array.
  glBindVertexArray(0);

  spriteVao_ = gl::MakeVertexArray();
  spriteQuad_ = gl::MakeBuffer();
  spriteBuffer_ = gl::MakeBuffer();
  // Two triangles with corners at half a unit, so the size in an instance is the full width of the
  // sprite.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindVertexArray(spriteVao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, spriteQuad_.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_.get());
  glEnableVertexAttribArray(1);
  // Each sprite is eight floats: centre and size, then colour from the fifth float on. Draw fills
  // scratch_ in this order for both shadows and particles.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return true;
}

// Lengthens each axis of the part's model matrix by twice the wanted border, so a mesh one unit
// wide grows by the border on either side. At 50 units from the eye the border is 0.095, and an
// axis of length 2 is scaled by 2.19 / 2. An axis of almost no length is left as it is, which
// avoids dividing by zero.
MeshInstance OutlineOf(const MeshInstance& part, glm::vec3 eye) {
  MeshInstance o = part;
  const glm::vec3 at(part.model[3]);
  // About 1.2 pixels of a 720-pixel-high view at 60 degrees, never thinner than 2 cm.
  const float grow = std::max(0.02f, 0.0019f * glm::length(at - eye));
  for (int axis = 0; axis < 3; ++axis) {
    const float length = glm::length(glm::vec3(part.model[axis]));
    if (length > 1e-6f) o.model[axis] *= (length + 2.0f * grow) / length;
  }
  o.color = {0.03f, 0.035f, 0.04f, 1.0f};
  // Gives the outline the same reduced fog as the part it surrounds.
  o.enemy = true;
  return o;
}

// Sorts the instances by primitive with a counting sort, uploads them all at once and issues one
// instanced draw per primitive in use. An empty list returns before touching any state, so callers
// cannot count on the blend state it would have set.
void Renderer3D::DrawInstances(const std::vector<MeshInstance>& instances, const SceneView& view, bool blend, bool wire,
                               bool outline) {
  if (instances.empty()) return;
  // Grouped by primitive: one upload, one draw call per primitive kind.
  std::array<size_t, static_cast<size_t>(MeshShape::Count) + 1> start{};
  // Counts go one slot up, ready for the running sum. The shape is used as an index unchecked, so
  // it must be a real primitive and not Count.
  for (const MeshInstance& i : instances) ++start[static_cast<size_t>(i.shape) + 1];
  // Turns counts into first positions: two boxes and one sphere give 0, 2, 3, 3 and so on, so the
  // spheres begin at slot 2 and group k ends where k + 1 begins.
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  scratch_.assign(instances.size() * kInstanceFloats, 0.0f);
  std::array<size_t, static_cast<size_t>(MeshShape::Count)> fill{};
  for (const MeshInstance& i : instances) {
    const size_t k = static_cast<size_t>(i.shape);
    float* out = &scratch_[(start[k] + fill[k]++) * kInstanceFloats];
    std::copy_n(glm::value_ptr(i.model), 16, out);
    std::copy_n(glm::value_ptr(i.color), 4, out + 16);
    // Slot 19 is the alpha. 1.001 is just over the shader's 1.0005 threshold, enough to mark an
    // outline as an enemy's. Blended and wire instances keep their own alpha.
    if (i.enemy && !blend && !wire) out[19] = outline ? 1.001f : 1.0f + kEnemyRim;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
               GL_STREAM_DRAW);

  glUseProgram(meshProgram_.get());
  const glm::mat4 viewProj = view.projection * view.view;
  glUniformMatrix4fv(mesh_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(mesh_.lightDir, 1, glm::value_ptr(view.lightDirection));
  glUniform3fv(mesh_.lightColor, 1, glm::value_ptr(view.lightColor));
  glUniform3fv(mesh_.skyAmbient, 1, glm::value_ptr(view.skyAmbient));
  glUniform3fv(mesh_.groundAmbient, 1, glm::value_ptr(view.groundAmbient));
  glUniform3fv(mesh_.eye, 1, glm::value_ptr(view.eye));
  glUniform3fv(mesh_.fogColor, 1, glm::value_ptr(view.fogColor));
  glUniform2f(mesh_.fogRange, view.fogStart, view.fogEnd);
  glUniform1f(mesh_.flat, wire || outline ? 1.0f : 0.0f);
  if (blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against depth but do not write it, so they cannot hide
    // what is drawn behind them later.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
#ifndef __EMSCRIPTEN__  // WebGL has no line fill: the debug view's colliders draw solid there
  if (wire) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
#endif
  const GLsizei stride = kInstanceFloats * sizeof(float);
  for (size_t k = 0; k < meshes_.size(); ++k) {
    const GLsizei count = static_cast<GLsizei>(start[k + 1] - start[k]);
    if (count == 0) continue;
    glBindVertexArray(meshes_[k].vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const size_t base = start[k] * kInstanceFloats * sizeof(float);
    // The group is chosen by moving the attribute pointers, so the draw itself starts at instance
    // 0. With three boxes ahead of the spheres, base is 3 * 80 = 240 bytes and the colour starts
    // at 240 + 64.
    for (GLuint a = 0; a < 5; ++a)
      glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, meshes_[k].indexCount, GL_UNSIGNED_SHORT, nullptr, count);
    ++lastDrawCalls_;
  }
#ifndef __EMSCRIPTEN__
  // The polygon mode is global state; left on lines, it would turn the particles that follow into
  // outlines.
  if (wire) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
#endif
  lastInstances_ += instances.size();
  // Depth writes are back on for the next pass, and a depth clear would have no effect with them
  // off.
  glDepthMask(GL_TRUE);
}

// Expects colour and depth to have been cleared by the caller. The counters restart here, and
// lastInstances_ counts meshes and outlines but not sprites.
void Renderer3D::Draw(const SceneView& view) {
  lastInstances_ = lastDrawCalls_ = 0;
  glEnable(GL_DEPTH_TEST);
  // The sky lies exactly at the far plane, the depth a cleared buffer normally holds, so a strict
  // less-than test would reject it.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see Meshes.h
  DrawInstances(view.opaque, view, false, false);
  // Enemies' outlines: their parts grown and drawn inside out, so only the rim around each shows.
  outlines_.clear();
  for (const MeshInstance& i : view.opaque)
    if (i.enemy) outlines_.push_back(OutlineOf(i, view.eye));
  if (!outlines_.empty()) {
    glCullFace(GL_FRONT);
    DrawInstances(outlines_, view, false, false, true);
    glCullFace(GL_BACK);
  }
  // The sky triangle and the camera-facing quads run anticlockwise on the screen and would be
  // culled as back faces.
  glDisable(GL_CULL_FACE);

  const glm::mat4 viewProj = view.projection * view.view;
  if (view.sky) {
    glUseProgram(skyProgram_.get());
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.fogColor, 1, glm::value_ptr(view.fogColor));
    glUniform3fv(sky_.zenith, 1, glm::value_ptr(view.zenithColor));
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++lastDrawCalls_;
  }
  // Uploads count sprites of eight floats each and draws them as instances of the quad spanned by
  // right and up. Blending and depth writes are the caller's to set.
  auto sprites = [&](const std::vector<float>& data, size_t count, glm::vec3 right, glm::vec3 up) {
    if (count == 0) return;
    glUseProgram(spriteProgram_.get());
    glUniformMatrix4fv(sprite_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(sprite_.right, 1, glm::value_ptr(right));
    glUniform3fv(sprite_.up, 1, glm::value_ptr(up));
    glUniform3fv(sprite_.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(sprite_.fogColor, 1, glm::value_ptr(view.fogColor));
    glUniform2f(sprite_.fogRange, view.fogStart, view.fogEnd);
    glBindVertexArray(spriteVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
    ++lastDrawCalls_;
  };

  // Shadows lie on the ground: drawn flat, blended, without writing depth, a little raised.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  scratch_.clear();
  // The lift keeps the blob from flickering against the ground at equal depth. The size is the
  // diameter, and the colour is black with the strength as its alpha.
  for (const BlobShadow& s : view.shadows)
    scratch_.insert(scratch_.end(), {s.centre.x, s.centre.y + 0.03f, s.centre.z, s.radius * 2.0f, 0.0f, 0.0f, 0.0f,
                                     std::clamp(s.strength, 0.0f, 1.0f)});
  sprites(scratch_, view.shadows.size(), {1, 0, 0}, {0, 0, 1});
  glDepthMask(GL_TRUE);

  // Comes after the sky so that the sky shows through; drawn earlier, these would leave no depth
  // and the sky would cover them.
  DrawInstances(view.transparent, view, true, false);
  DrawInstances(view.wire, view, false, true);

  // Particles face the camera.
  glEnable(GL_BLEND);
  // Set again because a wire pass, when there is one, has switched blending off.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  scratch_.clear();
  for (const Billboard& b : view.particles)
    scratch_.insert(scratch_.end(),
                    {b.position.x, b.position.y, b.position.z, b.size, b.color.r, b.color.g, b.color.b, b.color.a});
  // The first two rows of the view's rotation are the camera's right and up in the world. glm
  // indexes by column first, so a row is gathered across three columns.
  const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
  const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
  sprites(scratch_, view.particles.size(), right, up);
  glDepthMask(GL_TRUE);
  // Depth testing is left off and blending on for whatever is drawn next.
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace rl
