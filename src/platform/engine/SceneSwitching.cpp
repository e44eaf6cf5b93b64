// The world's scene switching: loads now and at the start of the next frame, background loads
// prepared over frames, and the switch itself, which builds the new scene before the old one
// goes so that a scene that fails to build leaves the current one as it was.

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

// --- Scenes ----------------------------------------------------------------------------------

bool World::LoadSceneNow(std::string_view name) {
  if (busy_ > 0) {
    // Unloading now would delete objects whose hooks are still running.
    Log::Error(fmt::format("scene \"{}\" loads at the start of the next frame: LoadSceneNow was called during a frame",
                           name));
    LoadScene(name);
    return hasPendingLoad_;
  }
  return LoadNow(name);
}

bool World::LoadNow(std::string_view name) {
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

void World::LoadScene(std::string_view name) {
  if (source_ && !source_->HasScene(name)) {
    Log::Error(fmt::format("scene \"{}\" cannot be loaded: no such scene", name));
    return;
  }
  pendingLoad_ = std::string(name);
  hasPendingLoad_ = true;
}

std::shared_ptr<const AsyncLoad> World::LoadSceneAsync(std::string_view name) {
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

void World::ApplyPendingLoad() {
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
    std::shared_ptr<AsyncLoad> load = std::move(asyncLoad_);
    std::unique_ptr<ScenePreparation> prep = std::move(asyncPrep_);
    if (SwitchTo(*prep, load->scene)) load->isDone = true;
    else load->failed = true;
  }
}

bool World::SwitchTo(ScenePreparation& prep, const std::string& name) {
  // The new scene is built first and sleeps until the old one is gone, so that a scene that
  // fails to build leaves the current one as it was (and none of its own objects behind).
  ++busy_;
  std::vector<GameObject*> old;
  for (GameObject* root : Roots())
    if (!root->persistent_) old.push_back(root);
  const size_t firstNew = objects_.size();
  BeginBuild();
  const bool built = prep.Build(*this);
  std::vector<GameObject*> doomed;
  if (built) {
    doomed = std::move(old);
  } else {
    for (size_t i = firstNew; i < objects_.size(); ++i)
      if (objects_[i]) doomed.push_back(objects_[i].get());
  }
  for (GameObject* o : doomed) DestroyTree(*o);
  DeleteDead();
  EndBuild();
  --busy_;
  if (!built) return false;
  sceneName_ = name;
  if (sceneLoaded_) sceneLoaded_(sceneName_);
  return true;
}

}  // namespace rl
