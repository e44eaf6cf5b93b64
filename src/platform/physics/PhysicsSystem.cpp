#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

namespace {
// Sweeps handed to a thread at a time: a shot's sweep takes a fraction of a microsecond.
constexpr size_t kSweepGrain = 32;
// Bodies' plans handed to a thread at a time: a plan reads a few fields of the body.
constexpr size_t kPlanGrain = 128;
}  // namespace

void Impl::Detach(Collider& c) {
  if (Rigidbody* b = c.body_) {
    BodyEntry& be = Entry(*b);
    be.colliders.erase(std::remove(be.colliders.begin(), be.colliders.end(), &c), be.colliders.end());
    RefreshMain(be);
  }
  c.body_ = nullptr;
}

void Impl::RefreshMain(BodyEntry& be) {
  be.main = be.colliders.empty() ? nullptr : be.colliders.front();
  for (Collider* c : be.colliders)
    if (&c->gameObject() == &be.body->gameObject()) {
      be.main = c;
      return;
    }
}

void Impl::SetTouching(BodyEntry& be, std::vector<Touch>&& next) {
  for (const Touch& t : be.touching) {
    --Entry(*t.mine).touches;
    --Entry(*t.other).touches;
  }
  for (const Touch& t : next) {
    ++Entry(*t.mine).touches;
    ++Entry(*t.other).touches;
  }
  be.touching = std::move(next);
}

void Impl::Follow(ColliderEntry& e, Vec3 p) {
  e.seenChanges = e.transform->changeCount();
  if (p == e.position) return;
  e.position = p;
  e.object.setWorldTransform(btTransform(Bt(e.rotation), Bt(p + e.rotation * e.size.center)));
  PlaceLeaf(e, true);
}

void Impl::CloseBodyHoles() {
  if (bodyHoles == 0 || bodyHoles * 8 < bodies.size()) return;
  bodies.erase(std::remove(bodies.begin(), bodies.end(), nullptr), bodies.end());
  for (size_t k = 0; k < bodies.size(); ++k) bodies[k]->body->entry_ = k;
  bodyHoles = 0;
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
  BodyEntry& be = Entry(*b);
  be.colliders.push_back(&c);
  RefreshMain(be);
}

void Impl::DropTouches(const Collider& c) {
  if (Entry(c).touches == 0) return;
  auto names = [&](const Touch& t) { return t.mine == &c || t.other == &c; };
  for (auto& b : bodies) {
    if (!b || std::none_of(b->touching.begin(), b->touching.end(), names)) continue;
    std::vector<Touch> keep;
    for (const Touch& t : b->touching)
      if (!names(t)) keep.push_back(t);
    SetTouching(*b, std::move(keep));
  }
}

PhysicsSystem::PhysicsSystem(World& world, PhysicsLayers layers)
    : world_(world),
      layers_(std::move(layers)),
      impl_(std::make_unique<Impl>()),
      syncPhase_(std::make_unique<SyncPhase>(*this)) {
  world_.AddSystem(SystemPhase::Physics, this);
  world_.AddSystem(SystemPhase::Animation, syncPhase_.get());
  impl_->watching = world_.ClaimMovedTransforms(this);
}

PhysicsSystem::~PhysicsSystem() {
  world_.RemoveSystem(syncPhase_.get());
  world_.RemoveSystem(this);
  for (auto& e : impl_->colliders) impl_->Unwatch(*e, world_);
  if (impl_->watching) world_.ReleaseMovedTransforms(this);
  for (auto& e : impl_->colliders) {
    impl_->Unplace(*e);
    e->collider->system_ = nullptr;
    e->collider->body_ = nullptr;
    e->collider->entry_ = SIZE_MAX;
  }
  for (auto& b : impl_->bodies) {
    if (!b) continue;
    b->body->system_ = nullptr;
    b->body->entry_ = SIZE_MAX;
  }
}

PhysicsSystem* PhysicsSystem::Of(const World& world) { return world.FindSystem<PhysicsSystem>(); }

size_t PhysicsSystem::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size() - impl_->bodyHoles; }

void PhysicsSystem::Add(Collider& c) {
  if (c.system_) return;
  c.system_ = this;
  c.entry_ = impl_->colliders.size();
  auto e = std::make_unique<Impl::ColliderEntry>();
  e->collider = &c;
  e->owner = &c.gameObject();
  e->transform = &c.transform();
  impl_->Watch(*e, world_);
  impl_->colliders.push_back(std::move(e));
  impl_->polled.emplace_back();
  impl_->Attach(c, impl_->BodyFor(c, nullptr, this));
  impl_->Sync(*impl_->colliders.back(), layers_);
  if (int layer = c.gameObject().layer(); !layers_.Defined(layer))
    Log::Error(
        fmt::format("\"{}\": collider on layer {}, which is not a physics layer: nothing touches it and "
                    "only rays asking for every layer strike it",
                    c.gameObject().path(), layer));
}

