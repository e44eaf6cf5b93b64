#pragma once
// Scene objects: name, tag, layer, active flag, a transform and an ordered list of components.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefetch.h"
#include "platform/engine/Ref.h"

namespace rl {

enum class Space { Self, World };

// Position, rotation and scale relative to the parent. World values are derived from the
// parent's and cached: a change marks the transform and everything below it stale (stopping at
// what is stale already), and a read recomputes only what is stale, parents first. So reading
// every object's world pose each frame costs one matrix product per object that moved.
class Transform {
 public:
  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Changed();
  }
  void SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  // For a caller that has normalised the rotation already (to compare it with the current one):
  // taken as it is, not normalised a second time.
  void SetNormalizedLocalRotation(Quat unit) {
    localRotation_ = unit;
    Changed();
  }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Changed();
  }

  // A root's world pose is its local one, read as is: a soldier or a shot that moves every frame
  // and reads its pose back never makes its matrix for that. An up-to-date pose is answered
  // before the parent is looked at, so that a read of a still tree touches only the cache.
  Vec3 position() const {
    if (stale_) {
      if (!parent_) return localPosition_;
      Recompute();
    }
    return Vec3(world_[3]);
  }
  Quat rotation() const {
    if (stale_) {
      if (!parent_) return localRotation_;
      Recompute();
    }
    return worldRotation_;
  }
  Vec3 lossyScale() const {
    if (stale_) {
      if (!parent_) return localScale_;
      Recompute();
    }
    return worldScale_;
  }
  // Goes up whenever the world pose may have changed (this transform or one above it moved,
  // turned, scaled or was re-parented); a sync compares it with the count it saw last. (Only a
  // transform whose pose is up to date hears of its parents' moves, so the read brings it up to
  // date; a root hears of its own moves only and needs none.)
  uint64_t changeCount() const {
    if (stale_ && parent_) Recompute();
    return changes_;
  }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  // As SetPosition, without putting this transform on its world's list of moved transforms (those
  // below it go there as usual): for the watcher of the list, moving a transform it follows and
  // taking note of the move itself (see World::WatchTransform).
  void SetPositionUnlisted(Vec3 world);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Moves by `delta`, read along the own axes (Space::Self) or the world axes.
  void Translate(Vec3 delta, Space space = Space::Self);
  // Turns by Euler angles in degrees about the own axes (Space::Self) or the world axes.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  // Turns so that +Z points at `target` with `worldUp` as up.
  void LookAt(Vec3 target, Vec3 worldUp = kUp);
  void LookAt(const Transform& target, Vec3 worldUp = kUp) { LookAt(target.position(), worldUp); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  glm::mat4 localToWorld() const;

  Transform* parent() const { return parent_; }
  // Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a "/"-separated path of names below this transform; "name[i]"
  // picks the i-th of the children with that name, as World::FindPath does.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  // The id its world's watcher of moved transforms gave it (World::WatchTransform), or 0.
  uint32_t watchId() const { return watch_; }
  // Asks for the lines that a pose read and a change count's read load (Prefetch.h): the first
  // two of the transform, its parent, local pose, staleness and change count.
  void Prefetch() const {
    rl::Prefetch(this);
    rl::Prefetch(reinterpret_cast<const char*>(this) + 64);
  }

 private:
  friend class GameObject;
  friend class World;

  // The local values changed: this transform and those below it are stale (and on the world's
  // list of moved transforms, those watched).
  void Changed() {
    ++changes_;
    if (watch_ != 0 && !listed_) List();
    if (!stale_) MarkStale();
  }
  void MarkStale();
  void List();  // puts it on its world's list of moved transforms
  void Refresh() const {
    if (stale_) Recompute();
  }
  void Recompute() const;

  GameObject* owner_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = IdentityQuat();
  Vec3 localScale_{1.0f};
  // The cache; a stale transform's children are all stale too.
  mutable bool stale_ = true;
  bool listed_ = false;  // on its world's list of moved transforms
  uint32_t watch_ = 0;   // the world's watcher's id for it (WatchTransform); 0: not watched
  mutable uint64_t changes_ = 0;
  mutable glm::mat4 world_{1.0f};
  mutable Quat worldRotation_ = IdentityQuat();
  mutable Vec3 worldScale_{1.0f};
};

class GameObject : public Referable {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // A watched transform's object changing layer lists the transform as moved: what it may touch
  // changed with it.
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (transform_.watch_ != 0 && !transform_.listed_) transform_.List();
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  // Asks for the lines that reading its layer and its transform's pose load (Prefetch.h).
  void Prefetch() const {
    rl::Prefetch(&layer_);
    transform_.Prefetch();
  }
  // True once destruction has been asked for (it happens at the end of the frame).
  bool destroyPending() const { return destroyPending_; }
  // The path World::FindPath resolves back to this object: names from its root down,
  // "/"-separated, with "[i]" where earlier siblings share the name ("Patrol/Soldier[1]").
  std::string path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // Takes the component over; a null one adds nothing and gives nullptr.
  Component* AddComponent(std::unique_ptr<Component> component);
  // Room for `count` components in all, for a build that knows how many are coming.
  void ReserveComponents(size_t count) { components_.reserve(count); }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : transform_.children())
      if (T* c = child->gameObject().GetComponentInChildren<T>()) return c;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
    for (Transform* child : transform_.children()) child->gameObject().GetComponentsInChildren<T>(out);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name);

  void RefreshActiveInHierarchy();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  uint32_t slot_ = 0;  // index in the world's object list (32 bits: it fits beside layer_)
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the world when the object joins it
  bool destroyPending_ = false;
  bool dead_ = false;
  bool persistent_ = false;    // survives scene loads (root objects only)
  size_t tagSlot_ = SIZE_MAX;  // index in the tag index bucket while indexed
  double removalDue_ = NAN;    // the earliest delayed removal asked for (World::Destroy)
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace rl
