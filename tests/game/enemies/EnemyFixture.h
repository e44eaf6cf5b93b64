#pragma once
// Shared by the soldier and tank tests: a world with the platform's systems (clips, physics,
// sound) and the game's templates from assets/resources, a player and a GameMaster, soldiers
// built in code with the fields a scene would give, and a record of every template made.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/EnemyAINavMeshAlert1.h"
#include "game/enemies/Patrolling.h"
#include "game/flow/GameMaster.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundSystem.h"
#include "platform/data/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/Prefs.h"
#include "support/Logs.h"

namespace rl::test {

// The game's assets, recording each template instantiation (name, frame, position).
class RecordingSource final : public SceneSource {
 public:
  struct Made {
    std::string name;
    int64_t frame;
    Vec3 position;
  };
  explicit RecordingSource(AssetLibrary& assets) : assets_(assets) {}
  bool HasScene(std::string_view name) const override { return assets_.HasScene(name); }
  std::unique_ptr<ScenePreparation> PrepareScene(std::string_view name) override { return assets_.PrepareScene(name); }
  GameObject* InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) override;
  bool HasTemplate(std::string_view name) override {
    return std::find(withheld.begin(), withheld.end(), name) == withheld.end() && assets_.HasTemplate(name);
  }
  // How many of `name` were made.
  size_t Count(std::string_view name) const;
  std::vector<Made> made;
  std::vector<std::string> withheld;  // templates it says it cannot make (and does not make)

 private:
  AssetLibrary& assets_;
};

// Every type the game's templates use, as the game registers them.
const TypeRegistry& AllTypes();

// The parts of a soldier built by MakeSoldier.
struct SoldierRig {
  GameObject* root = nullptr;
  GameObject* muzzle = nullptr;
  GameObject* flash = nullptr;
  GameObject* firingPoint = nullptr;
  std::vector<GameObject*> waypoints;
  Animation* animation = nullptr;
};

class EnemyTest : public ::testing::Test {
 public:
  EnemyTest();
  ~EnemyTest() override;

  // A soldier of type T at `position` facing +Z with an Animation holding the soldier clips, an
  // AudioSource, a NavMeshAgent, a muzzle with its (hidden) flash, patrol points at
  // `waypoints` and a firing position at `firingPoint`. `setup` sets scene fields before it wakes.
  template <class T>
  SoldierRig MakeSoldier(Vec3 position, std::vector<Vec3> waypoints, Vec3 firingPoint,
                         const std::function<void(T&)>& setup = {});
  // A template instance made now (woken), as a scene would place it.
  GameObject* Place(std::string_view templateName, Vec3 position, Quat rotation = IdentityQuat());

  void Frames(int count, float dt);
  std::vector<std::string> ErrorLines() const;
  int32_t Health() const { return gameMaster->totalHealthBarLength; }
  int32_t Score() const { return prefs.GetInt("Score"); }

  CaptureLogSink log;
  ScopedLogSink sink{&log};
  MemoryPrefs prefs;
  AssetLibrary assets;
  RecordingSource source{assets};
  std::unique_ptr<World> world;
  std::unique_ptr<AnimationSystem> animation;
  std::unique_ptr<PhysicsSystem> physics;
  NullAudioBackend audioBackend;
  std::unique_ptr<SoundSystem> sound;
  GameObject* player = nullptr;
  GameMaster* gameMaster = nullptr;
};

// The soldier clips as short clips on the soldier's "Hips".
std::vector<ClipHandle> SoldierClips();

}  // namespace rl::test
