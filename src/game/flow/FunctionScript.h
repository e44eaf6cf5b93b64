#pragma once
// The in-game panel: the health label, the four display states (playing, paused, level
// complete, game over), freezing and muting, the cleared-level key, and the panel's buttons.
// The display state is chosen anew every frame: game over, then level complete, then paused,
// then playing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class GameMaster;

class FunctionScript final : public Behaviour {
 public:
  bool isPause = false;           // the player has paused (button or back key)
  Ref<GameObject> gamePanel;      // the playing display
  Ref<GameObject> pausePanel;     // the pause screen
  Ref<GameObject> completePanel;  // the level-complete screen
  Ref<GameObject> failPanel;      // the game-over screen
  bool isGameOver = false;        // set by the mission state one second after the loss
  bool isLevelCompleted = false;  // set by the mission state one second after the win
  Ref<GameObject> TimeLabel;      // carries the Text that shows the health
  Ref<GameObject> next;           // the next-level button, hidden on level 10
  int32_t abAds = 1;              // 1 until the end-of-level calls have run, then 2
  Ref<GameMaster> gameMaster;     // source of the health value
  Ref<GameObject> actionCamera;   // active only while playing

  void Awake() override;
  void Start() override;
  void Update() override;

  // Button actions.
  void Pause();
  void Resume();
  void Restart();
  void Menu();
  void Next();
  void Yes();

  // The references the scene must set and has not, by field name; the steps that need one skip it.
  std::vector<const char*> UnsetReferences() const;

  static void Register(TypeRegistry& registry);

 private:
  void ShowHealth();
  void PauseFromBackKey();
  void ShowGameOver();
  void ShowLevelComplete();
  void ShowPaused();
  void ShowPlaying();
  void Freeze();
  void StopClock();
  // Asks for a scene load (this scene again, or another).
  void Leave(std::string_view scene);
  // Runs the once-per-load end-of-level step when it has not run yet.
  template <class Step>
  void RunEndOfLevelStepOnce(Step step);

  // Set once a scene load has been asked for: the frozen screens no longer stop the clock, so
  // that the next scene opens running, as Restart, Menu and Next set it.
  bool leaving_ = false;
};

}  // namespace rl
