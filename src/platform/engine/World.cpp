#include "platform/engine/World.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/ObjectPath.h"
#include "platform/engine/Prefetch.h"

namespace rl {
namespace {
const std::vector<GameObject*> kNoObjects;

// Calls `hook` of every system that tracks `c`.
void Tell(const std::array<WorldSystem*, 32>& slots, Component& c, void (WorldSystem::*hook)(Component&),
          uint32_t bits) {
  for (; bits != 0; bits &= bits - 1)
    if (WorldSystem* s = slots[std::countr_zero(bits)]) (s->*hook)(c);
}
}  // namespace

World::World() = default;

World::~World() {
  {
    // Everything goes, persistent objects too, with the usual OnDisable/OnDestroy calls.
    LogScope lines(platform_ ? platform_->runLog() : nullptr);
    ++busy_;
    for (GameObject* root : Roots()) DestroyTree(*root);
    DeleteDead();
  }
  platform_ = nullptr;
  ownPlatform_.reset();
}

// --- Moved transforms ------------------------------------------------------------------------

bool World::ClaimMovedTransforms(const void* watcher) {
  if (watcher_ && watcher_ != watcher) return false;
  watcher_ = watcher;
  return true;
}

void World::ReleaseMovedTransforms(const void* watcher) {
  if (watcher_ != watcher) return;
  watcher_ = nullptr;
  ClearMovedTransforms();
}

void World::WatchTransform(Transform& transform, uint32_t id) { transform.watch_ = id; }

void World::UnwatchTransform(Transform& transform) {
  transform.watch_ = 0;
  if (transform.listed_) DropMoved(transform);
}

void World::DropMoved(Transform& transform) {
  transform.listed_ = false;
  auto it = std::find(moved_.begin(), moved_.end(), &transform);
  if (it == moved_.end()) return;
  *it = moved_.back();
  moved_.pop_back();
}

void World::ClearMovedTransforms() {
  for (Transform* t : moved_) t->listed_ = false;
  moved_.clear();
}

void World::AdoptPlatform(std::unique_ptr<PlatformBase> platform) {
  ownPlatform_ = std::move(platform);
  platform_ = ownPlatform_.get();
}

// --- Objects ---------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
  if (parent && parent->owner_->dead_) {
    // The dying parent is deleted at the end of this frame's destruction: it cannot hold a child.
    Log::Error(fmt::format("object \"{}\" cannot be made under \"{}\", which is being destroyed; made as a root", name,
                           parent->owner_->path()));
    parent = nullptr;
  }
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject* object = objects_.back().get();
  object->slot_ = static_cast<uint32_t>(objects_.size() - 1);
  if (parent) {
    object->transform_.parent_ = parent;
    parent->children_.push_back(&object->transform_);  // new, so stale already
  }
  object->RefreshActiveInHierarchy();
  return object;
}

void World::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object->dead_) return;
  if (!(delaySeconds > 0.0f)) {  // zero, negative and NaN delays mean now
    if (!object->destroyPending_) {
      object->destroyPending_ = true;
      destroyQueue_.push_back(object);
    }
    return;
  }
  double due = WaitEnd(time_.time, delaySeconds);
  if (object->removalDue_ <= due) return;  // an earlier request stands (none: the due is NaN)
  if (std::isnan(object->removalDue_)) ++delayedRemovals_;
  object->removalDue_ = due;
  // Owned by the object: it does not run once the object is gone. Small enough to be kept inside
  // the timer without an allocation of its own.
  timers_.Start(due, object->lifeToken(), [object, due] {
    if (object->removalDue_ != due) return;  // superseded by an earlier one
    object->world().Destroy(object);
  });
}

void World::Destroy(Component* component) {
  if (!component || component->dead_ || component->destroyPending_) return;
  component->destroyPending_ = true;
  componentDestroyQueue_.push_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  object->transform_.root()->owner_->persistent_ = true;
}

