/*
 * Keeps the transform tree with its cached world poses, and passes changes of game objects and
 * components on to their world. Setters write local values and mark the subtree stale; reads
 * rebuild the cache from the nearest up-to-date ancestor down. Re-parenting ties the two halves
 * together, since it changes both the pose and whether the object is active in the hierarchy.
 * Names, tags, activity and enabled flags are stored first and the world told afterwards, so its
 * handlers see the new state.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/ObjectPath.h"
#include "platform/engine/World.h"

namespace rl {

// --- Transform -------------------------------------------------------------------------------

void Transform::MarkStale() {
  // Whatever is stale already has its whole subtree stale: the walk stops there. A leaf (a moving
  // soldier, a bullet) needs no walk, and a tree's walk keeps its stack on the call's own stack
  // unless the tree is very wide or deep.
  stale_ = true;
  if (children_.empty()) return;
  constexpr size_t kInline = 64;
  Transform* inlineStack[kInline];
  size_t used = 0;
  std::vector<Transform*> more;
  auto push = [&](Transform* t) {
    if (used < kInline) inlineStack[used++] = t;
    else more.push_back(t);
  };
  push(this);
  World& world = *owner_->world_;  // a tree is all in one world
  while (used > 0 || !more.empty()) {
    Transform* t;
    if (!more.empty()) {
      t = more.back();
      more.pop_back();
    } else {
      t = inlineStack[--used];
    }
    t->stale_ = true;
    for (Transform* c : t->children_)
      if (!c->stale_) {
        // Only a child that was up to date is counted and listed here. One already stale had its
        // change counted when it went stale, and is counted again only after a read has refreshed
        // it, which is why changeCount refreshes before answering.
        ++c->changes_;
        if (c->watch_ != 0 && !c->listed_) world.ListMoved(*c);
        c->stale_ = true;  // marked as it is found, so that no path reaches it twice
        push(c);
      }
  }
}

void Transform::Recompute() const {
  // translate * rotate * scale, written out: the rotation's columns scaled, the position last.
  glm::mat4 local = glm::mat4_cast(localRotation_);
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = glm::vec4(localPosition_, 1.0f);
  if (parent_) {
    // Climbs until an ancestor is up to date, then fills the caches on the way back down. Clearing
    // this flag only after the parent is fresh keeps the rule that a stale transform has no
    // up-to-date children.
    parent_->Refresh();
    world_ = parent_->world_ * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  stale_ = false;
}

glm::mat4 Transform::localToWorld() const {
  Refresh();
  return world_;
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Changed();
}

void Transform::SetPositionUnlisted(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  // The same steps as Changed, minus the listing of this transform.
  ++changes_;
  if (!stale_) MarkStale();
}

void Transform::List() { owner_->world_->ListMoved(*this); }

void Transform::SetRotation(Quat world) {
  // World rotation is parent * local, so the local one is inverse(parent) * world.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
  Changed();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Refresh();
  return Vec3(world_ * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes each level from the root down: position, then rotation, then scale. With position 10
  // and scale 2 on an unrotated root, world 14 becomes (14 - 10) / 2 = 2. An axis scaled to zero
  // cannot be undone and gives 0.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 s = localScale_;
  Vec3 unrotated = glm::inverse(localRotation_) * (p - localPosition_);
  return {s.x != 0.0f ? unrotated.x / s.x : 0.0f, s.y != 0.0f ? unrotated.y / s.y : 0.0f,
          s.z != 0.0f ? unrotated.z / s.z : 0.0f};
}

void Transform::Translate(Vec3 delta, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  Quat turn = EulerDegrees(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * turn);
  else SetRotation(turn * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::length(dir) < 1e-8f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // A parent from this transform's own subtree would close a loop, and walks up the parents such
  // as root() would never end.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  // A dying object stays where its destruction found it.
  if (owner_->dead_) return;
  if (parent && parent->owner_->dead_) {
    Log::Error(fmt::format("\"{}\" cannot be moved under \"{}\", which is being destroyed", owner_->path(),
                           parent->owner_->path()));
    return;
  }
  // Objects leaving a tree that survives scene loads keep surviving them, as a root of their own.
  const bool persistent = root()->owner_->persistent_;
  // The world pose must be read while the old parent is still linked; after the switch it would be
  // worked out from the new one.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Only a root carries the flag, so it is cleared on gaining a parent.
  owner_->persistent_ = !parent_ && persistent;
  Changed();
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    // Divides the kept world scale by the new parent's: 6 under a parent of 2 becomes local 3. On
    // an axis where the parent's scale is zero, the world scale is taken as the local one.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localScale_ = {ps.x != 0.0f ? scale.x / ps.x : scale.x, ps.y != 0.0f ? scale.y / ps.y : scale.y,
                   ps.z != 0.0f ? scale.z / ps.z : scale.z};
    Changed();
  }
  // The new parent may differ in activity from the old one, so the whole subtree is worked out
  // again.
  owner_->RefreshActiveInHierarchy();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(std::string_view path) const {
  auto name = [](const Transform* t) -> const std::string& { return t->owner_->name_; };
  return WalkPath(const_cast<Transform*>(this), path, nullptr, [&](Transform* current, std::string_view part) {
    return PickNamed(current->children_, part, name, nullptr);
  });
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

// --- GameObject ------------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  world_->OnNameChanged(*this);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  // The world gets the old tag as an argument because `tag_` already holds the new one by then.
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  world_->OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_ || dead_) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  if (dead_) return;
  const Transform* p = transform_.parent();
  // Active needs the object's own flag and its parent's result, so parents are settled before the
  // recursion reaches their children. The world is told only of objects whose result really
  // changed.
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    world_->OnActiveChanged(*this, now);
  }
  // Children are refreshed from a copy: a hook may re-parent them.
  std::vector<Transform*> children = transform_.children_;
  for (Transform* c : children) c->owner_->RefreshActiveInHierarchy();
}

std::string GameObject::path() const {
  auto name = [](const Transform* t) -> const std::string& { return t->owner_->name_; };
  auto stepOf = [&](const Transform* t) {
    // The "[i]" of a step is counted among siblings; a root has no parent to list them, so the
    // world's roots stand in.
    if (t->parent_) return StepAmong(t->parent_->children_, t, name);
    return StepAmong(world_->Roots(), t->owner_, [](const GameObject* o) -> const std::string& { return o->name_; });
  };
  return WritePath(
      &transform_, nullptr, nullptr, [](const Transform* t) { return t->parent_; }, stepOf);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  Component* c = component.get();
  // The owner is set before the world hears of the component, since transform() and world() both
  // go through it.
  c->owner_ = this;
  components_.push_back(std::move(component));
  world_->OnComponentAdded(c);
  return c;
}

// --- Component -------------------------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  owner_->world().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

}  // namespace rl
