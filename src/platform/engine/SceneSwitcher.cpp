#include "platform/engine/SceneSwitcher.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

// The world internals a switch needs, each by name, and no others: World befriends this class
// alone, and only this file sees it.
class SceneSwitchAccess {
 public:
  // Inside a frame, a switch or a build's wake-up: hooks are on the stack.
  static bool Busy(const World& w) { return w.busy_ > 0; }
  // A switch counts as busy while it runs, so that a direct load asked for by the hooks it runs
  // waits for the next frame.
  static void Enter(World& w) { ++w.busy_; }
  static void Leave(World& w) { --w.busy_; }
  // The roots a switch unloads: the loaded scene's, the persistent ones left out.
  static std::vector<GameObject*> SceneRoots(const World& w) { return w.SceneRoots(); }
  // Where the objects made from now on begin in the world's list (scene order).
  static size_t ObjectMark(const World& w) { return w.objects_.size(); }
  static std::vector<GameObject*> ObjectsSince(const World& w, size_t mark) {
    std::vector<GameObject*> made;
    for (size_t i = mark; i < w.objects_.size(); ++i)
      if (w.objects_[i]) made.push_back(w.objects_[i].get());
    return made;
  }
  // The objects and their trees go at once (OnDisable, OnDestroy of what woke), and everything
  // dead is deleted, as at the end of a frame.
  static void DestroyNow(World& w, const std::vector<GameObject*>& objects) {
    for (GameObject* o : objects) w.DestroyTree(*o);
    w.DeleteDead();
  }
};

bool SceneSwitcher::LoadSceneNow(std::string_view name) {
  const PlatformBase* platform = world_.platform();
  LogScope lines(platform ? platform->runLog() : nullptr);  // the load's lines are its world's run's
  if (SceneSwitchAccess::Busy(world_)) {
    // Unloading now would delete objects whose hooks are still running.
    if (!Queue(name)) return false;
    Log::Error(
        fmt::format("scene \"{}\" loads at the start of the next frame: LoadSceneNow was called during a frame", name));
    return true;
  }
  return LoadNow(name);
}

bool SceneSwitcher::LoadNow(std::string_view name) {
  if (!source_) {
    Log::Error(fmt::format("scene \"{}\" cannot be loaded: no scenes are available", name));
    return false;
  }
  std::unique_ptr<ScenePreparation> prep = source_->PrepareScene(name);
  if (!prep) return false;
  while (prep->Advance() < 1.0f) {
  }
  return SwitchTo(*prep, std::string(name));
}

void SceneSwitcher::LoadScene(std::string_view name) { Queue(name); }

bool SceneSwitcher::Queue(std::string_view name) {
  if (!source_) {
    Log::Error(fmt::format("scene \"{}\" cannot be loaded: no scenes are available", name));
    return false;
  }
  if (!source_->HasScene(name)) {
    Log::Error(fmt::format("scene \"{}\" cannot be loaded: no such scene", name));
    return false;
  }
  pendingLoad_ = std::string(name);
  hasPendingLoad_ = true;
  return true;
}

std::shared_ptr<const AsyncLoad> SceneSwitcher::LoadSceneAsync(std::string_view name) {
  auto load = std::make_shared<AsyncLoad>();
  load->scene = std::string(name);
  std::unique_ptr<ScenePreparation> prep = source_ ? source_->PrepareScene(name) : nullptr;
  if (!prep) {
    if (!source_) Log::Error(fmt::format("scene \"{}\" cannot be loaded: no scenes are available", name));
    load->failed = true;
    return load;
  }
  if (asyncLoad_) asyncLoad_->failed = true;  // a newer request replaces an unfinished one
  asyncLoad_ = load;
  asyncPrep_ = std::move(prep);
  return load;
}

void SceneSwitcher::ApplyPendingLoad() {
  if (hasPendingLoad_) {
    hasPendingLoad_ = false;
    // A direct load wins over a background one still under way.
    if (asyncLoad_) asyncLoad_->failed = true;
    asyncLoad_.reset();
    asyncPrep_.reset();
    LoadNow(pendingLoad_);
    return;
  }
  if (asyncLoad_) {
    asyncLoad_->progress = std::min(1.0f, asyncPrep_->Advance());
    if (asyncLoad_->progress < 1.0f) return;
    // Taken out first: the new scene's hooks may ask for the next background load.
    std::shared_ptr<AsyncLoad> load = std::move(asyncLoad_);
    std::unique_ptr<ScenePreparation> prep = std::move(asyncPrep_);
    if (SwitchTo(*prep, load->scene)) load->isDone = true;
    else load->failed = true;
  }
}

bool SceneSwitcher::SwitchTo(ScenePreparation& prep, const std::string& name) {
  // The new scene is built first and sleeps until the old one is gone, so that a scene that
  // fails to build leaves the current one as it was (and none of its own objects behind).
  SceneSwitchAccess::Enter(world_);
  std::vector<GameObject*> old = SceneSwitchAccess::SceneRoots(world_);
  const size_t firstNew = SceneSwitchAccess::ObjectMark(world_);
  world_.BeginBuild();
  const bool built = prep.Build(world_);
  SceneSwitchAccess::DestroyNow(world_, built ? old : SceneSwitchAccess::ObjectsSince(world_, firstNew));
  world_.EndBuild();
  SceneSwitchAccess::Leave(world_);
  if (!built) return false;
  sceneName_ = name;
  if (sceneLoaded_) sceneLoaded_(sceneName_);
  return true;
}

}  // namespace rl
