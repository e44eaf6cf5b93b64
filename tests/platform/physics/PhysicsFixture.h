#pragma once
// A world with a physics system, and small helpers to place colliders and bodies in it.

#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace rl::test {

// Records each collision event as "<other name>/<other tag>" with its point.
class ContactLog : public Behaviour {
 public:
  void OnCollisionEnter(const Collision& c) override {
    seen.push_back(c.gameObject->name() + "/" + c.gameObject->tag());
    points.push_back(c.point);
    normals.push_back(c.normal);
  }
  std::vector<std::string> seen;
  std::vector<Vec3> points, normals;
};

// Accelerates its body along its forward axis every frame, in the mass-independent mode.
class Thruster : public Behaviour {
 public:
  float acceleration = 2000.0f;
  void Update() override {
    if (auto* body = gameObject().GetComponent<Rigidbody>())
      body->AddForce(transform().forward() * acceleration, ForceMode::Acceleration);
  }
};

struct PhysicsWorld {
  World world;
  PhysicsSystem physics{world};

  GameObject* Object(const std::string& name, Vec3 position, int layer = 0, std::string tag = "Untagged") {
    GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(position);
    o->SetLayer(layer);
    o->SetTag(std::move(tag));
    return o;
  }
  BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0, std::string tag = "Untagged") {
    auto* box = Object(name, position, layer, std::move(tag))->AddComponent<BoxCollider>();
    box->size = size;
    physics.SyncTransforms();
    return box;
  }
  // A gravity-free sphere body of radius `r`.
  Rigidbody* Ball(const std::string& name, Vec3 position, float r = 0.05f, int layer = 0, bool gravity = false) {
    GameObject* o = Object(name, position, layer);
    o->AddComponent<SphereCollider>()->radius = r;
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = gravity;
    physics.SyncTransforms();
    return body;
  }
  int Layer(const char* name) const { return *physics.layers().Find(name); }
};

}  // namespace rl::test