GameObject* World::Instantiate(std::string_view templateName, Vec3 position, Quat rotation) {
  SceneSource* source = scenes_.sceneSource();
  if (!source) {
    Log::Error(fmt::format("template \"{}\" not found: no resources are loaded", templateName));
    return nullptr;
  }
  return source->InstantiateTemplate(*this, templateName, position, rotation);
}

bool World::CanInstantiate(std::string_view templateName) {
  SceneSource* source = scenes_.sceneSource();
  return source && source->HasTemplate(templateName);
}

std::vector<GameObject*> World::SceneRoots() const {
  std::vector<GameObject*> roots = Roots();
  roots.erase(std::remove_if(roots.begin(), roots.end(), [](GameObject* o) { return o->persistent_; }), roots.end());
  return roots;
}

namespace {

// The few objects of a template's build still to wake, searched in place: no set for a shot.
struct FewWaiting {
  static constexpr size_t kMax = 32;
  std::array<GameObject*, kMax> objects;
  size_t count = 0;
  bool Fill(const std::vector<GameObject*>& batch) {
    for (GameObject* o : batch) {
      if (std::find(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(count), o) !=
          objects.begin() + static_cast<std::ptrdiff_t>(count))
        continue;
      if (count == kMax) return false;
      objects[count++] = o;
    }
    return true;
  }
  size_t erase(GameObject* o) {
    for (size_t i = 0; i < count; ++i)
      if (objects[i] == o) {
        objects[i] = objects[--count];
        return 1;
      }
    return 0;
  }
};

}  // namespace

void World::EndBuild() {
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  // The list is taken whole (a hook may start another build), and the storage of an earlier
  // build's list takes its place, so that a shot's build allocates no list.
  std::vector<GameObject*> batch;
  batch.swap(pendingWake_);
  pendingWake_.swap(spareWake_);
  ++busy_;
  if (std::all_of(batch.begin(), batch.end(), [&](GameObject* o) { return o == batch.front(); })) {
    // One object (a shot, a spark): nothing of the batch can be its parent, and no set is needed.
    if (!batch.empty()) WakeOne(*batch.front());
  } else if (FewWaiting few; few.Fill(batch)) {
    for (GameObject* object : batch) WakeBuilt(*object, few);
  } else {
    std::unordered_set<GameObject*> waiting(batch.begin(), batch.end());
    for (GameObject* object : batch) WakeBuilt(*object, waiting);
  }
  --busy_;
  batch.clear();
  if (batch.capacity() > spareWake_.capacity()) spareWake_.swap(batch);
}

// Parents wake before their children, whatever order the build made or activated them in.
template <class Waiting>
void World::WakeBuilt(GameObject& object, Waiting& waiting) {
  if (Transform* parent = object.transform_.parent_) WakeBuilt(*parent->owner_, waiting);
  if (waiting.erase(&object) == 0) return;
  WakeOne(object);
}

void World::WakeOne(GameObject& object) {
  if (object.dead_ || !object.activeInHierarchy_) return;
  // Components added by an earlier object's Awake are woken by AddComponent itself.
  for (size_t i = 0; i < object.components_.size(); ++i) Wake(*object.components_[i]);
}

// --- Engine-side reactions to object changes -----------------------------------------------------

void World::OnComponentAdded(Component* component) {
  component->slot_ = components_.size();
  components_.push_back(component);
  if (component->behaviour_) {
    component->updateSlot_ = behaviours_.size();
    behaviours_.push_back(static_cast<Behaviour*>(component));
  }
  if (locked_) {
    addedWhileLocked_.push_back(component);
    changedWhileLocked_.push_back(component->owner_);
    return;
  }
  TellSystemsAdded(*component);
  if (!component->owner_->activeInHierarchy_) return;
  // An already awake object is not in the build's list yet: queue it so the new component wakes.
  if (buildDepth_ > 0) pendingWake_.push_back(component->owner_);
  else Wake(*component);
}

