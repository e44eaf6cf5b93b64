/*
 * Gathers one frame's SceneView from the live world. Four trackers, registered with the world for
 * the collector's lifetime, supply the enabled cameras, lights, meshes and bursts, so Collect
 * reads ready lists of them. It first fixes the camera and its matrices, then derives culling
 * planes from these, and the mesh and shadow passes test against those planes. The set of enemy
 * parts must be filled before the mesh pass, which looks each drawn renderer up in it.
 */
#include "app/desktop/SceneCollector.h"
#include "game/flow/TagsAndNames.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {
namespace {

MeshShape ShapeOf(Primitive p) {
  switch (p) {
    case Primitive::Box: return MeshShape::Box;
    case Primitive::Sphere: return MeshShape::Sphere;
    case Primitive::Capsule: return MeshShape::Capsule;
    case Primitive::Cylinder: return MeshShape::Cylinder;
    case Primitive::Cone: return MeshShape::Cone;
    case Primitive::Plane: return MeshShape::Plane;
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new Primitive is left out.
  return MeshShape::Box;
}

// Half the extent of each primitive along Y (the others are 0.5): for bounds.
float HalfHeight(Primitive p) {
  switch (p) {
    // Two units tall before scaling: at a Y scale of 0.9 these reach 0.9 above and below the
    // centre, where a box reaches 0.45.
    case Primitive::Capsule:
    case Primitive::Cylinder:
    case Primitive::Cone: return 1.0f;
    case Primitive::Plane: return 0.0f;
    default: return 0.5f;
  }
}

}  // namespace

// The factors apply from right to left: scale, then rotation, then translation.
glm::mat4 WorldMatrix(const Transform& t) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(m, t.lossyScale());
}

// The world is handed the addresses of members, so the collector must not move, and the world must
// outlive it because the destructor calls it again.
SceneCollector::SceneCollector(World& world) : world_(world) {
  world_.AddSystem(SystemPhase::Render, &meshes_);
  world_.AddSystem(SystemPhase::Render, &cameras_);
  world_.AddSystem(SystemPhase::Render, &lights_);
  world_.AddSystem(SystemPhase::Render, &bursts_);
}

// Runs before the trackers themselves are destroyed, so the world is not left holding pointers to
// them.
SceneCollector::~SceneCollector() {
  world_.RemoveSystem(&bursts_);
  world_.RemoveSystem(&lights_);
  world_.RemoveSystem(&cameras_);
  world_.RemoveSystem(&meshes_);
}

// The comparison is strict, so on equal depths the camera listed first stays: depths 0, 2, 2 give
// the second.
const Camera* SceneCollector::activeCamera() const {
  const Camera* best = nullptr;
  for (const Camera* c : cameras_.enabledComponents())
    if (!best || c->depth > best->depth) best = c;
  return best;
}

