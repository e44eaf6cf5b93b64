#pragma once
// Where scenes and templates come from. The engine only asks for them by name; the data layer
// (JSON files under assets/) answers.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace rl {

class GameObject;
class World;

// A scene being made ready over several frames, for a background load.
class ScenePreparation {
 public:
  virtual ~ScenePreparation() = default;
  // Does one frame's share of the work; returns the share done so far, 0..1.
  virtual float Advance() = 0;
  // Creates the prepared scene's objects in the world. Only called once Advance returned 1.
  // On failure, logs the problems and creates nothing.
  virtual bool Build(World& world) = 0;
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool HasScene(std::string_view name) const = 0;
  // Empty, with the reason logged, when the scene is unknown.
  virtual std::unique_ptr<ScenePreparation> PrepareScene(std::string_view name) = 0;
  // The template's objects as a new root at `position` and `rotation`; nullptr, with one error
  // line logged, when the template is missing or broken.
  virtual GameObject* InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) = 0;
  // Whether the template can be made (it exists and is sound), without making it or logging. A
  // source that cannot tell ahead says yes; its InstantiateTemplate still reports a failure.
  virtual bool HasTemplate(std::string_view name) {
    (void)name;
    return true;
  }
};

// Progress of a background scene load, for the game to poll each frame.
struct AsyncLoad {
  std::string scene;
  float progress = 0.0f;  // 0..1
  bool isDone = false;    // the scene has become the loaded scene
  bool failed = false;    // the scene could not be loaded; the current one stays
};

}  // namespace rl