void World::OnActiveChanged(GameObject& object, bool nowActive) {
  // An object that becomes active may come before the kept answer for its name.
  if (nowActive && !kept_.empty()) kept_.erase(object.name_);
  if (nowActive) IndexTag(object);
  else UnindexTag(object);
  if (locked_) {
    changedWhileLocked_.push_back(&object);
    return;
  }
  if (nowActive) {
    if (buildDepth_ > 0) {
      pendingWake_.push_back(&object);
      return;
    }
    for (size_t i = 0; i < object.components_.size(); ++i) Wake(*object.components_[i]);
  } else {
    for (size_t i = 0; i < object.components_.size(); ++i) Disable(*object.components_[i]);
  }
}

void World::OnEnabledChanged(Component& component) {
  if (locked_) {
    changedWhileLocked_.push_back(component.owner_);
    return;
  }
  if (!component.owner_->activeInHierarchy_) return;
  if (!component.enabled_) Disable(component);
  else if (buildDepth_ > 0) pendingWake_.push_back(component.owner_);
  else Wake(component);
}

// Awake once at first activation, then OnEnable each time the component becomes active and
// enabled; its systems hear of it just before OnEnable.
void World::Wake(Component& c) {
  // An earlier hook may have deactivated the object: the rest wake when it comes back.
  if (c.dead_ || !c.owner_->activeInHierarchy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    if (c.behaviour_) {
      static_cast<Behaviour&>(c).Awake();
      if (c.dead_ || !c.owner_->activeInHierarchy_) return;
    }
  }
  if (c.enabled_ && !c.live_) {
    c.live_ = true;
    Tell(systemSlots_, c, &WorldSystem::OnComponentEnabled, c.systems_);
    if (!c.behaviour_) return;
    auto& b = static_cast<Behaviour&>(c);
    b.OnEnable();
    // A behaviour whose destruction was asked for by the time it woke (in its own Awake, most
    // often, as a duplicate singleton does) never starts: it goes at the end of the frame.
    auto destroyAsked = [&c] {
      if (c.destroyPending_) return true;
      for (const Transform* t = &c.owner_->transform(); t; t = t->parent())
        if (t->gameObject().destroyPending()) return true;
      return false;
    };
    if (!c.started_ && !destroyAsked()) pendingStart_.push_back(&b);
  }
}

void World::Disable(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  if (c.behaviour_) static_cast<Behaviour&>(c).OnDisable();
  Tell(systemSlots_, c, &WorldSystem::OnComponentDisabled, c.systems_);
}

void World::TellSystemsAdded(Component& c) {
  for (size_t i = 0; i < systemSlots_.size(); ++i) {
    WorldSystem* s = systemSlots_[i];
    const uint32_t bit = uint32_t{1} << i;
    if (!s || (c.systems_ & bit) || !s->Tracks(c)) continue;
    c.systems_ |= bit;
    s->OnComponentAdded(c);
  }
}

void World::OnTagChanged(GameObject& object, const std::string& oldTag) {
  if (object.tagSlot_ == SIZE_MAX) return;  // not indexed, so nothing to move
  RemoveFromBucket(object, oldTag);
  if (object.activeInHierarchy_ && !object.dead_) IndexTag(object);
}

void World::IndexTag(GameObject& object) {
  if (object.tagSlot_ != SIZE_MAX || object.dead_) return;
  TagTable::Bucket& bucket = tags_.Get(object.tag_);
  object.tagSlot_ = bucket.size();
  bucket.push_back(&object);
}

void World::UnindexTag(GameObject& object) {
  if (object.tagSlot_ != SIZE_MAX) RemoveFromBucket(object, object.tag_);
}

