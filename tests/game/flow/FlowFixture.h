#pragma once
// Shared by the flow tests: a game scene built in code (the same objects and references as the
// game's scene file), scenes by name for reloads, a saved-keys store and a recording of the
// calls the screens make to the ad and play-games managers.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/flow/FunctionScript.h"
#include "game/flow/GameMaster.h"
#include "game/flow/LevelManager.h"
#include "platform/data/Registry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Platform.h"
#include "platform/services/ScreenCalls.h"
#include "platform/ui/Text.h"
#include "support/Logs.h"
#include "support/RecordingScreenCalls.h"
#include "support/SceneSources.h"

namespace rl::test {

// The game scene's parts, found by path in the loaded world.
struct GameScene {
  GameMaster* gameMaster = nullptr;
  FunctionScript* panel = nullptr;
  LevelManager* levels = nullptr;
  Text* label = nullptr;
  GameObject* player = nullptr;
  GameObject* camera = nullptr;
  GameObject* gamePanel = nullptr;
  GameObject* pausePanel = nullptr;
  GameObject* completePanel = nullptr;
  GameObject* failPanel = nullptr;
  GameObject* next = nullptr;
  std::array<GameObject*, 10> groups{};  // Levels/Level1..Level10
  std::array<GameObject*, 10> starts{};  // Levels/Start1..Start10

  static GameScene Find(World& world);
};

inline constexpr int kEnemiesPerLevel = 2;
inline constexpr float kDt = 0.1f;  // ten frames to the second of game time
inline constexpr int kFramesPerSecond = 10;

// Objects, in scene order: "GameMaster"; "Canvas" (tag "ScriptObject", FunctionScript) holding
// GamePanel (HealthLabel, Pause), PausePanel (Resume, Restart, Menu), CompletePanel (Next, Menu),
// FailPanel (Restart, Menu); "ActionCamera"; "Player" (tag "Player"); "Levels" (LevelManager)
// holding ten inactive groups Level1..Level10 with kEnemiesPerLevel objects tagged "Enemy" each,
// and ten inactive start points Start1..Start10.
void BuildGameScene(World& world);

// The UI and flow types, as the game registers them.
const TypeRegistry& FlowTestTypes();

// Platform parts lending `prefs` (and `calls`), which outlive the platform.
PlatformParts LentParts(PrefsStore& prefs, ScreenCalls& calls);
PlatformParts LentStore(PrefsStore& prefs);

class FlowTest : public ::testing::Test {
 protected:
  FlowTest();

  // Writes "LevelDescription" (unless 0 and `writeKey` is false) and loads the game scene now.
  void LoadGame(int32_t level, bool writeKey = true);
  void Frames(int count);
  // Deactivates every enemy in play, as a defeated enemy leaves the count.
  void RemoveEnemies();
  bool Active(const GameObject* o) const { return o && o->activeInHierarchy(); }
  std::vector<std::string> ErrorLines() const;

  MemoryPrefs prefs;
  RecordingScreenCalls calls;
  Platform platform{LentParts(prefs, calls)};
  World& world = platform.world();
  FakeScenes scenes;  // scenes made by functions, so that loads and reloads build them afresh
  CaptureLogSink log;
  ScopedLogSink sink{&log};
  GameScene scene;
};

}  // namespace rl::test
