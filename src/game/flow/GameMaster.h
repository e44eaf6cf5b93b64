#pragma once
// The mission state: counts the enemies in play, keeps the player's health from going below 0,
// and decides how the level ends. Each outcome reaches the in-game panel one second of game time
// after the deciding frame, by setting the panel's isGameOver or isLevelCompleted.

#include <cstdint>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class FunctionScript;

class GameMaster final : public Behaviour {
 public:
  int32_t totalHealthBarLength = 100;         // player's health; hits subtract, may dip below 0 for a frame
  std::vector<Ref<GameObject>> totalEnemies;  // active objects tagged "Enemy" at the latest count
  Ref<FunctionScript> functionScript;         // the in-game panel that receives the outcome
  int32_t totalEnemiesInt = 0;                // size of the latest count

  void Start() override;
  void Update() override;

  // Each wait starts at most once per load of the scene.
  void WaitForGameOver();
  void WaitForLevelComplete();
  bool gameOverWaitStarted() const { return gameOverWaitStarted_; }
  bool levelCompleteWaitStarted() const { return levelCompleteWaitStarted_; }

  static void Register(TypeRegistry& registry);

 private:
  void CountEnemies();
  void Decide();

  bool gameOverWaitStarted_ = false;
  bool levelCompleteWaitStarted_ = false;
};

}  // namespace rl