void World::RemoveFromBucket(GameObject& object, const std::string& tag) {
  TagTable::Bucket& bucket = *tags_.Find(tag);
  GameObject* last = bucket.back();
  bucket[object.tagSlot_] = last;
  last->tagSlot_ = object.tagSlot_;
  bucket.pop_back();
  object.tagSlot_ = SIZE_MAX;
}

// --- Lookups ---------------------------------------------------------------------------------

GameObject* World::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    GameObject* o = FindPath(name);
    return o && o->activeInHierarchy_ ? o : nullptr;
  }
  for (const auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->dead_ && o->name_ == name) return o.get();
  return nullptr;
}

GameObject* World::FindKept(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return Find(name);
  auto it = kept_.find(name);
  if (it != kept_.end()) {
    GameObject* o = it->second.get();
    if (o && o->activeInHierarchy_ && !o->dead_ && o->name_ == name) return o;
    kept_.erase(it);
  }
  GameObject* found = Find(name);
  if (found) kept_.emplace(std::string(name), Ref<GameObject>(found));
  return found;
}

GameObject* World::FindPath(std::string_view path) const {
  auto rootName = [](const GameObject* o) -> const std::string& { return o->name_; };
  auto childName = [](const Transform* t) -> const std::string& { return t->owner_->name_; };
  // The first part names a root, each later one a child of the object before it.
  return WalkPath<GameObject*>(nullptr, path, nullptr, [&](GameObject* current, std::string_view part) {
    if (!current) return PickNamed(Roots(), part, rootName, nullptr);
    Transform* child = PickNamed(current->transform_.children_, part, childName, nullptr);
    return child ? child->owner_ : nullptr;
  });
}

const std::vector<GameObject*>& World::FindGameObjectsWithTag(std::string_view tag) const {
  const TagTable::Bucket* bucket = tags_.Find(tag);
  return bucket ? *bucket : kNoObjects;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  const auto& all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (o && !o->transform_.parent_ && !o->dead_) roots.push_back(o.get());
  return roots;
}

// --- Timers ----------------------------------------------------------------------------------

TimerId World::StartTimer(Component* owner, float seconds, std::function<void()> fn) {
  return timers_.Start(WaitEnd(time_.time, seconds), owner ? owner->lifeToken() : nullptr, std::move(fn));
}

void World::CancelTimer(TimerId id) { timers_.Cancel(id); }

void World::CancelTimers(const Component* owner) {
  if (owner && owner->hasLifeToken()) timers_.CancelOwnedBy(owner->lifeToken());  // no token: no timers
}

// --- The frame -------------------------------------------------------------------------------

void World::AddSystem(SystemPhase phase, WorldSystem* system) {
  if (!system || std::find(systemSlots_.begin(), systemSlots_.end(), system) != systemSlots_.end()) return;
  auto free = std::find(systemSlots_.begin(), systemSlots_.end(), nullptr);
  if (free == systemSlots_.end()) {
    Log::Error(fmt::format("a world takes at most {} systems; one more is not added", systemSlots_.size()));
    return;
  }
  *free = system;
  const uint32_t bit = uint32_t{1} << (free - systemSlots_.begin());
  switch (phase) {
    case SystemPhase::Services: serviceSystems_.push_back(system); break;
    case SystemPhase::Physics: physics_.push_back(system); break;
    case SystemPhase::Animation: animation_.push_back(system); break;
    case SystemPhase::Render: render_.push_back(system); break;
  }
  // The components already there, as if they had just been added (and enabled, where they are).
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c || c->dead_ || !system->Tracks(*c)) continue;
    c->systems_ |= bit;
    system->OnComponentAdded(*c);
    if (c->live_) system->OnComponentEnabled(*c);
  }
}

