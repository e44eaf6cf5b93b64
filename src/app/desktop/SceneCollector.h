#pragma once
// What the 3D picture shows, gathered from the world each frame: the renderables as the render
// systems know them (no scan of every component), the view of the enabled camera of highest
// depth, the directional light, blob shadows under the characters and tanks (the objects tagged
// "Player" and "Enemy"), and the particles of the bursts.

#include <optional>
#include <unordered_set>
#include <vector>

#include "app/desktop/Renderer3D.h"
#include "platform/engine/World.h"
#include "platform/render/Renderables.h"

namespace rl {

// Each keeps the enabled components of its kind on active objects; their steps do nothing.
template <class T>
class RenderableTracker final : public ComponentSystem<T> {
 public:
  void Step(World&, float) override {}
};

class SceneCollector {
 public:
  explicit SceneCollector(World& world);
  ~SceneCollector();
  SceneCollector(const SceneCollector&) = delete;
  SceneCollector& operator=(const SceneCollector&) = delete;

  // The view of the frame for a picture of that aspect ratio; nothing when no camera is on.
  // `fieldOfView`, when given, replaces the camera's own (the player's setting).
  std::optional<SceneView> Collect(float aspect, std::optional<float> fieldOfView = std::nullopt);
  // The camera the view is taken from, or null.
  const Camera* activeCamera() const;
  const std::vector<MeshRenderer*>& meshes() const { return meshes_.enabledComponents(); }

 private:
  World& world_;
  RenderableTracker<MeshRenderer> meshes_;
  RenderableTracker<Camera> cameras_;
  RenderableTracker<Light> lights_;
  RenderableTracker<ParticleBurst> bursts_;
  std::unordered_set<const MeshRenderer*> enemyParts_;  // this frame's
  std::vector<MeshRenderer*> scratchParts_;
};

// The object's world transform as one matrix (position, rotation, scale).
glm::mat4 WorldMatrix(const Transform& t);

}  // namespace rl
