#pragma once
// The world: every live object, the frame loop, time, timers, lookups, input, random and the
// device clock. Its scene switcher (scenes(), SceneSwitcher.h) loads the scenes, and its timer
// queue (TimerQueue.h) keeps the timed work. What the frontend gives the game beyond that (saved
// keys, the run's log, audio, the screens' calls, the service stand-ins) is the platform set
// that owns the world (see PlatformBase).
//
// The frame (RunFrame, one function, each phase a commented block):
//   1. the scene switcher's turn: a scene load asked for during the previous frame, or the
//      background load's share of work (and its switch, once the scene is ready);
//   2. input for the frame (the frontend's FrameHooks::SampleInput), then the services systems'
//      step: the phone services' answers and events, which run game code as input does, so
//      the world is not locked for them;
//   3. Start of every enabled behaviour that has not started;
//   4. the physics systems' step, then the contacts they reported: OnCollisionEnter;
//   5. Update of every enabled behaviour of an active object, in scene order;
//   6. timers due, in due-time order;
//   7. the animation systems' step, the world locked;
//   8. end-of-frame destruction, then FrameHooks::EndOfFrame, then the render systems.
//
// Behaviours and components. Only behaviours (Behaviour, in Component.h) have hooks and sit in
// the update list. A plain component is data; the system of its kind keeps track of it.
//
// Systems. A WorldSystem is registered for a phase with AddSystem (not owned). It says which
// components it keeps track of (Tracks, asked once per component as it is added, and for the
// components already there when the system is added), and from then on hears of exactly those:
//   added     as the component joins the world (its fields may not be set yet: bookkeeping only);
//   enabled   when it becomes enabled on an active object, at the moment a behaviour would get
//             OnEnable (after a scene or template build is complete, fields and references set);
//   disabled  when it stops being so (deactivation, SetEnabled(false), destruction);
//   removed   just before it is deleted, at the end of the frame.
// So a system steps over its own components only: ComponentSystem<T> keeps the enabled ones of
// type T in a dense list, ready for its Step. Code finds its world's system of a kind with
// FindSystem (SoundSystem::Of and PhysicsSystem::Of are that lookup).
//
// Safe points. Hooks run at the points above; what they change takes effect as follows:
// - Destroy is queued and done in phase 8 (or after its delay, in phase 6, then phase 8).
// - During a build (BeginBuild/EndBuild: scene loads, templates), new objects wake at the end.
// - During a system's step the world is locked: no behaviour hook runs. Objects and components
//   made in a step exist at once but wake (Awake, OnEnable, systems told) once the step is over;
//   activation and enabling changes made in the step take their hooks' effect then too.
// - Contacts are collected (ReportCollision) and dispatched by the world in phase 4, right after
//   the physics step, in a fixed order; one reported at any other time waits for the next phase 4.
// - A scene load asked for during a frame waits for the start of the next frame. A scene arrives
//   built and checked elsewhere (TakeObjects moves its objects in) and wakes at the end of the
//   switch, after the old scene has gone.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneSwitcher.h"
#include "platform/engine/TagTable.h"
#include "platform/engine/Time.h"
#include "platform/engine/TimerQueue.h"

namespace rl {

// Hooks of the frontend (headless runner or desktop) into the frame.
class FrameHooks {
 public:
  virtual ~FrameHooks() = default;
  // Phase 2: feed this frame's input; scripted presses and writes happen here too.
  virtual void SampleInput(World&) {}
  // After end-of-frame destruction, before rendering.
  virtual void EndOfFrame(World&) {}
};

// A subsystem stepped by the frame loop (physics, animation, rendering); see the top comment.
// Its hooks may read the world and its own state; they must not create, destroy or activate.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void Step(World& world, float scaledDeltaTime) = 0;
  // True for the components this system keeps track of; only those reach the hooks below.
  virtual bool Tracks(const Component&) const { return false; }
  virtual void OnComponentAdded(Component&) {}
  virtual void OnComponentEnabled(Component&) {}
  virtual void OnComponentDisabled(Component&) {}
  virtual void OnComponentRemoved(Component&) {}
  // Called for each object just before it is deleted, after its components' OnComponentRemoved.
  virtual void OnObjectDestroyed(GameObject&) {}
};