void World::RemoveSystem(WorldSystem* system) {
  auto slot = std::find(systemSlots_.begin(), systemSlots_.end(), system);
  if (!system || slot == systemSlots_.end()) return;
  *slot = nullptr;
  const uint32_t keep = ~(uint32_t{1} << (slot - systemSlots_.begin()));
  for (Component* c : components_)
    if (c) c->systems_ &= keep;
  for (auto* list : {&serviceSystems_, &physics_, &animation_, &render_})
    list->erase(std::remove(list->begin(), list->end(), system), list->end());
}

void World::StepSystems(const std::vector<WorldSystem*>& systems) {
  if (systems.empty()) return;
  locked_ = true;
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->Step(*this, time_.deltaTime);
  Unlock();
}

// What a step made or switched wakes or goes to sleep now, as at the end of a build.
void World::Unlock() {
  locked_ = false;
  if (addedWhileLocked_.empty() && changedWhileLocked_.empty()) return;
  std::vector<Component*> added;
  added.swap(addedWhileLocked_);
  std::vector<GameObject*> changed;
  changed.swap(changedWhileLocked_);
  for (Component* c : added)
    if (!c->dead_) TellSystemsAdded(*c);
  BeginBuild();
  for (GameObject* o : changed) {
    if (o->dead_) continue;
    if (o->activeInHierarchy_) pendingWake_.push_back(o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.enabled_ || !o->activeInHierarchy_) Disable(c);
    }
  }
  EndBuild();
}

void World::ReportCollision(GameObject& a, GameObject& b, const Contact& contact) {
  if (&a == &b || a.dead_ || b.dead_) return;
  contacts_.push_back(PendingContact{&a, &b, contact});
}

void World::DispatchCollisions() {
  if (contacts_.empty()) return;
  std::vector<PendingContact> batch;
  batch.swap(contacts_);
  // The list goes back for the next step's contacts, so that its room is not made again each frame.
  struct GiveBack {
    std::vector<PendingContact>& batch;
    std::vector<PendingContact>& contacts;
    ~GiveBack() {
      batch.clear();
      if (contacts.empty()) contacts.swap(batch);
    }
  } giveBack{batch, contacts_};
  // Objects deleted since the report are gone from their contacts.
  batch.erase(std::remove_if(batch.begin(), batch.end(), [](const PendingContact& p) { return !p.a || !p.b; }),
              batch.end());
  auto pairKey = [](const PendingContact& p) { return std::minmax(p.a->slot_, p.b->slot_); };
  std::stable_sort(batch.begin(), batch.end(),
                   [&](const PendingContact& x, const PendingContact& y) { return pairKey(x) < pairKey(y); });
  auto deliver = [](GameObject& object, const Collision& collision) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
      Component* c = object.components_[i].get();
      if (c->behaviour_ && c->enabled_ && c->started_ && !c->dead_ && object.activeInHierarchy_)
        static_cast<Behaviour*>(c)->OnCollisionEnter(collision);
    }
  };
  for (const PendingContact& p : batch) {
    const Contact& k = p.contact;
    deliver(*p.a, Collision{p.b.get(), k.point, k.normal, k.relativeVelocity});
    deliver(*p.b, Collision{p.a.get(), k.point, -k.normal, -k.relativeVelocity});
  }
}

