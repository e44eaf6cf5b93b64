#pragma once
// The physics world (Bullet underneath; no Bullet type appears here). One per World, added by the
// frontend that composes the platform:
//
//   PhysicsSystem physics(world, layers);   // registers itself with the world, phase 4
//
// It keeps track of the colliders, rigid bodies and character controllers enabled on active
// objects (the world tells it). Colliders without a moving body take their objects' transforms
// once a frame, after the animation phase (SyncTransforms), so that bone colliders stand where
// their bones were posed in that frame and every query until then sees them there; a collider
// is also placed when it joins. Each step (phase 4): every moving body integrates gravity, its
// forces and velocity, sweeps its main collider along the motion and stops or slides at what it
// strikes; then the collision events of pairs that started touching are reported to the world,
// which dispatches them after the step. With a job pool (UseJobs), the bodies are cut, in order,
// into runs whose sweeps cannot strike what the run's other bodies move (shots do not meet shots:
// a frame's shots are one run); a run's sweeps all query the world as it stood before the run, on
// the pool, and then its bodies move in order: the same outcome as one body after the other. Whoever moves colliders
// outside the frame's phases 5 to 7 and queries at once (the headless runner's script lines) calls SyncTransforms first.

#include <memory>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"

namespace rl {

class CharacterController;
class Collider;
class JobPool;
class Rigidbody;

class PhysicsSystem final : public WorldSystem {
 public:
  PhysicsSystem(World& world, PhysicsLayers layers = PhysicsLayers::Default());
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The world's physics system, or null.
  static PhysicsSystem* Of(const World& world);

  const PhysicsLayers& layers() const { return layers_; }
  Vec3 gravity{0.0f, -9.81f, 0.0f};

  void Step(World& world, float dt) override;
  bool Tracks(const Component& c) const override;
  void OnComponentEnabled(Component& c) override;
  void OnComponentDisabled(Component& c) override;
  void OnComponentRemoved(Component& c) override { OnComponentDisabled(c); }
  // Colliders without a moving body take their objects' current transforms.
  void SyncTransforms();
  // The pool a step's independent sweeps share (a frame's shots; null or one thread: the stepping
  // thread alone, one body after the other). The pool outlives its use here. What a step makes is
  // the same at any number of threads.
  void UseJobs(JobPool* jobs);

  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const RaycastOptions& options = {});
  // Sweeps the controller's capsule by `motion` with sliding; see CharacterController::Move.
  Vec3 MoveController(CharacterController& controller, Vec3 motion, bool& grounded, bool& sides);

  size_t colliderCount() const;
  size_t bodyCount() const;

  // Registration, from the world's notices (OnComponentEnabled and the rest).
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  Collider* MainCollider(const Rigidbody& body) const;

  struct Impl;  // the Bullet side, in PhysicsWorld_local.h

 private:
  class SyncPhase;
  // The end of a controller's move: its object and collider take the motion made.
  Vec3 Finish(CharacterController& controller, Vec3 moved);
  World& world_;
  PhysicsLayers layers_;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<WorldSystem> syncPhase_;
};

}  // namespace rl
