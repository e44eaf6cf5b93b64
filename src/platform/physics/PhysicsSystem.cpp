#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld_local.h"
#include "platform/physics/Rigidbody.h"

// The system and its step: registration of colliders and bodies, each moving body's integration
// and sweep, and the collision events of the pairs that started touching.
namespace rl {

using Impl = PhysicsSystem::Impl;

void Impl::Detach(Collider& c) {
  if (Rigidbody* b = c.body_) {
    auto& list = Entry(*b).colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
  }
  c.body_ = nullptr;
}

Rigidbody* Impl::BodyFor(const Collider& c, const Rigidbody* except, PhysicsSystem* self) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject().components())
      if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b != except && b->system_ == self) return b;
  return nullptr;
}

void Impl::Attach(Collider& c, Rigidbody* b) {
  Detach(c);
  c.body_ = b;
  if (!b) return;
  auto& list = Entry(*b).colliders;
  list.push_back(&c);
}

void Impl::DropTouches(const Collider& c) {
  for (auto& b : bodies)
    b->touching.erase(std::remove_if(b->touching.begin(), b->touching.end(),
                                     [&](const Touch& t) { return t.mine == &c || t.other == &c; }),
                      b->touching.end());
}

PhysicsSystem::PhysicsSystem(World& world, PhysicsLayers layers)
    : world_(world), layers_(std::move(layers)), impl_(std::make_unique<Impl>()),
      syncPhase_(std::make_unique<SyncPhase>(*this)) {
  world_.AddSystem(SystemPhase::Physics, this);
  world_.AddSystem(SystemPhase::Animation, syncPhase_.get());
}

PhysicsSystem::~PhysicsSystem() {
  world_.RemoveSystem(syncPhase_.get());
  world_.RemoveSystem(this);
  for (auto& e : impl_->colliders) {
    impl_->Unplace(*e);
    e->collider->system_ = nullptr;
    e->collider->body_ = nullptr;
    e->collider->entry_ = SIZE_MAX;
  }
  for (auto& b : impl_->bodies) {
    b->body->system_ = nullptr;
    b->body->entry_ = SIZE_MAX;
  }
}

PhysicsSystem* PhysicsSystem::Of(const World& world) { return world.FindSystem<PhysicsSystem>(); }

size_t PhysicsSystem::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }

void PhysicsSystem::Add(Collider& c) {
  if (c.system_) return;
  c.system_ = this;
  c.entry_ = impl_->colliders.size();
  auto e = std::make_unique<Impl::ColliderEntry>();
  e->collider = &c;
  impl_->colliders.push_back(std::move(e));
  impl_->Attach(c, impl_->BodyFor(c, nullptr, this));
  impl_->Sync(*impl_->colliders.back(), layers_);
  if (int layer = c.gameObject().layer(); !layers_.Defined(layer))
    Log::Error(fmt::format("\"{}\": collider on layer {}, which is not a physics layer: nothing touches it and "
                           "only rays asking for every layer strike it", c.gameObject().path(), layer));
}

void PhysicsSystem::Remove(Collider& c) {
  if (c.system_ != this) return;
  impl_->Detach(c);
  impl_->DropTouches(c);
  size_t i = c.entry_;
  impl_->Unplace(*impl_->colliders[i]);
  if (i + 1 != impl_->colliders.size()) {
    std::swap(impl_->colliders[i], impl_->colliders.back());
    impl_->colliders[i]->collider->entry_ = i;
    // The moved entry's collision object keeps its user pointer: it points at the entry itself.
  }
  impl_->colliders.pop_back();
  c.system_ = nullptr;
  c.entry_ = SIZE_MAX;
}

void PhysicsSystem::Add(Rigidbody& b) {
  if (b.system_) return;
  b.system_ = this;
  b.entry_ = impl_->bodies.size();
  auto e = std::make_unique<Impl::BodyEntry>();
  e->body = &b;
  e->lastPosition = b.transform().position();
  impl_->bodies.push_back(std::move(e));
  // Colliders of the tree whose nearest body is now this one move with it.
  std::vector<Collider*> below;
  b.gameObject().GetComponentsInChildren<Collider>(below);
  for (Collider* c : below)
    if (c->system_ == this && impl_->BodyFor(*c, nullptr, this) == &b) impl_->Attach(*c, &b);
}

void PhysicsSystem::Remove(Rigidbody& b) {
  if (b.system_ != this) return;
  std::vector<Collider*> attached = impl_->Entry(b).colliders;
  size_t i = b.entry_;
  impl_->bodies.erase(impl_->bodies.begin() + static_cast<std::ptrdiff_t>(i));
  for (size_t k = i; k < impl_->bodies.size(); ++k) impl_->bodies[k]->body->entry_ = k;
  b.system_ = nullptr;
  b.entry_ = SIZE_MAX;
  for (Collider* c : attached) {
    c->body_ = nullptr;
    impl_->Attach(*c, impl_->BodyFor(*c, &b, this));
  }
}

