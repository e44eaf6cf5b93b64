#pragma once
// Components are attached to game objects. A plain `Component` is data (a label, a layout, a
// rigid body, a mesh renderer): the world calls none of its code, and the system of its kind
// (see WorldSystem in World.h) learns when it is added, enabled, disabled and removed.
// A `Behaviour` is a component with life-cycle hooks, all optional overrides, called by the
// world in the frame order (see World.h); only behaviours are in the world's update list.

#include <cstddef>
#include <cstdint>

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
  Vec3 normal{0.0f};            // points towards the object whose behaviour is called
  Vec3 relativeVelocity{0.0f};  // the other object's velocity minus this one's
};

class Component : public Referable {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  // A disabled component is left out by its system; a disabled behaviour gets no Start, Update
  // or collision callbacks.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isBehaviour() const { return behaviour_; }

 protected:
  struct AsBehaviour {};
  explicit Component(AsBehaviour) : behaviour_(true) {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  bool behaviour_ = false;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // enabled on an active object and woken: OnEnable ran and systems were told
  bool destroyPending_ = false;
  bool dead_ = false;      // destroyed; deleted at the end of the frame's destruction phase
  uint32_t systems_ = 0;   // bit i: the world's system in slot i tracks this component
  size_t slot_ = 0;        // index in the world's component list
  size_t updateSlot_ = 0;  // index in the world's behaviour (update) list
};

class Behaviour : public Component {
 public:
  Behaviour() : Component(AsBehaviour{}) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
};

}  // namespace rl