void World::RunFrame(float realDeltaTime, FrameHooks* hooks) {
  LogScope lines(platform_ ? platform_->runLog() : nullptr);  // the frame's lines are its run's
  if (!std::isfinite(realDeltaTime) || realDeltaTime < 0.0f) {
    // One bad frame time would spoil every due time after it.
    Log::Error(fmt::format("frame {}: frame time {} is not a finite number of seconds from 0 up; counted as 0",
                           time_.frameCount + 1, realDeltaTime));
    realDeltaTime = 0.0f;
  }
  ++busy_;
  ++time_.frameCount;
  time_.unscaledDeltaTime = realDeltaTime;
  time_.deltaTime = realDeltaTime * time_.timeScale;
  time_.unscaledTime += realDeltaTime;
  time_.time += time_.deltaTime;
  clock_.Advance(realDeltaTime);

  // 1. A scene load asked for during the previous frame, or the background load's share of work.
  scenes_.ApplyPendingLoad();

  // 2. Input for this frame (on top of what arrived since the last frame ended).
  if (hooks) hooks->SampleInput(*this);
  // The phone services' answers and events due by now; not locked: they run game code.
  for (size_t i = 0; i < serviceSystems_.size(); ++i) serviceSystems_[i]->Step(*this, time_.deltaTime);

  // 3. Start, once, for every enabled behaviour of an active object that has not started.
  RunStarts();

  // 4. Physics with the scaled frame time, the world locked; then the contacts it reported.
  StepSystems(physics_);
  DispatchCollisions();

  // 5. Update, in scene order.
  RunUpdates();

  // 6. Timers due: timed waits, timed calls, delayed removals. Timers started by these calls
  // wait for a later frame.
  timers_.RunDue(time_.time);

  // 7. Animation sampling, the world locked.
  StepSystems(animation_);

  // 8. End-of-frame destruction.
  FlushDestroyed();
  // Key edges and axis values were this frame's; input that arrives from here on is the next one's.
  input_.BeginFrame();
  if (hooks) hooks->EndOfFrame(*this);
  StepSystems(render_);
  --busy_;
}

void World::RunStarts() {
  // Behaviours woken by a Start run their own Start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* c = pendingStart_[i];
    if (c->dead_ || c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

void World::RunUpdates() {
  // Behaviours added during this pass have not started and wait for the next frame.
  const size_t count = behaviours_.size();
  // Each behaviour is a cache miss of its own: the ones a few places ahead are asked for early.
  // (Their objects are not: reaching them would wait for the behaviour's line.)
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < count && i < behaviours_.size(); ++i) {
    if (i + kAhead < behaviours_.size())
      if (const auto* ahead = reinterpret_cast<const char*>(behaviours_[i + kAhead])) {
        Prefetch(ahead);
        Prefetch(ahead + 64);
      }
    // Live is enabled, on an active object, woken and not destroyed: no need to read the object.
    Behaviour* c = behaviours_[i];
    if (c && c->started_ && c->live_) c->Update();
  }
}

void World::FlushDestroyed() {
  // OnDestroy may destroy more: repeat until nothing is queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> components;
    components.swap(componentDestroyQueue_);
    for (Component* c : components) {
      if (c->dead_) continue;
      Disable(*c);
      if (c->awoken_ && c->behaviour_) static_cast<Behaviour*>(c)->OnDestroy();
      c->dead_ = true;
      deadComponents_.push_back(c);
    }
    std::vector<GameObject*> objects;
    objects.swap(destroyQueue_);
    for (GameObject* o : objects)
      if (!o->dead_) DestroyTree(*o);
  }
  DeleteDead();
}

void World::DestroyTree(GameObject& root) {
  if (root.dead_) return;
  if (Transform* p = root.transform_.parent_) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform_), siblings.end());
    root.transform_.parent_ = nullptr;
    root.transform_.Changed();
  }
  // Hierarchy order (each object, then its children's trees), as a deactivation goes. A lone
  // object (a shot) needs no list of its own.
  std::vector<GameObject*> tree;
  GameObject* const lone[1] = {&root};
  const bool alone = root.transform_.children_.empty();
  if (!alone) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      tree.push_back(o);
      const auto& children = o->transform_.children_;
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back((*it)->owner_);
    }
  }
  GameObject* const* first = alone ? lone : tree.data();
  GameObject* const* last = alone ? lone + 1 : tree.data() + tree.size();
  // The whole tree is dead and out of the tag index before any hook runs, so that no hook can
  // revive, re-tag, re-parent or add children to a part of it.
  std::vector<GameObject*> wasActive;
  GameObject* loneActive[1] = {nullptr};
  for (GameObject* const* it = first; it != last; ++it) {
    GameObject* o = *it;
    o->dead_ = true;
    if (o->activeInHierarchy_) {
      if (alone) loneActive[0] = o;
      else wasActive.push_back(o);
    }
    o->activeInHierarchy_ = false;
    UnindexTag(*o);
  }
  GameObject* const* activeFirst = alone ? loneActive : wasActive.data();
  GameObject* const* activeLast = alone ? loneActive + (loneActive[0] ? 1 : 0) : wasActive.data() + wasActive.size();
  for (GameObject* const* it = activeFirst; it != activeLast; ++it)
    for (size_t i = 0; i < (*it)->components_.size(); ++i) Disable(*(*it)->components_[i]);
  for (GameObject* const* it = first; it != last; ++it) {
    GameObject* o = *it;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_ && !c->dead_ && c->behaviour_) static_cast<Behaviour*>(c)->OnDestroy();
      c->dead_ = true;
    }
    if (!std::isnan(o->removalDue_)) {
      o->removalDue_ = NAN;
      --delayedRemovals_;
    }
  }
  deadObjects_.insert(deadObjects_.end(), first, last);
}