void PhysicsSystem::Remove(Collider& c) {
  if (c.system_ != this) return;
  impl_->Detach(c);
  impl_->DropTouches(c);
  size_t i = c.entry_;
  impl_->Unwatch(*impl_->colliders[i], world_);
  impl_->Unplace(*impl_->colliders[i]);
  if (i + 1 != impl_->colliders.size()) {
    std::swap(impl_->colliders[i], impl_->colliders.back());
    impl_->polled[i] = impl_->polled.back();
    impl_->colliders[i]->collider->entry_ = i;
    // The moved entry's collision object keeps its user pointer: it points at the entry itself.
  }
  impl_->colliders.pop_back();
  impl_->polled.pop_back();
  c.system_ = nullptr;
  c.entry_ = SIZE_MAX;
}

void PhysicsSystem::Add(Rigidbody& b) {
  if (b.system_) return;
  b.system_ = this;
  b.entry_ = impl_->bodies.size();
  std::unique_ptr<Impl::BodyEntry> e;
  if (!impl_->spareBodies.empty()) {
    e = std::move(impl_->spareBodies.back());
    impl_->spareBodies.pop_back();
  } else {
    e = std::make_unique<Impl::BodyEntry>();
  }
  e->body = &b;
  e->lastPosition = b.transform().position();
  impl_->bodies.push_back(std::move(e));
  // Colliders of the tree whose nearest body is now this one move with it.
  std::vector<Collider*>& below = impl_->someColliders;
  below.clear();
  b.gameObject().GetComponentsInChildren<Collider>(below);
  for (Collider* c : below)
    if (c->system_ == this && impl_->BodyFor(*c, nullptr, this) == &b) impl_->Attach(*c, &b);
  below.clear();
}

void PhysicsSystem::Remove(Rigidbody& b) {
  if (b.system_ != this) return;
  Impl::BodyEntry& be = impl_->Entry(b);
  impl_->SetTouching(be, {});
  std::vector<Collider*>& attached = impl_->someColliders;
  attached.assign(be.colliders.begin(), be.colliders.end());
  std::unique_ptr<Impl::BodyEntry> gone = std::move(impl_->bodies[b.entry_]);
  if (impl_->spareBodies.size() < Impl::kSpareBodies) {
    gone->body = nullptr;
    gone->colliders.clear();
    gone->main = nullptr;
    gone->touching.clear();
    gone->lastPosition = Vec3(NAN);
    impl_->spareBodies.push_back(std::move(gone));
  }
  gone.reset();
  ++impl_->bodyHoles;
  impl_->CloseBodyHoles();
  b.system_ = nullptr;
  b.entry_ = SIZE_MAX;
  for (Collider* c : attached) {
    c->body_ = nullptr;
    impl_->Attach(*c, impl_->BodyFor(*c, &b, this));
  }
  attached.clear();
}

Collider* PhysicsSystem::MainCollider(const Rigidbody& body) const {
  if (body.system_ != this) return nullptr;
  return impl_->bodies[body.entry_]->main;
}

void Impl::StepKinematic(BodyEntry& be, float dt) {
  Rigidbody& b = *be.body;
  Vec3 p = b.transform().position();
  if (dt > 0.0f && std::isfinite(be.lastPosition.x)) b.velocity = (p - be.lastPosition) / dt;
  be.lastPosition = p;
  b.acceleration_ = Vec3(0.0f);
  b.velocityChange_ = Vec3(0.0f);
  if (!be.touching.empty()) SetTouching(be, {});
}

void Impl::Integrate(BodyStep& s, float dt) {
  BodyEntry& be = *s.entry;
  Rigidbody& b = *be.body;
  Vec3 a = b.acceleration_ + (b.useGravity ? b.system_->gravity : Vec3(0.0f));
  b.velocity += a * dt + b.velocityChange_;
  b.acceleration_ = Vec3(0.0f);
  b.velocityChange_ = Vec3(0.0f);
  if (!std::isfinite(b.velocity.x) || !std::isfinite(b.velocity.y) || !std::isfinite(b.velocity.z))
    b.velocity = Vec3(0.0f);
  s.main = be.main ? &Entry(*be.main) : nullptr;
  s.motion = b.velocity * dt;
  s.start = b.transform().position();
  s.velocity = b.velocity;
  s.hitCount = 0;
}

void Impl::SyncMain(BodyStep& s, const PhysicsLayers& layers, bool inRun) {
  s.behindInTurn = false;
  ColliderEntry* me = s.main;
  if (!me) return;
  const bool wasBehind = me->behind >= 0;
  Sync(*me, layers);
  // Its pose alone changed (PlanBody): the sync put it last on its layer's list, if anywhere.
  if (inRun && !wasBehind && me->behind >= 0) {
    DropBehind(*me);
    s.behindInTurn = true;
  }
}