// A system of one component kind: T and the types derived from it. The enabled ones (on active
// objects) are kept in a dense list for the step; the typed hooks are for the system's own state.
template <class T>
class ComponentSystem : public WorldSystem {
 public:
  bool Tracks(const Component& c) const final { return dynamic_cast<const T*>(&c) != nullptr; }
  void OnComponentAdded(Component& c) final { OnAdded(static_cast<T&>(c)); }
  void OnComponentEnabled(Component& c) final {
    T& t = static_cast<T&>(c);
    index_[&t] = enabled_.size();
    enabled_.push_back(&t);
    OnEnabled(t);
  }
  void OnComponentDisabled(Component& c) final {
    T& t = static_cast<T&>(c);
    auto it = index_.find(&t);
    if (it == index_.end()) return;
    T* last = enabled_.back();
    enabled_[it->second] = last;
    index_[last] = it->second;
    enabled_.pop_back();
    index_.erase(&t);
    OnDisabled(t);
  }
  void OnComponentRemoved(Component& c) final { OnRemoved(static_cast<T&>(c)); }

  // Enabled components of the kind on active objects; order: as they were enabled, except that
  // a disabled one's place goes to the last.
  const std::vector<T*>& enabledComponents() const { return enabled_; }

 protected:
  virtual void OnAdded(T&) {}
  virtual void OnEnabled(T&) {}
  virtual void OnDisabled(T&) {}
  virtual void OnRemoved(T&) {}

 private:
  std::vector<T*> enabled_;
  std::unordered_map<const T*, size_t> index_;
};

// Services systems step right after input, unlocked; render systems after the end-of-frame
// destruction and FrameHooks::EndOfFrame.
enum class SystemPhase { Services, Physics, Animation, Render };

// What a system reports of a contact that began in its step, between objects `a` and `b`.
struct Contact {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};            // from b towards a
  Vec3 relativeVelocity{0.0f};  // b's velocity minus a's
};

// The engine's view of the platform set a frontend builds (platform/services/Platform.h): only a
// name, so that the engine depends on nothing above it. The set owns its world and registers
// itself with it; a world without one may be given one of its own (AdoptPlatform).
class RunLog;  // platform/engine/Log.h

class PlatformBase {
 public:
  virtual ~PlatformBase() = default;
  // The log of the set's run: current during the world's frames, loads, teardown (see Log.h).
  virtual const RunLog* runLog() const { return nullptr; }
};