void World::DeleteDead() {
  if (deadObjects_.empty() && deadComponents_.empty()) return;
  std::vector<GameObject*> objects;
  objects.swap(deadObjects_);
  std::vector<Component*> components;
  components.swap(deadComponents_);
  // A component added to a dying object by one of its hooks goes with the object.
  auto deadComponent = [](Component* c) { return c->dead_ || c->owner_->dead_; };
  auto deadObject = [](GameObject* o) { return o->dead_; };
  // Nothing queued may point at what is deleted below (a load can run while objects are queued).
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), deadObject), destroyQueue_.end());
  componentDestroyQueue_.erase(
      std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), deadComponent),
      componentDestroyQueue_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), deadComponent), pendingStart_.end());
  pendingWake_.erase(std::remove_if(pendingWake_.begin(), pendingWake_.end(), deadObject), pendingWake_.end());
  // Only what died is touched: the lists keep a hole in its place, closed up now and then, so
  // that a frame with a death does not walk every object.
  for (Component* c : components) {
    if (c->owner_->dead_) continue;  // goes with its object below
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it == list.end()) continue;
    Tell(systemSlots_, *c, &WorldSystem::OnComponentRemoved, c->systems_);
    Unlist(*c);
    list.erase(it);
  }
  for (GameObject* o : objects)
    for (const auto& c : o->components_) Tell(systemSlots_, *c, &WorldSystem::OnComponentRemoved, c->systems_);
  for (const auto* list : {&serviceSystems_, &physics_, &animation_, &render_})
    for (WorldSystem* s : *list)
      for (GameObject* o : objects) s->OnObjectDestroyed(*o);
  for (GameObject* o : objects) {
    for (const auto& c : o->components_) Unlist(*c);
    if (o->transform_.listed_) DropMoved(o->transform_);  // whatever its watcher did
    objects_[o->slot_].reset();
    ++objectHoles_;
  }
  CloseHoles();
}

void World::Unlist(Component& c) {
  components_[c.slot_] = nullptr;
  ++componentHoles_;
  if (c.behaviour_) {
    behaviours_[c.updateSlot_] = nullptr;
    ++behaviourHoles_;
  }
}

void World::CloseHoles() {
  // A hole is closed up once holes are an eighth of a list, so each death costs O(1) on average.
  if (objectHoles_ > 0 && objectHoles_ * 8 >= objects_.size()) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = static_cast<uint32_t>(i);
    objectHoles_ = 0;
  }
  if (componentHoles_ > 0 && componentHoles_ * 8 >= components_.size()) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    componentHoles_ = 0;
  }
  if (behaviourHoles_ > 0 && behaviourHoles_ * 8 >= behaviours_.size()) {
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->updateSlot_ = i;
    behaviourHoles_ = 0;
  }
}

}  // namespace rl