std::optional<SceneView> SceneCollector::Collect(float aspect, std::optional<float> fieldOfView) {
  const Camera* camera = activeCamera();
  if (!camera) return std::nullopt;
  SceneView v;
  const Transform& ct = camera->transform();
  v.eye = ct.position();
  const glm::vec3 forward = ct.forward(), up = ct.up();
  v.view = ViewMatrix(v.eye, forward, up);
  // The limits keep the angle off 0 and 180 degrees, where a perspective projection breaks down.
  const float fov = std::clamp(fieldOfView.value_or(camera->fieldOfView), 1.0f, 179.0f);
  const float nearPlane = std::max(camera->nearClipPlane, 0.001f);
  // Keeps a real depth range whatever the camera says: near 0.5 with far 0.2 gives a far plane of
  // 1.0.
  const float farPlane = std::max(camera->farClipPlane, nearPlane * 2.0f);
  v.projection = ProjectionMatrix(fov, std::max(aspect, 0.01f), nearPlane, farPlane);
  // A far plane at 100 gives fog from 20 to 100; one at 1000 is capped, giving 34 to 170.
  v.fogEnd = std::min(farPlane, 170.0f);
  v.fogStart = v.fogEnd * 0.2f;

  // Only the first enabled light counts; with none, SceneView's defaults stand. White at intensity
  // 1 comes to 0.85, the same as the default.
  if (!lights_.enabledComponents().empty()) {
    const Light* light = lights_.enabledComponents().front();
    v.lightDirection = light->transform().forward();
    v.lightColor = glm::vec3(light->color.r, light->color.g, light->color.b) * std::max(light->intensity, 0.0f) * 0.85f;
  }

  // Only what can be in view: a bounding sphere against the side planes and the far plane.
  const glm::mat4 viewProj = v.projection * v.view;
  // Each plane is the matrix's fourth row plus or minus another row: left, right, bottom, top,
  // far. glm indexes column first, so [i][3] walks along the fourth row. Points inside give a
  // positive result.
  const glm::vec4 planes[5] = {glm::vec4(viewProj[0][3] + viewProj[0][0], viewProj[1][3] + viewProj[1][0],
                                         viewProj[2][3] + viewProj[2][0], viewProj[3][3] + viewProj[3][0]),
                               glm::vec4(viewProj[0][3] - viewProj[0][0], viewProj[1][3] - viewProj[1][0],
                                         viewProj[2][3] - viewProj[2][0], viewProj[3][3] - viewProj[3][0]),
                               glm::vec4(viewProj[0][3] + viewProj[0][1], viewProj[1][3] + viewProj[1][1],
                                         viewProj[2][3] + viewProj[2][1], viewProj[3][3] + viewProj[3][1]),
                               glm::vec4(viewProj[0][3] - viewProj[0][1], viewProj[1][3] - viewProj[1][1],
                                         viewProj[2][3] - viewProj[2][1], viewProj[3][3] - viewProj[3][1]),
                               glm::vec4(viewProj[0][3] - viewProj[0][2], viewProj[1][3] - viewProj[1][2],
                                         viewProj[2][3] - viewProj[2][2], viewProj[3][3] - viewProj[3][2])};
  // The planes are not normalised, so the radius is multiplied by the normal's length instead. A
  // sphere is dropped only when it lies wholly outside one plane.
  auto visible = [&](glm::vec3 centre, float radius) {
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius * glm::length(glm::vec3(p))) return false;
    return true;
  };

  // Enemies' parts get their rim and outline (Renderer3D.h).
  enemyParts_.clear();
  for (GameObject* o : world_.FindGameObjectsWithTag(tags::kEnemy)) {
    scratchParts_.clear();
    o->GetComponentsInChildren<MeshRenderer>(scratchParts_);
    enemyParts_.insert(scratchParts_.begin(), scratchParts_.end());
  }

  v.opaque.reserve(meshes_.enabledComponents().size());
  for (const MeshRenderer* r : meshes_.enabledComponents()) {
    if (r->color.a <= 0.0f) continue;
    const Transform& t = r->transform();
    const glm::vec3 scale = t.lossyScale();
    // Half the diagonal of the scaled bounds, so the sphere holds however the object is turned:
    // about 0.87 for a unit box.
    const float radius = glm::length(scale * glm::vec3(0.5f, HalfHeight(r->mesh), 0.5f));
    const glm::vec3 position = t.position();
    if (!visible(position, radius)) continue;
    MeshInstance m;
    m.shape = ShapeOf(r->mesh);
    m.model = glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(t.rotation()), scale);
    m.color = {r->color.r, r->color.g, r->color.b, r->color.a};
    m.enemy = enemyParts_.count(r) > 0;
    (r->color.a < 0.999f ? v.transparent : v.opaque).push_back(m);
  }

  // A soft shadow under each character and tank: under the lowest point of its meshes, as wide
  // as they spread, lighter the higher they stand off it.
  std::vector<MeshRenderer*> parts;
  for (const char* tag : {tags::kPlayer, tags::kEnemy})
    for (GameObject* o : world_.FindGameObjectsWithTag(tag)) {
      // No shadow for the one looking: from inside it would only be a dark smudge at the feet.
      if (camera->transform().IsChildOf(o->transform())) continue;
      parts.clear();
      o->GetComponentsInChildren<MeshRenderer>(parts);
      // Starts inside out, so the first part that counts sets both corners. Rotation is ignored,
      // and the wider horizontal half extent serves for x and z alike.
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (const MeshRenderer* r : parts) {
        if (!r->castShadows || !r->isActiveAndEnabled()) continue;
        const glm::vec3 p = r->transform().position();
        const glm::vec3 e = r->transform().lossyScale() * glm::vec3(0.5f, HalfHeight(r->mesh), 0.5f);
        const float reach = std::max(e.x, e.z);
        lo = glm::min(lo, p - glm::vec3(reach, e.y, reach));
        hi = glm::max(hi, p + glm::vec3(reach, e.y, reach));
      }
      // Still inside out: no part was active and casting a shadow.
      if (lo.x > hi.x) continue;
      const glm::vec3 centre((lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f);
      // Slightly more than half the wider spread, plus a margin: parts 1.0 wide give a radius of
      // 0.75.
      const float radius = std::max(hi.x - lo.x, hi.z - lo.z) * 0.6f + 0.15f;
      if (!visible(centre, radius)) continue;
      v.shadows.push_back({centre, radius, 0.55f});
    }

  for (const ParticleBurst* b : bursts_.enabledComponents()) {
    const glm::vec4 c(b->color.r, b->color.g, b->color.b, b->color.a);
    for (const ParticleBurst::Particle& p : b->particles()) {
      const float alpha = std::clamp(b->Alpha(p), 0.0f, 1.0f);
      if (alpha <= 0.0f) continue;
      // A particle grows as it fades: full size at alpha 1, 1.25 times at 0.5, towards 1.5 times
      // near 0.
      v.particles.push_back({p.position, b->size * (1.5f - 0.5f * alpha), {c.r, c.g, c.b, c.a * alpha}});
    }
  }
  return v;
}

}  // namespace rl
