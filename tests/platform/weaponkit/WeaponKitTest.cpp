/*
 * Fires a rifle at box colliders in a small world and checks the outcome through recording
 * doubles: which receivers ran, in what order, and which sounds and templates followed. KitWorld
 * holds the world, physics, sound and a template source that makes empty named objects; its rifle
 * shoots along +Z at targets placed in front of it. Frames run only when a test calls RunFrame, so
 * fire intervals, reloads and the per-frame Dead calls can be counted in frames. The last tests
 * use the same world for the sight overlay and the walking player.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/SoundSystem.h"
#include "platform/data/Registry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/weaponkit/DamageManager.h"
#include "platform/weaponkit/PlayerController.h"
#include "platform/weaponkit/Rifle.h"
#include "platform/weaponkit/SightOverlay.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

// Templates made by name as empty objects, each one remembered.
class NamedObjects final : public SceneSource {
 public:
  bool HasScene(std::string_view) const override { return false; }
  std::unique_ptr<ScenePreparation> PrepareScene(std::string_view) override { return nullptr; }
  GameObject* InstantiateTemplate(World& world, std::string_view name, Vec3 position, Quat) override {
    GameObject* o = world.CreateObject(std::string(name));
    o->transform().SetPosition(position);
    made.push_back(std::string(name));
    return o;
  }
  std::vector<std::string> made;
};

// Records the order of the game's rule against the kit's handling.
class RecordingReceiver : public HitReceiver {
 public:
  void OnHit(const RaycastHit& hit, const Shot& bullet) override {
    order.push_back("rule:" + hit.gameObject->name() + ":" + std::to_string(bullet.damage));
    // Sampled inside the callback, so 0 means the kit had not yet played its hit sound when the
    // rule ran.
    soundsAtRule = SoundSystem::Of(world())->playCount("HitSound");
  }
  std::vector<std::string> order;
  // Starts at 99 so that a receiver which is never called cannot pass a check for 0.
  size_t soundsAtRule = 99;
};

class CountingDamage : public DamageManager {
 public:
  // Notes the suffix, then runs the real Dead, so the base class's own effects still take place.
  void Dead(int32_t suffix) override {
    suffixes.push_back(suffix);
    DamageManager::Dead(suffix);
  }
  std::vector<int32_t> suffixes;
};

// The order of the members matters: physics and sound are built from the world, and sound also
// from the backend and the volume, so those are declared first and destroyed after their users.
struct KitWorld : ::testing::Test {
  World world;
  PhysicsSystem physics{world};
  NullAudioBackend backend;
  GlobalVolume volume;
  SoundSystem sound{world, std::string(RIDGELINE_ASSETS) + "/resources", backend, volume};
  NamedObjects templates;
  GameObject* view = nullptr;
  Rifle* rifle = nullptr;

  void SetUp() override {
    world.scenes().SetSceneSource(&templates);
    view = world.CreateObject("View");
    rifle = view->AddComponent<Rifle>();
  }
  GameObject* Target(const std::string& name, Vec3 at, int layer = 0) {
    GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    o->SetLayer(layer);
    // A unit cube around the object's position: a target at z = 5 has its near face at 4.5, which
    // is where the hit effect is expected.
    o->AddComponent<BoxCollider>()->size = {1, 1, 1};
    // Tests shoot without running a frame first, so the new position is given to physics here.
    physics.SyncTransforms();
    return o;
  }
  int Layer(const char* n) { return *physics.layers().Find(n); }
};

TEST_F(KitWorld, AShotGoesToTheFirstColliderStruckThenTheKitsHandling) {
  // Near's cube spans z 4.5 to 5.5 and Far's 8.5 to 9.5 on the same line, so a shot aimed at Far's
  // centre must still strike Near.
  GameObject* near = Target("Near", {0, 0, 5}, Layer("EnemyHitBox"));
  GameObject* far = Target("Far", {0, 0, 9});
  auto* a = near->AddComponent<RecordingReceiver>();
  auto* b = near->AddComponent<RecordingReceiver>();
  auto* behind = far->AddComponent<RecordingReceiver>();
  ASSERT_TRUE(rifle->ShootAt({0, 0, 9}));
  EXPECT_EQ(a->order, std::vector<std::string>{"rule:Near:25"});
  EXPECT_EQ(b->order, std::vector<std::string>{"rule:Near:25"});
  EXPECT_TRUE(behind->order.empty());
  EXPECT_EQ(a->soundsAtRule, 0u);              // the rule runs before the kit's hit sound
  EXPECT_EQ(sound.playCount("HitSound"), 2u);  // one per receiver
  EXPECT_EQ(sound.playCount("FireSound"), 1u);
  EXPECT_EQ(templates.made, (std::vector<std::string>{"HitBurst", "HitBurst"}));
  EXPECT_NEAR(world.Find("HitBurst")->transform().position().z, 4.5f, 1e-3f);
  EXPECT_EQ(rifle->shotsFired, 1);
  // Both receivers were called, yet this counts the shot that hit, not the callbacks.
  EXPECT_EQ(rifle->hitsLanded, 1);
  EXPECT_EQ(rifle->ammo, 29);
}

TEST_F(KitWorld, ShotsSkipLayersOutsideTheirMaskAndStopAtTheirRange) {
  // Self stands on the line to the wall, but on the Player layer, which the rifle's mask leaves
  // out, so the shot passes through it.
  GameObject* self = Target("Self", {0, 0, 1}, Layer("Player"));
  auto* own = self->AddComponent<RecordingReceiver>();
  GameObject* wall = Target("Wall", {0, 0, 20});
  auto* wallReceiver = wall->AddComponent<RecordingReceiver>();
  // The wall's near face is at z = 19.5, beyond a range of 10 and within a range of 50.
  rifle->range = 10.0f;
  rifle->ShootAt({0, 0, 20});
  EXPECT_TRUE(own->order.empty());
  EXPECT_TRUE(wallReceiver->order.empty());
  rifle->range = 50.0f;
  rifle->ShootAt({0, 0, 20});
  EXPECT_EQ(wallReceiver->order.size(), 1u);
  EXPECT_TRUE(own->order.empty());
}

TEST_F(KitWorld, HeldTriggerFiresAtTheIntervalAndReloads) {
  rifle->magazineSize = 3;
  rifle->ammo = 3;
  rifle->fireInterval = 0.1f;
  rifle->reloadTime = 0.5f;
  world.input().PressKey(KeyCode::Mouse0);
  for (int i = 0; i < 10; ++i) world.RunFrame(0.05f);  // 0.5 s: shots at 0, 0.1, 0.2, then empty
  EXPECT_EQ(rifle->shotsFired, 3);
  EXPECT_EQ(rifle->ammo, 0);
  EXPECT_TRUE(rifle->isReloading);  // the empty trigger started a reload
  EXPECT_EQ(sound.playCount("ReloadSound"), 1u);
  // Twelve frames are 0.6 s, longer than the 0.5 s reload, so the trigger, still held, fires again
  // without a new press.
  for (int i = 0; i < 12; ++i) world.RunFrame(0.05f);
  EXPECT_GT(rifle->shotsFired, 3);
  world.input().ReleaseKey(KeyCode::Mouse0);
  int fired = rifle->shotsFired;
  for (int i = 0; i < 10; ++i) world.RunFrame(0.05f);
  EXPECT_EQ(rifle->shotsFired, fired);
  // R reloads a part-empty magazine; a frozen game fires nothing.
  world.input().PressKey(KeyCode::R);
  world.RunFrame(0.05f);
  world.input().ReleaseKey(KeyCode::R);
  EXPECT_TRUE(rifle->isReloading);
  for (int i = 0; i < 12; ++i) world.RunFrame(0.05f);
  EXPECT_EQ(rifle->ammo, 3);
  // A click shorter than a frame (down and up before it) fires one shot; one the UI took, none.
  fired = rifle->shotsFired;  // a full magazine again
  world.input().PressKey(KeyCode::Mouse0);
  world.input().ReleaseKey(KeyCode::Mouse0);
  world.RunFrame(0.05f);
  EXPECT_EQ(rifle->shotsFired, fired + 1);
  // Four frames are 0.2 s, past the 0.1 s fire interval, so the next click can only fail because
  // it was taken, not because it came too soon.
  for (int i = 0; i < 4; ++i) world.RunFrame(0.05f);
  world.input().PressKey(KeyCode::Mouse0);
  world.input().TakeKey(KeyCode::Mouse0);
  world.input().ReleaseKey(KeyCode::Mouse0);
  world.RunFrame(0.05f);
  EXPECT_EQ(rifle->shotsFired, fired + 1);
  world.SetTimeScale(0.0f);
  // At time scale 0 the shot is refused before it costs a round: ammo stays at the 2 that the
  // short click left.
  EXPECT_FALSE(rifle->ShootAt({0, 0, 5}));
  EXPECT_EQ(rifle->ammo, 2);
}

TEST_F(KitWorld, DamageManagerCallsDeadAtTheKillingHitAndEveryFrameAfter) {
  GameObject* soldier = Target("Soldier", {0, 0, 5}, Layer("EnemyHitBox"));
  auto* damage = soldier->AddComponent<CountingDamage>();
  // Two hits of 25 bring 50 to 25 and then to 0, and reaching 0 is already death.
  damage->hp = 50;
  damage->deadbody = {"BodyA", "BodyB", "BodyC"};
  rifle->damage = 25;
  rifle->deadBodyIndex = 2;
  rifle->ShootAt({0, 0, 5});
  EXPECT_EQ(damage->hp, 25);
  EXPECT_TRUE(damage->suffixes.empty());
  rifle->ShootAt({0, 0, 5});  // the killing hit, with its index
  EXPECT_EQ(damage->suffixes, std::vector<int32_t>{2});
  EXPECT_TRUE(damage->dead);
  // Thirty frames add one Dead call each to the one made by the killing hit, which gives 31.
  for (int i = 0; i < 30; ++i) world.RunFrame(0.02f);
  ASSERT_EQ(damage->suffixes.size(), 31u);  // and once each frame after
  for (int32_t s : damage->suffixes) EXPECT_TRUE(s >= 0 && s <= 2) << s;
  rifle->ShootAt({0, 0, 5});  // no second killing call: hp was already 0 or less
  EXPECT_EQ(damage->suffixes.size(), 31u);
}

TEST_F(KitWorld, DamageManagerEdges) {
  struct Row {
    int32_t hp;
    std::vector<std::string> deadbody;
    int32_t index;                // the shot's dead-body index
    size_t deadCallsAtHit;        // Dead calls made by the hit itself
    size_t deadCallsAfterAFrame;  // and after one frame
    int32_t deathCount;           // valid Dead calls after that frame
  };
  // Each shot does 25 damage, so an hp of 10 falls to -15 and dies, while an hp of 30 is left with
  // 5 and lives.
  for (const Row& r : std::vector<Row>{
           {10, {}, 0, 1, 1, 0},      // empty list: the hit's own call indexes nothing, frames never call
           {10, {"A"}, -1, 0, 1, 1},  // no index: the death waits for the next frame
           {10, {"A"}, 5, 1, 2, 1},   // an index past the list counts nothing
           {30, {"A"}, 0, 0, 0, 0},   // not killed
       }) {
    World w;
    PhysicsSystem p(w);
    GameObject* o = w.CreateObject("T");
    o->transform().SetPosition({0, 0, 3});
    o->AddComponent<BoxCollider>();
    auto* d = o->AddComponent<CountingDamage>();
    d->hitEffect = "";
    d->hp = r.hp;
    d->deadbody = r.deadbody;
    GameObject* v = w.CreateObject("V");
    auto* gun = v->AddComponent<Rifle>();
    gun->damage = 25;
    gun->deadBodyIndex = r.index;
    p.SyncTransforms();
    gun->ShootAt({0, 0, 3});
    EXPECT_EQ(d->suffixes.size(), r.deadCallsAtHit) << r.hp << " " << r.index;
    w.RunFrame(0.02f);
    EXPECT_EQ(d->suffixes.size(), r.deadCallsAfterAFrame) << r.hp << " " << r.index;
    EXPECT_EQ(d->deathCount, r.deathCount) << r.hp << " " << r.index;
  }
}

// A stand-in for the in-game panel, registered under its own name.
class Panel : public Component {
 public:
  bool isPause = false, isGameOver = false, isLevelCompleted = false;
};

TEST_F(KitWorld, TheSightShowsExactlyWhileThePanelsThreeFlagsAreClear) {
  TypeRegistry types;
  world.SetTypes(&types);
  types.Add<Panel>("KitTestPanel")
      .Field("isPause", &Panel::isPause)
      .Field("isGameOver", &Panel::isGameOver)
      .Field("isLevelCompleted", &Panel::isLevelCompleted);
  GameObject* canvas = world.CreateObject("Canvas");
  canvas->SetTag("ScriptObject");
  auto* panel = canvas->AddComponent<Panel>();
  GameObject* overlay = world.CreateObject("Overlay");
  GameObject* sight = world.CreateObject("Sight", &overlay->transform());
  auto* s = overlay->AddComponent<SightOverlay>();
  s->panelComponent = "KitTestPanel";
  // Counts through the eight combinations: bit 0 is the pause, bit 1 the game over and bit 2 the
  // completed level, so only 0 has every flag clear.
  for (int bits = 0; bits < 8; ++bits) {
    panel->isPause = bits & 1;
    panel->isGameOver = bits & 2;
    panel->isLevelCompleted = bits & 4;
    world.RunFrame(0.02f);
    EXPECT_EQ(sight->activeSelf(), bits == 0) << bits;
  }
  canvas->SetActive(false);  // no panel to read: the sight shows
  world.RunFrame(0.02f);
  EXPECT_TRUE(sight->activeSelf());
}

TEST_F(KitWorld, ThePlayerWalksByTheAxesAlongItsViewAndStopsAtWalls) {
  GameObject* ground = world.CreateObject("Ground");
  // Half of the height of 1 lies above the centre at -0.5, so the walking surface is at y = 0.
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
  GameObject* wall = world.CreateObject("Wall");
  wall->transform().SetPosition({0, 1, 4});
  wall->AddComponent<BoxCollider>()->size = {20, 4, 0.2f};
  GameObject* player = world.CreateObject("Player");
  player->SetLayer(Layer("Player"));
  player->transform().SetPosition({0, 1, 0});
  player->AddComponent<CharacterController>();
  auto* walk = player->AddComponent<PlayerController>();
  GameObject* camera = world.CreateObject("Camera", &player->transform());
  walk->view = camera;
  physics.SyncTransforms();
  for (int i = 0; i < 100; ++i) {
    world.input().SetAxis("Vertical", 1.0f);
    world.RunFrame(0.02f);
  }
  Vec3 p = player->transform().position();
  // The wall's near face is at 3.9, its centre at 4 less half its depth of 0.2; the player's
  // centre stays 0.4 short of that, at about 3.5.
  EXPECT_LE(p.z, 4.0f - 0.1f - 0.4f + 1e-3f);  // 8 units of walking, stopped at the wall
  EXPECT_GT(p.z, 3.3f);
  EXPECT_NEAR(p.y, 0.9f, 0.05f);  // on the ground
  // The view turned 90° to the right: "Vertical" now walks along +X.
  camera->transform().SetLocalRotation(EulerDegrees({0, 90, 0}));
  // Fifty frames are 1 s, half the time in which the first walk covers its 8 units, so x should
  // end near 4.
  for (int i = 0; i < 50; ++i) {
    world.input().SetAxis("Vertical", 1.0f);
    world.RunFrame(0.02f);
  }
  EXPECT_NEAR(player->transform().position().x, 4.0f, 0.05f);
}

}  // namespace
}  // namespace rl