void Impl::Aim(BodyStep& s, const PhysicsLayers& layers) {
  if (const ColliderEntry* me = s.main) {
    s.shapeStart = me->position + me->rotation * me->size.center;
    s.mask = layers.CollidesWith(me->layer);
  }
}

void Impl::SweepStep(BodyStep& s, Lane& lane) {
  if (!s.main) return;
  lane.hits.clear();
  Vec3 v = s.velocity;
  s.shapeEnd = SweepSlide(*this, *s.main->shape, s.shapeStart, s.main->rotation, s.motion, s.mask, s.entry->body,
                          s.main->collider, kSweepSkin, lane.hits, &v, kSlideSteps, &lane.stack);
  s.velocity = v;
  s.hitCount = static_cast<int>(std::min(lane.hits.size(), s.hits.size()));
  std::copy_n(lane.hits.begin(), s.hitCount, s.hits.begin());
}

void Impl::ApplyStep(BodyStep& s, const PhysicsLayers& layers) {
  BodyEntry& be = *s.entry;
  Rigidbody& b = *be.body;
  Transform& t = b.transform();
  Vec3 end = s.start + s.motion;
  std::vector<Touch> touching;
  if (ColliderEntry* me = s.main) {
    b.velocity = s.velocity;
    end = s.start + (s.shapeEnd - s.shapeStart);
    // Resting against what it touched last step (not moving into it) keeps the pair in touch.
    if (glm::length(s.motion) < 1e-7f) touching = be.touching;
    if (s.behindInTurn && me->behind < 0) {
      auto& list = behind[static_cast<size_t>(me->inWorld)];
      me->behind = static_cast<int>(list.size());
      list.push_back(me);
      layersBehind |= uint32_t{1} << me->inWorld;
    }
  }
  be.lastPosition = end;
  Collider* main = be.main;
  if (main && be.colliders.size() == 1 && !t.parent() && &main->gameObject() == &b.gameObject()) {
    // Its collider is the only one on its object, and follows at once: the next sync need not
    // hear of the move.
    t.SetPositionUnlisted(end);
    Follow(*s.main, end);
  } else {
    t.SetPosition(end);
    for (Collider* c : be.colliders) Sync(Entry(*c), layers);
  }
  for (int i = 0; i < s.hitCount; ++i) {
    const SlideHit& h = s.hits[static_cast<size_t>(i)];
    Touch touch{main, h.collider};
    if (std::find(touching.begin(), touching.end(), touch) != touching.end()) continue;
    touching.push_back(touch);
    if (std::find(be.touching.begin(), be.touching.end(), touch) != be.touching.end()) continue;
    Rigidbody* otherBody = h.collider->attachedRigidbody();
    Vec3 otherVelocity = otherBody ? otherBody->velocity : Vec3(0.0f);
    Vec3 relative = otherVelocity - b.velocity;
    events.push_back({&b.gameObject(), &h.collider->gameObject(), Contact{h.point, h.normal, relative}});
  }
  if (!touching.empty() || !be.touching.empty()) SetTouching(be, std::move(touching));
}

Impl::BodyPlan Impl::PlanBody(const BodyEntry* be, const PhysicsLayers& layers) const {
  BodyPlan plan;
  if (!be) return plan;
  if (be->body->isKinematic) {
    plan.kind = BodyPlan::kKinematic;
    return plan;
  }
  plan.kind = BodyPlan::kAlone;
  // Its start is read before the run's other bodies move: it may follow none of their moves.
  const Transform& t = be->body->transform();
  if (t.parent()) return plan;
  for (const Collider* c : be->colliders) {
    const ColliderEntry& e = *colliders[c->entry_];
    if (e.inWorld >= 0) plan.moved |= LayerMask{1} << e.inWorld;
    if (int l = e.owner->layer(); l >= 0 && l < kLayerCount) plan.moved |= LayerMask{1} << l;
  }
  if (const Collider* main = be->main) {
    const ColliderEntry& me = *colliders[main->entry_];
    // On the body's own object (a root: its pose is read, never brought up to date, so that plans
    // may be made at once), and its sync before the sweep places nothing anew.
    if (me.transform != &t) return plan;
    if (!Unchanged(me)) {
      plan.mainChanged = true;
      const Collider& c = *me.collider;
      if (!me.shape || me.owner->layer() != me.seenLayer || c.isTrigger != me.seenTrigger || c.body_ != me.seenBody ||
          (c.body_ && c.body_->isKinematic != me.seenKinematic) || !(c.SizeAt(t.lossyScale()) == me.size))
        return plan;
    }
    plan.swept = layers.CollidesWith(me.layer);
  }
  plan.kind = BodyPlan::kInRun;
  return plan;
}

