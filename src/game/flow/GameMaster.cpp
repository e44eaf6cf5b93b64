/*
 * Decides how a level ends. Each frame it counts the objects carrying the enemy tag, compares the
 * count with the health left, and starts a one-second wait for a win or a loss. When the wait is
 * over, a flag set on the FunctionScript makes that panel show the outcome. A wait that has begun
 * is not called off by later changes.
 */
#include "game/flow/GameMaster.h"

#include <fmt/format.h>

#include "game/flow/FunctionScript.h"
#include "game/flow/TagsAndNames.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

namespace {
constexpr float kOutcomeDelaySeconds = 1.0f;
}  // namespace

void GameMaster::Start() {
  world().SetTimeScale(1.0f);
  CountEnemies();
  totalHealthBarLength = 100;
  if (!functionScript)
    Log::Error(
        fmt::format("GameMaster on \"{}\": functionScript is not set; the level can never end", gameObject().path()));
}

void GameMaster::Update() {
  CountEnemies();
  // Damage can overshoot, say from 10 to -15; the stored value goes back to 0, and the panel's
  // label reads this same field.
  if (totalHealthBarLength < 0) totalHealthBarLength = 0;
  Decide();
}

void GameMaster::CountEnemies() {
  const std::vector<GameObject*>& found = world().FindGameObjectsWithTag(tags::kEnemy);
  // Copied, because the search returns a reference to a list this object does not own.
  totalEnemies.assign(found.begin(), found.end());
  totalEnemiesInt = static_cast<int32_t>(totalEnemies.size());
}

// With 3 enemies and 40 health nothing happens; 3 and 0 is a loss, 0 and 40 a win. Once the wait
// for a win has begun, 0 and 0 does not start a loss, so health lost during that second does not
// take the win away.
void GameMaster::Decide() {
  const bool enemiesRemain = totalEnemiesInt > 0;
  const bool healthLeft = totalHealthBarLength > 0;
  if (enemiesRemain && !healthLeft) {
    WaitForGameOver();
  } else if (!enemiesRemain && healthLeft) {
    WaitForLevelComplete();
  } else if (!enemiesRemain && !healthLeft && !levelCompleteWaitStarted_) {
    // The last enemy left in the frame the health ran out: lose, or the level would never end.
    WaitForGameOver();
  }
}

void GameMaster::WaitForGameOver() {
  if (gameOverWaitStarted_) return;
  // Decide comes here in every frame the condition holds, so without this flag each frame would
  // start another timer.
  gameOverWaitStarted_ = true;
  world().StartTimer(this, kOutcomeDelaySeconds, [this] {
    if (FunctionScript* panel = functionScript.get()) panel->isGameOver = true;
  });
}

void GameMaster::WaitForLevelComplete() {
  if (levelCompleteWaitStarted_) return;
  levelCompleteWaitStarted_ = true;
  world().StartTimer(this, kOutcomeDelaySeconds, [this] {
    // The reference is looked up when the timer fires, since the panel may be gone a second later.
    if (FunctionScript* panel = functionScript.get()) panel->isLevelCompleted = true;
  });
}

void GameMaster::Register(TypeRegistry& registry) {
  registry.Add<GameMaster>("GameMaster")
      .Field("totalHealthBarLength", &GameMaster::totalHealthBarLength)
      .Field("totalEnemies", &GameMaster::totalEnemies)
      .Field("functionScript", &GameMaster::functionScript)
      .Field("totalEnemiesInt", &GameMaster::totalEnemiesInt)
      .Validate([](const GameMaster& g, std::vector<FieldProblem>& problems) {
        if (!g.functionScript) problems.push_back({"functionScript", "is not set: no outcome could be declared"});
      });
}

}  // namespace rl