class TypeRegistry;  // platform/data/Registry.h; only named here

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Objects -----------------------------------------------------------------------------
  // A new active object under `parent` (a root when null) at the parent's origin.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destruction happens at the end of the frame. With a delay (scaled seconds), the earliest
  // requested time wins: asking again never postpones it.
  void Destroy(GameObject* object, float delaySeconds = 0.0f);
  void Destroy(Component* component);
  // The object's root survives scene loads from now on.
  void DontDestroyOnLoad(GameObject* object);
  // A template from the resources by name; nullptr and one error line when it is missing.
  GameObject* Instantiate(std::string_view templateName, Vec3 position, Quat rotation);
  // Whether Instantiate could make the template; false without resources. Logs nothing.
  bool CanInstantiate(std::string_view templateName);

  // While building (nested calls allowed), Awake and OnEnable of new objects wait until the
  // outermost EndBuild, so that a whole tree is complete, references set, before it wakes.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // Moves every object of `built` into this world, as if they had been built here: the same
  // objects (so references to them stay good), in the same scene order after this world's own,
  // with their tags indexed and this world's systems told of their components. They wake (Awake,
  // OnEnable, systems' enabled) at the outermost EndBuild, so a switch can bring in a scene built
  // elsewhere in one frame. `built` must be a world whose objects never woke: no component
  // awoken, nothing destroyed or queued for destruction, no systems, no platform set, no object
  // under another world's. Otherwise one error line, and nothing moves. `built` is left empty.
  // (WorldHandover.cpp)
  bool TakeObjects(World& built);

  // --- Lookups -----------------------------------------------------------------------------
  // First active object in scene order with that name; a name with "/" is a path (see FindPath).
  GameObject* Find(std::string_view name) const;
  // The same answer as Find, for code that looks a name up again and again (every hit): the
  // answer is kept as a weak handle and given again while it still holds (the object lives, is
  // active and keeps the name, and no other object of that name has become active or been
  // renamed to it since), else looked up anew. A path, and a name nothing answers, is not kept.
  GameObject* FindKept(std::string_view name);
  // Object names separated by "/" from a root object, active or not; "name[i]" picks the i-th
  // of the siblings with that name, counted from 0 (platform/engine/ObjectPath.h).
  // GameObject::path() writes the path that leads back here.
  GameObject* FindPath(std::string_view path) const;
  // Active objects with the tag (kept in an index; no scan of all objects). The list is the
  // index itself, in no set order: copy it before activating, re-tagging or re-parenting any.
  const std::vector<GameObject*>& FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  size_t CountWithTag(std::string_view tag) const { return FindGameObjectsWithTag(tag).size(); }
  // First component of type T on an active object, in scene order.
  template <class T>
  T* FindObjectOfType() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && c->owner_->activeInHierarchy_ && !c->dead_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && c->owner_->activeInHierarchy_ && !c->dead_) out.push_back(t);
    return out;
  }
  // Root objects of the loaded scenes, persistent ones included, in scene order.
  std::vector<GameObject*> Roots() const;
  size_t objectCount() const { return objects_.size() - objectHoles_; }

  // --- Time and timers ---------------------------------------------------------------------
  const Time& time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale; }
  // Runs `fn` once after `seconds` of scaled time, unless `owner` is destroyed first.
  TimerId StartTimer(Component* owner, float seconds, std::function<void()> fn);
  void CancelTimer(TimerId id);
  void CancelTimers(const Component* owner);

  // --- Scenes ------------------------------------------------------------------------------
  // The scene source, the loaded scene and the loads: world.scenes().LoadScene("MainMenu").
  SceneSwitcher& scenes() { return scenes_; }
  const SceneSwitcher& scenes() const { return scenes_; }
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // --- The frame ---------------------------------------------------------------------------
  void RunFrame(float realDeltaTime, FrameHooks* hooks = nullptr);
  // Systems are not owned: one that dies before the world must be removed first (the world's own
  // destruction still reports the objects it deletes to its systems). At most 32 at a time.
  void AddSystem(SystemPhase phase, WorldSystem* system);
  void RemoveSystem(WorldSystem* system);
  // The registered system of type S, or null: how code finds its world's physics or sound (one
  // of each kind per world).
  template <class S>
  S* FindSystem() const {
    for (WorldSystem* s : systemSlots_)
      if (auto* t = dynamic_cast<S*>(s)) return t;
    return nullptr;
  }
  // True during a system's step (see the top comment).
  bool locked() const { return locked_; }

  // --- Moved transforms ----------------------------------------------------------------------
  // A system that follows transforms (the physics, its colliders' objects) watches them and
  // learns which may have moved from a list instead of reading each: a move, turn or scale of a
  // watched transform or of one above it, a re-parenting, or its object's layer changing puts
  // it on the list once, until the watcher clears the list. One watcher a world: the first to
  // claim the list has it until it lets go.
  bool ClaimMovedTransforms(const void* watcher);  // true when `watcher` has the list (now)
  void ReleaseMovedTransforms(const void* watcher);
  // `id` (not 0) is the watcher's own name for the transform, read back with Transform::watchId.
  void WatchTransform(Transform& transform, uint32_t id);
  void UnwatchTransform(Transform& transform);
  const std::vector<Transform*>& movedTransforms() const { return moved_; }
  void ClearMovedTransforms();
  // A contact that began between `a` and `b`. Collected, and dispatched after the step (or, from
  // outside a step, at the next frame's phase 4): OnCollisionEnter of the enabled, started
  // behaviours of both objects while they are active, `a`'s first. Contacts go in the scene
  // order of their pairs (by the earlier object of each pair, then the later), contacts of the
  // same pair in the order reported.
  void ReportCollision(GameObject& a, GameObject& b, const Contact& contact);

  // --- Input, random, clock, platform ---------------------------------------------------------
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Random& random() { return random_; }
  DeviceClock& clock() { return clock_; }
  // The platform set this world runs on; null for a bare world (engine tests).
  PlatformBase* platform() const { return platform_; }
  // For the platform set that owns this world: registers it (null when it goes).
  void SetPlatform(PlatformBase* platform) { platform_ = platform; }
  // Gives a bare world a platform set of its own, deleted after the world's last object.
  void AdoptPlatform(std::unique_ptr<PlatformBase> platform);
  // The component types this world's data and scripts name, for code that finds a type by name
  // at run time (buttons, scripts). Not owned; the loader sets its own when none is set.
  const TypeRegistry* types() const { return types_; }
  void SetTypes(const TypeRegistry* types) { types_ = types; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneSwitchAccess;  // the few operations a scene switch needs (SceneSwitcher.cpp)

  // Called by GameObject and Component.
  void OnComponentAdded(Component* component);
  void OnActiveChanged(GameObject& object, bool nowActive);
  void OnTagChanged(GameObject& object, const std::string& oldTag);
  void OnNameChanged(const GameObject& object) { kept_.erase(object.name_); }
  void ListMoved(Transform& transform) {
    transform.listed_ = true;
    moved_.push_back(&transform);
  }
  void DropMoved(Transform& transform);
  void OnEnabledChanged(Component& component);
  void Wake(Component& component);
  void TellSystemsAdded(Component& component);
  template <class Waiting>
  void WakeBuilt(GameObject& object, Waiting& waiting);  // World.cpp only
  void WakeOne(GameObject& object);
  void Disable(Component& component);
  void IndexTag(GameObject& object);
  void UnindexTag(GameObject& object);
  void RemoveFromBucket(GameObject& object, const std::string& tag);  // `tag`: the bucket it is in

  std::vector<GameObject*> SceneRoots() const;  // the roots a switch unloads: not persistent
  void StepSystems(const std::vector<WorldSystem*>& systems);
  void Unlock();
  void DispatchCollisions();
  void RunStarts();
  void RunUpdates();
  void FlushDestroyed();
  void DestroyTree(GameObject& object);
  void DeleteDead();
  void Unlist(Component& component);  // leaves holes in the component and update lists
  void CloseHoles();

  // Watched transforms that may have moved (see movedTransforms), each once; declared before the
  // objects, which a late system may unwatch as they go.
  const void* watcher_ = nullptr;
  std::vector<Transform*> moved_;
  // Creation order is scene order. Deleted entries stay as null holes until CloseHoles; each
  // object and component knows its slot.
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Behaviour*> behaviours_;  // the update list
  size_t objectHoles_ = 0, componentHoles_ = 0, behaviourHoles_ = 0;
  std::vector<GameObject*> deadObjects_;    // destroyed, to be deleted by DeleteDead
  std::vector<Component*> deadComponents_;  // destroyed on their own, to be deleted by DeleteDead
  std::vector<Behaviour*> pendingStart_;
  std::vector<GameObject*> pendingWake_;  // created or activated while building
  std::vector<GameObject*> spareWake_;    // an earlier build's list, emptied: its storage is reused
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  TagTable tags_;
  size_t delayedRemovals_ = 0;                                // objects with a removal due (GameObject::removalDue_)
  std::map<std::string, Ref<GameObject>, std::less<>> kept_;  // FindKept's answers by name
  TimerQueue timers_;
  int buildDepth_ = 0;
  int busy_ = 0;  // inside a frame, a scene switch or a build's wake-up: hooks are on the stack

  Time time_;
  Input input_;
  Random random_;
  DeviceClock clock_;

  SceneSwitcher scenes_{*this};
  bool quitRequested_ = false;

  struct PendingContact {
    Ref<GameObject> a, b;
    Contact contact;
  };
  std::array<WorldSystem*, 32> systemSlots_{};                               // bit i of Component::systems_ is slot i
  std::vector<WorldSystem*> serviceSystems_, physics_, animation_, render_;  // in the order they were added
  bool locked_ = false;
  std::vector<Component*> addedWhileLocked_;     // their systems hear of them after the step
  std::vector<GameObject*> changedWhileLocked_;  // woken or disabled after the step
  std::vector<PendingContact> contacts_;
  PlatformBase* platform_ = nullptr;
  const TypeRegistry* types_ = nullptr;
  std::unique_ptr<PlatformBase> ownPlatform_;  // adopted; deleted in ~World after the objects
};

}  // namespace rl
