/*
 * Builds the world the enemy tests run in and the soldiers they act on. The constructor joins a
 * recording template source, in-memory prefs and the animation, physics and sound systems to one
 * world, then adds a player and a GameMaster. Place asks that world for a template, and the
 * request reaches the recording source, which refuses withheld names and notes the others before
 * passing them to the asset library. MakeSoldier instead assembles a soldier object by object.
 * Tests then advance time with Frames and read what went wrong through ErrorLines.
 */
#include "EnemyFixture.h"

#include <fmt/format.h>

#include "app/GameTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/services/Platform.h"
#include "support/SourcePaths.h"

namespace rl::test {

GameObject* RecordingSource::InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat rotation) {
  if (std::find(withheld.begin(), withheld.end(), name) != withheld.end()) {
    Log::Error(fmt::format("template \"{}\" withheld", name));
    return nullptr;
  }
  // Noted before the library is called, so a record means the template was asked for, even if the
  // library then returns null.
  made.push_back({std::string(name), world.time().frameCount, position});
  return assets_.InstantiateTemplate(world, name, position, rotation);
}

size_t RecordingSource::Count(std::string_view name) const {
  size_t n = 0;
  for (const Made& m : made) n += m.name == name;
  return n;
}

const TypeRegistry& AllTypes() {
  // Built once and kept for the whole process, because each test's world and asset library are
  // handed this same registry.
  static const TypeRegistry registry = [] {
    TypeRegistry r;
    RegisterGameTypes(r);
    return r;
  }();
  return registry;
}

std::vector<ClipHandle> SoldierClips() {
  std::vector<ClipHandle> clips;
  for (const char* name :
       {"@-walk_03", "@-run_03", "@-firing_01_standing", "@-reload_rifle", "@-death_03", "@-walk_02", "@-death_01"}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1.0f;
    // Death clips hold their last pose, so a body stays down; the others repeat.
    clip->wrap = std::string_view(name).starts_with("@-death") ? WrapMode::ClampForever : WrapMode::Loop;
    // The track's name must match the "Hips" child that MakeSoldier creates.
    clip->tracks.push_back({"Hips", {{0.0f, IdentityQuat()}, {1.0f, AngleAxis(30.0f, kRight)}}, {}});
    clips.push_back(std::move(clip));
  }
  return clips;
}

EnemyTest::EnemyTest() : assets(std::filesystem::path(RIDGELINE_ASSETS), AllTypes()) {
  world = std::make_unique<World>();
  world->scenes().SetSceneSource(&source);
  world->SetTypes(&AllTypes());
  PlatformParts parts;
  // Lent, not given: the fixture keeps the prefs, so Score() can read what the game wrote.
  parts.store = PlatformPart<PrefsStore>::Lent(prefs);
  Platform::Attach(*world, std::move(parts));
  animation = std::make_unique<AnimationSystem>(*world);
  physics = std::make_unique<PhysicsSystem>(*world);
  // Needs the platform attached above, since it takes its volume from there.
  sound = std::make_unique<SoundSystem>(*world, std::filesystem::path(RIDGELINE_ASSETS) / "resources", audioBackend,
                                        Platform::Of(*world).volume());

  world->BeginBuild();
  player = world->CreateObject("Player");
  player->SetTag("Player");
  player->SetLayer(1);
  player->transform().SetPosition({0.0f, 0.0f, 0.0f});
  auto* capsule = player->AddComponent<CharacterController>();
  // The capsule's middle is 0.9 above the player's position, which itself stays at y = 0.
  capsule->center = {0.0f, 0.9f, 0.0f};
  GameObject* master = world->CreateObject("GameMaster");
  gameMaster = master->AddComponent<GameMaster>();
  world->EndBuild();
}

EnemyTest::~EnemyTest() {
  // Systems first: the world's teardown must not reach them (they also let go of their parts).
  sound.reset();
  physics.reset();
  animation.reset();
  // The template source, prefs and log sink are members, destroyed only after this body, so they
  // still exist while the world is torn down.
  world.reset();
}

template <class T>
SoldierRig EnemyTest::MakeSoldier(Vec3 position, std::vector<Vec3> waypoints, Vec3 firingPoint,
                                  const std::function<void(T&)>& setup) {
  SoldierRig rig;
  world->BeginBuild();
  for (size_t i = 0; i < waypoints.size(); ++i) {
    GameObject* w = world->CreateObject(fmt::format("Point{}", i));
    w->transform().SetPosition(waypoints[i]);
    rig.waypoints.push_back(w);
  }
  rig.firingPoint = world->CreateObject("FiringPoint");
  rig.firingPoint->transform().SetPosition(firingPoint);
  rig.root = world->CreateObject("Soldier");
  rig.root->SetTag("Enemy");
  rig.root->transform().SetPosition(position);
  GameObject* hips = world->CreateObject("Hips", &rig.root->transform());
  hips->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  rig.muzzle = world->CreateObject("Muzzle", &rig.root->transform());
  rig.muzzle->transform().SetLocalPosition({0.0f, 1.4f, 0.5f});
  rig.flash = world->CreateObject("Flash", &rig.muzzle->transform());
  rig.flash->SetActive(false);
  rig.animation = rig.root->AddComponent<Animation>();
  rig.animation->clips = SoldierClips();
  rig.root->AddComponent<AudioSource>();
  rig.root->AddComponent<NavMeshAgent>();
  T* soldier = rig.root->AddComponent<T>();
  for (GameObject* w : rig.waypoints) soldier->waypoints.push_back(w);
  // For Patrolling this branch is not compiled, so that type need not have these fields.
  if constexpr (!std::is_same_v<T, Patrolling>) {
    soldier->FiringPositionWayPoint.push_back(rig.firingPoint);
    soldier->bulletPoint = rig.muzzle;
    soldier->muzzleFlash = rig.flash;
  }
  // Runs after the default fields are filled, so it can replace them, and before EndBuild wakes
  // the soldier.
  if (setup) setup(*soldier);
  world->EndBuild();
  return rig;
}

// The template's body is in this file, so each soldier type the tests use needs its own
// instantiation here or it will not link.
template SoldierRig EnemyTest::MakeSoldier<EnemyAINavMesh>(Vec3, std::vector<Vec3>, Vec3,
                                                           const std::function<void(EnemyAINavMesh&)>&);
template SoldierRig EnemyTest::MakeSoldier<EnemyAINavMeshAlert1>(Vec3, std::vector<Vec3>, Vec3,
                                                                 const std::function<void(EnemyAINavMeshAlert1&)>&);
template SoldierRig EnemyTest::MakeSoldier<Patrolling>(Vec3, std::vector<Vec3>, Vec3,
                                                       const std::function<void(Patrolling&)>&);

GameObject* EnemyTest::Place(std::string_view templateName, Vec3 position, Quat rotation) {
  return world->Instantiate(templateName, position, rotation);
}

void EnemyTest::Frames(int count, float dt) {
  for (int i = 0; i < count; ++i) world->RunFrame(dt);
}

std::vector<std::string> EnemyTest::ErrorLines() const {
  std::vector<std::string> out = test::ErrorLines(log);
  // Matches the start of the line only; an error that mentions the GameMaster further on is still
  // returned.
  std::erase_if(out, [](const std::string& line) { return line.starts_with("GameMaster on"); });
  return out;
}

}  // namespace rl::test
