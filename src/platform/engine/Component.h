#pragma once
// Components are attached to game objects. Behaviours are components with life-cycle hooks; all
// hooks are optional overrides and are called by the world in the frame order (see World.h).

#include <cstddef>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace rl {

class GameObject;
class Transform;
class World;

// What a collision callback gets: the other object and where the contact happened.
struct Collision {
  GameObject* gameObject = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  Vec3 relativeVelocity{0.0f};
};

class Component : public Referable {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  // A disabled behaviour gets no Start, Update or collision callbacks.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyPending_ = false;
  bool dead_ = false;  // destroyed; deleted at the end of the frame's destruction phase
  size_t slot_ = 0;    // index in the world's component list
};

using Behaviour = Component;

}  // namespace rl