Collider* PhysicsSystem::MainCollider(const Rigidbody& body) const {
  if (body.system_ != this) return nullptr;
  const auto& list = impl_->bodies[body.entry_]->colliders;
  for (Collider* c : list)
    if (&c->gameObject() == &body.gameObject()) return c;
  return list.empty() ? nullptr : list.front();
}

void PhysicsSystem::Step(World&, float dt) {
  // The colliders took their transforms after the last animation phase (SyncPhase); what moved
  // since (a scene load, Start hooks) is new and was placed when it joined. Moving bodies take
  // their own transforms below.
  std::vector<SlideHit> hits;
  // Bodies may be removed by nothing here (events are dispatched after the loop), so indices hold.
  for (auto& be : impl_->bodies) {
    Rigidbody& b = *be->body;
    Transform& t = b.transform();
    std::vector<Impl::Touch> touching;
    if (b.isKinematic) {
      Vec3 p = t.position();
      if (dt > 0.0f && std::isfinite(be->lastPosition.x)) b.velocity = (p - be->lastPosition) / dt;
      be->lastPosition = p;
      b.acceleration_ = Vec3(0.0f);
      b.velocityChange_ = Vec3(0.0f);
      be->touching.clear();
      continue;
    }
    if (dt <= 0.0f) {  // a frozen game: nothing moves, forces wait
      continue;
    }
    Vec3 a = b.acceleration_ + (b.useGravity ? gravity : Vec3(0.0f));
    b.velocity += a * dt + b.velocityChange_;
    b.acceleration_ = Vec3(0.0f);
    b.velocityChange_ = Vec3(0.0f);
    if (!std::isfinite(b.velocity.x) || !std::isfinite(b.velocity.y) || !std::isfinite(b.velocity.z))
      b.velocity = Vec3(0.0f);
    Vec3 motion = b.velocity * dt;
    Collider* main = MainCollider(b);
    Vec3 start = t.position();
    Vec3 end = start + motion;
    hits.clear();
    if (main) {
      Impl::ColliderEntry& me = impl_->Entry(*main);
      impl_->Sync(me, layers_);
      Vec3 shapeStart = me.position + me.rotation * me.size.center;
      Vec3 v = b.velocity;
      Vec3 shapeEnd = SweepSlide(*impl_, *me.shape, shapeStart, me.rotation, motion,
                                 layers_.CollidesWith(me.layer),
                                 &b, main, kSweepSkin, hits, &v);
      b.velocity = v;
      end = start + (shapeEnd - shapeStart);
      // Resting against what it touched last step (not moving into it) keeps the pair in touch.
      if (glm::length(motion) < 1e-7f) touching = be->touching;
    }
    t.SetPosition(end);
    be->lastPosition = end;
    for (Collider* c : be->colliders) impl_->Sync(impl_->Entry(*c), layers_);
    for (const SlideHit& h : hits) {
      Impl::Touch touch{main, h.entry->collider};
      if (std::find(touching.begin(), touching.end(), touch) != touching.end()) continue;
      touching.push_back(touch);
      if (std::find(be->touching.begin(), be->touching.end(), touch) != be->touching.end()) continue;
      Rigidbody* otherBody = h.entry->collider->attachedRigidbody();
      Vec3 otherVelocity = otherBody ? otherBody->velocity : Vec3(0.0f);
      Vec3 relative = otherVelocity - b.velocity;
      GameObject& other = h.entry->collider->gameObject();
      impl_->events.push_back({&b.gameObject(), &other, Contact{h.point, h.normal, relative}});
    }
    be->touching = std::move(touching);
  }
  // The world dispatches them after the step, when behaviours may change anything again.
  for (const Impl::Event& e : impl_->events) world_.ReportCollision(*e.a, *e.b, e.contact);
  impl_->events.clear();
}

bool PhysicsSystem::Tracks(const Component& c) const {
  return dynamic_cast<const Collider*>(&c) || dynamic_cast<const Rigidbody*>(&c);
}

void PhysicsSystem::OnComponentEnabled(Component& c) {
  if (auto* collider = dynamic_cast<Collider*>(&c)) Add(*collider);
  else if (auto* body = dynamic_cast<Rigidbody*>(&c)) Add(*body);
}

void PhysicsSystem::OnComponentDisabled(Component& c) {
  if (auto* collider = dynamic_cast<Collider*>(&c)) Remove(*collider);
  else if (auto* body = dynamic_cast<Rigidbody*>(&c)) Remove(*body);
}

// --- Components ----------------------------------------------------------------------------------

Collider::~Collider() {
  if (system_) system_->Remove(*this);
}

Rigidbody::~Rigidbody() {
  if (system_) system_->Remove(*this);
}
Collider* Rigidbody::mainCollider() const { return system_ ? system_->MainCollider(*this) : nullptr; }

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
  float m = mass > 0.0f ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force: acceleration_ += force / m; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: velocityChange_ += force / m; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
}

}  // namespace rl
