// Moving the objects of a world that never woke into another world: how a scene built (and
// checked) in a world of its own becomes the game's scene without being built a second time.

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

bool World::TakeObjects(World& built) {
  // Why `built` cannot give its objects away, or empty when it can.
  auto whyNot = [&]() -> std::string {
    if (&built == this) return "into itself";
    for (WorldSystem* s : built.systemSlots_)
      if (s) return "that has systems";
    if (built.busy_ > 0 || built.locked_) return "while its frame, step or build runs";
    // What its objects reached of a platform set would go with the world they leave.
    if (built.platform_) return "that has a platform set";
    if (!built.destroyQueue_.empty() || !built.componentDestroyQueue_.empty() || !built.deadObjects_.empty() ||
        !built.deadComponents_.empty() || built.delayedRemovals_ > 0)
      return "in which objects are being destroyed";
    for (const auto& o : built.objects_)
      if (o && o->transform_.parent_ && o->transform_.parent_->owner_->world_ != &built)
        return fmt::format("in which \"{}\" is under an object of another world", o->path());
    for (const Component* c : built.components_)
      if (c && (c->awoken_ || c->live_)) return fmt::format("whose objects have woken (\"{}\")", c->owner_->path());
    return {};
  };
  if (std::string why = whyNot(); !why.empty()) {
    Log::Error(fmt::format("objects cannot be moved from a world {}; nothing was moved", why));
    return false;
  }

  // Inside a build of this world, so that nothing moved wakes before the outermost EndBuild.
  BeginBuild();
  objects_.reserve(objects_.size() + built.objects_.size());
  for (std::unique_ptr<GameObject>& owned : built.objects_) {
    if (!owned) continue;  // a hole left by a deletion
    GameObject* o = owned.get();
    o->world_ = this;
    o->slot_ = static_cast<uint32_t>(objects_.size());
    objects_.push_back(std::move(owned));
    // Indexed there means active and alive: indexed here too.
    if (o->tagSlot_ != SIZE_MAX) {
      o->tagSlot_ = SIZE_MAX;
      IndexTag(*o);
    }
    if (o->activeInHierarchy_) (locked_ ? changedWhileLocked_ : pendingWake_).push_back(o);
  }
  components_.reserve(components_.size() + built.components_.size());
  for (Component* c : built.components_) {
    if (!c) continue;
    c->systems_ = 0;
    c->slot_ = components_.size();
    components_.push_back(c);
    if (c->behaviour_) {
      c->updateSlot_ = behaviours_.size();
      behaviours_.push_back(static_cast<Behaviour*>(c));
    }
    // The usual path of a new component: its systems hear of it now, or after a step under way.
    if (locked_) addedWhileLocked_.push_back(c);
    else TellSystemsAdded(*c);
  }

  built.objects_.clear();
  built.components_.clear();
  built.behaviours_.clear();
  built.objectHoles_ = built.componentHoles_ = built.behaviourHoles_ = 0;
  built.tags_.clear();
  built.pendingWake_.clear();
  built.pendingStart_.clear();
  built.contacts_.clear();
  EndBuild();
  return true;
}

}  // namespace rl
