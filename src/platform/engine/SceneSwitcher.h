#pragma once
// The scene switcher of a world (World::scenes()): where scenes come from, which one is loaded,
// and the loads: at once, at the start of the next frame, or prepared in the background over
// several frames. A switch builds the new scene before the old one goes, so that a scene that
// fails to build leaves the current one as it was, and none of its own objects behind.
// Objects the game made persistent (World::DontDestroyOnLoad) survive every switch.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Scene.h"

namespace rl {

class World;

class SceneSwitcher {
 public:
  explicit SceneSwitcher(World& world) : world_(world) {}
  SceneSwitcher(const SceneSwitcher&) = delete;
  SceneSwitcher& operator=(const SceneSwitcher&) = delete;

  // Scenes and templates (World::Instantiate) come from `source` (not owned).
  void SetSceneSource(SceneSource* source) { source_ = source; }
  SceneSource* sceneSource() const { return source_; }

  // Loads at once (outside the frame loop: the runner's and the game's first scene). Called
  // from inside a frame, a scene switch or a build's wake-up, it logs an error and acts as
  // LoadScene, since unloading there would delete objects whose hooks are running.
  bool LoadSceneNow(std::string_view name);
  // Takes effect at the start of the next frame; the current frame runs to its end. It wins
  // over a background load under way, which then reports failed.
  void LoadScene(std::string_view name);
  void ReloadScene() { LoadScene(sceneName_); }
  // Prepares the scene over the coming frames (one share of the work at the start of each) and
  // switches to it when ready. A newer request replaces an unfinished one, which reports failed.
  std::shared_ptr<const AsyncLoad> LoadSceneAsync(std::string_view name);

  // The loaded scene; empty until the first switch.
  const std::string& sceneName() const { return sceneName_; }
  // Called with the scene's name after each switch, once the new scene is awake.
  void SetSceneLoadedListener(std::function<void(const std::string&)> fn) { sceneLoaded_ = std::move(fn); }

 private:
  friend class World;

  // Frame phase 1: the load asked for during the previous frame, or the background load's share
  // of work for this frame (and its switch, once it is ready).
  void ApplyPendingLoad();
  bool LoadNow(std::string_view name);
  // Asks for the scene at the start of the next frame; false, with one error line, for a scene
  // the source does not have (an earlier request then stands).
  bool Queue(std::string_view name);
  bool SwitchTo(ScenePreparation& prep, const std::string& name);

  World& world_;
  SceneSource* source_ = nullptr;
  std::string sceneName_;
  std::string pendingLoad_;
  bool hasPendingLoad_ = false;
  std::shared_ptr<AsyncLoad> asyncLoad_;         // the background load under way, if any
  std::unique_ptr<ScenePreparation> asyncPrep_;  // and its preparation
  std::function<void(const std::string&)> sceneLoaded_;
};

}  // namespace rl
