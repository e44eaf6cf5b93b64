/*
 * Builds a small game scene in code and runs it frame by frame for tests of the mission flow. The
 * FlowTest constructor gives the world its types and its scene source; LoadGame stores the chosen
 * level, has the scene built and looks its parts up, and Frames then steps it. The builder and
 * GameScene::Find share nothing but object names and paths, so a name changed in one must be
 * changed in the other. Until LoadGame has run, the pointers in `scene` are null.
 */
#include "FlowFixture.h"

#include "ads/mediation/MediationTypes.h"
#include "game/combat/CombatTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/tanks/TankTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTypes.h"
#include "platform/weaponkit/WeaponKitTypes.h"
#include "services/playgames/GPGManager.h"

namespace rl::test {

namespace {

GameObject* Child(World& world, const char* name, GameObject* parent, bool active = true) {
  GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
  o->SetActive(active);
  return o;
}

// The click is stored as an object, a component type name and an action name, so `panelObject` has
// to carry a FunctionScript, and a misspelt action still compiles.
GameObject* AddButton(World& world, const char* name, GameObject* parent, GameObject* panelObject, const char* action) {
  GameObject* button = Child(world, name, parent);
  button->AddComponent<Button>()->onClick.push_back({panelObject, "FunctionScript", action});
  return button;
}

}  // namespace

// The registry is filled once, on the first call, and never changed afterwards; every caller
// shares it, and the reference stays valid for the rest of the run.
const TypeRegistry& FlowTestTypes() {
  static const TypeRegistry registry = [] {
    TypeRegistry r;
    RegisterUiTypes(r);
    RegisterFlowTypes(r);
    // The shipped menus carry the ad manager, its cross-promotion icons and test panel.
    RegisterMediationTypes(r);
    // The game scene's player, ground and sight.
    RegisterPhysicsTypes(r);
    RegisterAudioTypes(r);
    RegisterRenderTypes(r);
    RegisterWeaponKitTypes(r);
    // The shipped game scene's levels are made of soldiers and tanks.
    RegisterAnimTypes(r);
    RegisterCombatTypes(r);
    RegisterEnemyTypes(r);
    RegisterTankTypes(r);
    // The shipped main menu holds the play-games manager's object.
    RegisterPlayGamesTypes(r);
    return r;
  }();
  return registry;
}

void BuildGameScene(World& world) {
  GameObject* master = Child(world, "GameMaster", nullptr);
  auto* gameMaster = master->AddComponent<GameMaster>();

  GameObject* canvas = Child(world, "Canvas", nullptr);
  canvas->SetTag("ScriptObject");
  auto* panel = canvas->AddComponent<FunctionScript>();
  GameObject* gamePanel = Child(world, "GamePanel", canvas);
  GameObject* label = Child(world, "HealthLabel", gamePanel);
  label->AddComponent<Text>()->text = "100";
  AddButton(world, "Pause", gamePanel, canvas, "Pause");
  // This panel and the two below it start inactive, so GamePanel is the only one showing when the
  // scene is loaded.
  GameObject* pausePanel = Child(world, "PausePanel", canvas, false);
  AddButton(world, "Resume", pausePanel, canvas, "Resume");
  AddButton(world, "Restart", pausePanel, canvas, "Restart");
  AddButton(world, "Menu", pausePanel, canvas, "Menu");
  GameObject* completePanel = Child(world, "CompletePanel", canvas, false);
  GameObject* next = AddButton(world, "Next", completePanel, canvas, "Next");
  AddButton(world, "Menu", completePanel, canvas, "Menu");
  GameObject* failPanel = Child(world, "FailPanel", canvas, false);
  AddButton(world, "Restart", failPanel, canvas, "Restart");
  AddButton(world, "Menu", failPanel, canvas, "Menu");

  GameObject* camera = Child(world, "ActionCamera", nullptr);
  GameObject* player = Child(world, "Player", nullptr);
  player->SetTag("Player");

  GameObject* levelsObject = Child(world, "Levels", nullptr);
  auto* levels = levelsObject->AddComponent<LevelManager>();
  for (int i = 1; i <= 10; ++i) {
    // Only the group is inactive; its enemies are active in themselves, so activating the group is
    // enough to bring them into play.
    GameObject* group = Child(world, ("Level" + std::to_string(i)).c_str(), levelsObject, false);
    for (int e = 1; e <= kEnemiesPerLevel; ++e)
      Child(world, ("Enemy " + std::to_string(e)).c_str(), group)->SetTag("Enemy");
    levels->Level(i)->push_back(group);
  }
  for (int i = 1; i <= 10; ++i) {
    GameObject* start = Child(world, ("Start" + std::to_string(i)).c_str(), levelsObject, false);
    // Position and turn both grow with the level number, so a test can tell which start point was
    // used: Start3 stands at (30, 0, 5) turned 30 degrees about y.
    start->transform().SetLocalPosition({10.0f * static_cast<float>(i), 0.0f, 5.0f});
    start->transform().SetLocalRotation(EulerDegrees({0.0f, 10.0f * static_cast<float>(i), 0.0f}));
    // The list counts from 0 while levels count from 1: the start point of level n is entry n - 1.
    levels->playerPosition.push_back(start);
  }
  levels->player = player;

  gameMaster->functionScript = panel;
  panel->gamePanel = gamePanel;
  panel->pausePanel = pausePanel;
  panel->completePanel = completePanel;
  panel->failPanel = failPanel;
  // The field takes the label's object, not its Text component, so an object without a Text can be
  // assigned too.
  panel->TimeLabel = label;
  panel->next = next;
  panel->gameMaster = gameMaster;
  panel->actionCamera = camera;
}

GameScene GameScene::Find(World& world) {
  GameScene s;
  // T is deduced from the pointer passed as `out`. A missing object or component leaves that
  // pointer null instead of failing here.
  auto component = [&world]<class T>(const char* path, T*& out) {
    GameObject* o = world.FindPath(path);
    out = o ? o->GetComponent<T>() : nullptr;
  };
  component("GameMaster", s.gameMaster);
  component("Canvas", s.panel);
  component("Levels", s.levels);
  component("Canvas/GamePanel/HealthLabel", s.label);
  s.player = world.FindPath("Player");
  s.camera = world.FindPath("ActionCamera");
  s.gamePanel = world.FindPath("Canvas/GamePanel");
  s.pausePanel = world.FindPath("Canvas/PausePanel");
  s.completePanel = world.FindPath("Canvas/CompletePanel");
  s.failPanel = world.FindPath("Canvas/FailPanel");
  s.next = world.FindPath("Canvas/CompletePanel/Next");
  for (size_t i = 0; i < 10; ++i) {
    // Entry i holds the group of level i + 1. The groups and start points are inactive at load, so
    // this relies on FindPath reaching inactive objects.
    s.groups[i] = world.FindPath("Levels/Level" + std::to_string(i + 1));
    s.starts[i] = world.FindPath("Levels/Start" + std::to_string(i + 1));
  }
  return s;
}

PlatformParts LentParts(PrefsStore& prefs, ScreenCalls& calls) {
  PlatformParts parts = LentStore(prefs);
  parts.screenCalls = PlatformPart<ScreenCalls>::Lent(calls);
  return parts;
}

// Lends only the store; every other part keeps its default. LentParts starts from this and adds
// the screen calls.
PlatformParts LentStore(PrefsStore& prefs) {
  PlatformParts parts;
  parts.store = PlatformPart<PrefsStore>::Lent(prefs);
  return parts;
}

FlowTest::FlowTest() {
  world.SetTypes(&FlowTestTypes());
  world.scenes().SetSceneSource(&scenes);
  // Only the game scene has a builder; the two menu scenes are registered by name alone.
  scenes.Add("MainGameScene", BuildGameScene);
  scenes.Add("MainMenu", nullptr);
  scenes.Add("LevelSelection", nullptr);
}

void FlowTest::LoadGame(int32_t level, bool writeKey) {
  // Skipping the write leaves the store as it is, which lets a test cover a key that was never
  // written.
  if (writeKey) prefs.SetInt("LevelDescription", level);
  // A failed ASSERT returns from LoadGame only, and the calling test goes on with whatever `scene`
  // held before.
  ASSERT_TRUE(world.scenes().LoadSceneNow("MainGameScene"));
  // Each load builds new objects, so the pointers are looked up again; copies a test took before a
  // reload belong to the earlier scene.
  scene = GameScene::Find(world);
  ASSERT_NE(scene.panel, nullptr);
}

void FlowTest::Frames(int count) {
  // At time scale 1, five frames make half a second of game time.
  for (int i = 0; i < count; ++i) world.RunFrame(kDt);
}

void FlowTest::RemoveEnemies() {
  // The whole list is taken before the first enemy is deactivated, so the changes cannot disturb
  // the loop.
  const std::vector<GameObject*> enemies = world.FindGameObjectsWithTag("Enemy");
  for (GameObject* e : enemies) e->SetActive(false);
}

// The qualifier is needed: inside the class, plain ErrorLines would name this member, which takes
// no argument.
std::vector<std::string> FlowTest::ErrorLines() const { return test::ErrorLines(log); }

}  // namespace rl::test