void Impl::FinishRun(size_t end, float dt, const PhysicsLayers& layers) {
  if (run.steps > 0) {
    // The syncs before the sweeps, in body order; then each body's forces and sweep on the pool.
    for (size_t i = 0; i < run.steps; ++i)
      if (BodyStep& s = bodySteps[i]; s.mainChanged) {
        s.main = &Entry(*s.entry->main);
        SyncMain(s, layers, true);
      }
    Flush(run.swept);
    auto sweep = [this, dt, &layers](size_t i, int lane) {
      BodyStep& s = bodySteps[i];
      Integrate(s, dt);
      Aim(s, layers);
      SweepStep(s, lanes[static_cast<size_t>(lane)]);
    };
    jobs->Run(run.steps, kSweepGrain, sweep);
  }
  size_t k = 0;
  for (size_t i = run.begin; i < end; ++i) {
    if (plans[i].kind == BodyPlan::kKinematic) StepKinematic(*bodies[i], dt);
    else if (plans[i].kind == BodyPlan::kInRun) ApplyStep(bodySteps[k++], layers);
  }
  run = Run{end, 0, 0, 0};
}

void PhysicsSystem::Step(World&, float dt) {
  // The colliders took their transforms after the last animation phase (SyncPhase); what moved
  // since (a scene load, Start hooks) is new and was placed when it joined. Moving bodies take
  // their own transforms below.
  // Bodies may be removed by nothing here (events are dispatched after the loop), so indices hold.
  Impl& impl = *impl_;
  auto alone = [&](Impl::BodyEntry& be) {
    Impl::BodyStep s;
    s.entry = &be;
    impl.Integrate(s, dt);
    if (s.main && !Impl::Unchanged(*s.main)) impl.SyncMain(s, layers_, false);
    impl.Aim(s, layers_);
    impl.SweepStep(s, impl.lanes[0]);
    impl.ApplyStep(s, layers_);
  };
  if (dt <= 0.0f) {  // a frozen game: nothing moves, forces wait
    for (auto& slot : impl.bodies)
      if (slot && slot->body->isKinematic) impl.StepKinematic(*slot, dt);
  } else if (!impl.jobs || impl.jobs->threads() < 2 || impl.bodies.size() - impl.bodyHoles <= kSweepGrain) {
    // One thread (or too few bodies to share): one body after the other, which is what the runs
    // below make too.
    for (size_t i = 0; i < impl.bodies.size(); ++i) {
      impl.PrefetchBody(i);
      auto& slot = impl.bodies[i];
      if (!slot) continue;
      if (slot->body->isKinematic) impl.StepKinematic(*slot, dt);
      else alone(*slot);
    }
  } else {
    // Each body's plan (read only, on the pool); then the runs, in body order.
    const size_t n = impl.bodies.size();
    impl.plans.resize(n);
    impl.jobs->Run(n, kPlanGrain, [&](size_t i, int) {
      impl.PrefetchBody(i);
      impl.plans[i] = impl.PlanBody(impl.bodies[i].get(), layers_);
    });
    impl.run = Impl::Run{};
    for (size_t i = 0; i < n; ++i) {
      const Impl::BodyPlan& plan = impl.plans[i];
      if (plan.kind == Impl::BodyPlan::kAlone) {
        // On its own, after the bodies before it and before those after it.
        impl.FinishRun(i, dt, layers_);
        alone(*impl.bodies[i]);
        impl.run.begin = i + 1;
      } else if (plan.kind == Impl::BodyPlan::kInRun) {
        // It starts a new run when its sweep could strike what the run moves, or the run's sweeps
        // what it moves.
        if ((plan.swept & impl.run.moved) != 0 || (impl.run.swept & plan.moved) != 0) impl.FinishRun(i, dt, layers_);
        if (impl.run.steps == impl.bodySteps.size()) impl.bodySteps.emplace_back();
        Impl::BodyStep& s = impl.bodySteps[impl.run.steps++];
        s.entry = impl.bodies[i].get();
        s.mainChanged = plan.mainChanged;
        s.behindInTurn = false;
        impl.run.swept |= plan.swept;
        impl.run.moved |= plan.moved;
      }
    }
    impl.FinishRun(n, dt, layers_);
  }
  // The world dispatches them after the step, when behaviours may change anything again.
  for (const Impl::Event& e : impl.events) world_.ReportCollision(*e.a, *e.b, e.contact);
  impl.events.clear();
}

void PhysicsSystem::UseJobs(JobPool* jobs) {
  impl_->jobs = jobs;
  impl_->lanes.resize(static_cast<size_t>(jobs ? jobs->threads() : 1));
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
