// The physics of a busy level: 100 soldiers of 20 bone colliders each, their bones turned every
// frame as animation does, and 500 live bullets accelerating at 2000 units/s² among them toward
// the walls. One frame is the physics step (phase 4) plus the transform sync after the animation
// phase. Ray casts: 1,000 shots into the same scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace rl {
namespace {

constexpr int kSoldiers = 100;
constexpr int kBullets = 500;
constexpr float kDt = 1.0f / 60.0f;

struct Arena;

// A soldier's bullet as the game has it: accelerates every frame; a new shot takes its place when
// it strikes something or has flown 40 frames.
class Shot : public Behaviour {
 public:
  Arena* arena = nullptr;
  size_t index = 0;
  void Update() override;
  void OnCollisionEnter(const Collision&) override;
};

// Turns every bone a little each frame, as the animation phase does.
class Poser : public Behaviour {
 public:
  Arena* arena = nullptr;
  void Update() override;
};

struct Arena {
  World world;
  PhysicsSystem physics{world};
  std::vector<Transform*> bones;
  std::vector<Rigidbody*> bullets;
  std::vector<Vec3> starts, directions;
  std::vector<int> ages;
  GameObject* level = nullptr;  // the soldiers' common parent, as the game's level groups are
  uint32_t seed = 12345;
  int frame = 0;
  int64_t strikes = 0;

  float Next() {  // 0..1
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  }

  GameObject* Bone(const char* name, GameObject* parent, Vec3 at, int layer) {
    GameObject* o = world.CreateObject(name, &parent->transform());
    o->transform().SetLocalPosition(at);
    o->SetLayer(layer);
    bones.push_back(&o->transform());
    return o;
  }
  void Capsule(GameObject* o, float r, float h) {
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = r;
    c->height = h;
    c->center = {0, -h * 0.5f, 0};
  }

  // A biped: 20 colliders from the pelvis (3 levels below the root) to the hands (9 below).
  void Soldier(Vec3 at, int layer) {
    GameObject* root = world.CreateObject("Soldier", level ? &level->transform() : nullptr);
    root->transform().SetPosition(at);
    auto* body = root->AddComponent<Rigidbody>();
    body->isKinematic = true;
    GameObject* a = world.CreateObject("Armature", &root->transform());
    GameObject* b = world.CreateObject("Hips", &a->transform());
    b->transform().SetLocalPosition({0, 1.0f, 0});
    GameObject* pelvis = Bone("Pelvis", b, {0, 0, 0}, layer);
    pelvis->AddComponent<BoxCollider>()->size = {0.35f, 0.2f, 0.2f};
    GameObject* spine = Bone("Spine", pelvis, {0, 0.2f, 0}, layer);
    spine->AddComponent<BoxCollider>()->size = {0.32f, 0.25f, 0.18f};
    GameObject* chest = Bone("Chest", spine, {0, 0.25f, 0}, layer);
    chest->AddComponent<BoxCollider>()->size = {0.4f, 0.3f, 0.22f};
    GameObject* head = Bone("Head", chest, {0, 0.35f, 0}, layer);
    head->AddComponent<SphereCollider>()->radius = 0.12f;
    for (float side : {-1.0f, 1.0f}) {
      GameObject* shoulder = Bone("Shoulder", chest, {side * 0.15f, 0.22f, 0}, layer);
      shoulder->AddComponent<SphereCollider>()->radius = 0.06f;
      GameObject* upper = Bone("UpperArm", shoulder, {side * 0.1f, 0, 0}, layer);
      Capsule(upper, 0.05f, 0.28f);
      GameObject* fore = Bone("Forearm", upper, {0, -0.28f, 0}, layer);
      Capsule(fore, 0.045f, 0.25f);
      GameObject* hand = Bone("Hand", fore, {0, -0.25f, 0}, layer);
      hand->AddComponent<SphereCollider>()->radius = 0.05f;
      GameObject* thigh = Bone("Thigh", pelvis, {side * 0.1f, -0.05f, 0}, layer);
      Capsule(thigh, 0.07f, 0.42f);
      GameObject* calf = Bone("Calf", thigh, {0, -0.42f, 0}, layer);
      Capsule(calf, 0.06f, 0.4f);
      GameObject* foot = Bone("Foot", calf, {0, -0.4f, 0}, layer);
      foot->AddComponent<BoxCollider>()->size = {0.09f, 0.06f, 0.2f};
      GameObject* toe = Bone("Toe", foot, {0, 0, 0.12f}, layer);
      toe->AddComponent<BoxCollider>()->size = {0.08f, 0.04f, 0.06f};
    }
  }

  void Spawn(size_t i) {
    Rigidbody* b = bullets[i];
    b->transform().SetPosition(starts[i]);
    b->transform().SetRotation(LookRotation(directions[i]));
    b->velocity = Vec3(0.0f);
    ages[i] = 0;
  }

  // `bulletLayer` "EnemyBullet" is the game's case (bullets pass enemies, strike the world);
  // "World" makes every bullet test the bones too.
  explicit Arena(const char* bulletLayer, bool inOneGroup = false) {
    const int hitBoxes = *physics.layers().Find("EnemyHitBox");
    if (inOneGroup) level = world.CreateObject("Level");
    GameObject* ground = world.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int w = 0; w < 4; ++w) {
      GameObject* wall = world.CreateObject("Wall");
      float s = (w % 2 ? 1.0f : -1.0f) * 40.0f;
      wall->transform().SetPosition(w < 2 ? Vec3(s, 2, 0) : Vec3(0, 2, s));
      wall->AddComponent<BoxCollider>()->size = w < 2 ? Vec3(0.2f, 4, 80) : Vec3(80, 4, 0.2f);
    }
    for (int i = 0; i < kSoldiers; ++i) Soldier({(i % 10) * 3.0f - 15.0f, 0, (i / 10) * 3.0f - 15.0f}, hitBoxes);
    const int layer = *physics.layers().Find(bulletLayer);
    for (int i = 0; i < kBullets; ++i) {
      GameObject* o = world.CreateObject("Bullet");
      o->SetLayer(layer);
      o->AddComponent<SphereCollider>()->radius = 0.05f;
      auto* body = o->AddComponent<Rigidbody>();
      body->useGravity = false;
      auto* shot = o->AddComponent<Shot>();
      shot->arena = this;
      shot->index = bullets.size();
      bullets.push_back(body);
      starts.push_back({Next() * 30.0f - 15.0f, 1.3f + Next() * 0.4f, Next() * 30.0f - 15.0f});
      float angle = Next() * 6.2831853f;
      directions.push_back({std::cos(angle), 0.0f, std::sin(angle)});
      ages.push_back(0);
      Spawn(static_cast<size_t>(i));
      ages.back() = i % 40;  // of every age, as a level in full fire has them
    }
    world.CreateObject("Animator")->AddComponent<Poser>()->arena = this;
    world.RunFrame(kDt);  // every behaviour started
  }
};

void Shot::Update() {
  Rigidbody* b = arena->bullets[index];
  if (++arena->ages[index] > 40) arena->Spawn(index);
  b->AddForce(b->transform().forward() * 2000.0f, ForceMode::Acceleration);
}
void Shot::OnCollisionEnter(const Collision&) {
  ++arena->strikes;
  arena->Spawn(index);
}
void Poser::Update() {
  ++arena->frame;
  const float swing = std::sin(static_cast<float>(arena->frame) * 0.2f) * 20.0f;
  for (size_t i = 0; i < arena->bones.size(); ++i)
    arena->bones[i]->SetLocalRotation(EulerDegrees({swing * (static_cast<float>(i % 3) - 1.0f), 0.0f, 0.0f}));
}

// One whole frame of the world: starts, the physics step and its contacts, the 501 behaviours'
// updates (bullets thrusting, the bones' pose), the sync after the animation phase.
void PhysicsFrame(benchmark::State& state, const char* bulletLayer, bool inOneGroup = false) {
  Arena arena(bulletLayer, inOneGroup);
  for (auto _ : state) arena.world.RunFrame(kDt);
  state.counters["colliders"] = static_cast<double>(arena.physics.colliderCount());
  state.counters["strikes/frame"] =
      benchmark::Counter(static_cast<double>(arena.strikes), benchmark::Counter::kAvgIterations);
}

void BM_PhysicsFrame_GameBullets(benchmark::State& state) { PhysicsFrame(state, "EnemyBullet"); }
void BM_PhysicsFrame_BulletsTestingBones(benchmark::State& state) { PhysicsFrame(state, "World"); }
void BM_PhysicsFrame_SoldiersInOneGroup(benchmark::State& state) { PhysicsFrame(state, "EnemyBullet", true); }
BENCHMARK(BM_PhysicsFrame_GameBullets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame_SoldiersInOneGroup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrame_BulletsTestingBones)->Unit(benchmark::kMicrosecond);

void Raycasts1000(benchmark::State& state, bool inOneGroup) {
  Arena arena("EnemyBullet", inOneGroup);
  for (int i = 0; i < 30; ++i) arena.world.RunFrame(kDt);
  std::vector<Vec3> from, to;
  for (int i = 0; i < 1000; ++i) {
    from.push_back({arena.Next() * 60.0f - 30.0f, 1.6f, -38.0f});
    to.push_back({arena.Next() * 30.0f - 15.0f, 0.5f + arena.Next() * 1.5f, arena.Next() * 30.0f - 15.0f});
  }
  RaycastOptions options;
  options.layers = arena.physics.layers().MaskOf({"World", "EnemyHitBox"});
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    RaycastHit hit;
    for (size_t i = 0; i < from.size(); ++i)
      hits += arena.physics.Raycast(from[i], to[i] - from[i], 100.0f, hit, options);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
void BM_Raycasts1000(benchmark::State& state) { Raycasts1000(state, false); }
void BM_Raycasts1000_SoldiersInOneGroup(benchmark::State& state) { Raycasts1000(state, true); }
BENCHMARK(BM_Raycasts1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycasts1000_SoldiersInOneGroup)->Unit(benchmark::kMicrosecond);

// Bullets only, as in the comparison workload of the soldiers' issue: a ground box 200×1×200, a
// wall 200×20×1 at z = 60, and `n` live bullets (spheres of radius 0.05, no gravity) accelerating
// along +Z from y = 1.5; a bullet that strikes the wall starts again from its spawn point (the
// game removes it and fires a new one). One world frame at 1/60 s.
class WallShot : public Behaviour {
 public:
  Vec3 start{0.0f};
  int age = 0;
  void Restart() {
    transform().SetPosition(start);
    gameObject().GetComponent<Rigidbody>()->velocity = Vec3(0.0f);
    age = 0;
  }
  void Update() override {
    if (++age > 240) Restart();  // expired after 4 s
    gameObject().GetComponent<Rigidbody>()->AddForce({0, 0, 2000}, ForceMode::Acceleration);
  }
  void OnCollisionEnter(const Collision&) override { Restart(); }
};

void BM_BulletsAgainstAWall(benchmark::State& state) {
  World world;
  PhysicsSystem physics(world);
  GameObject* ground = world.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
  GameObject* wall = world.CreateObject("Wall");
  wall->transform().SetPosition({0, 0, 60});
  wall->AddComponent<BoxCollider>()->size = {200, 20, 1};
  const int layer = *physics.layers().Find("EnemyBullet");
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int64_t i = 0; i < state.range(0); ++i) {
    GameObject* o = world.CreateObject("Bullet");
    o->SetLayer(layer);
    o->AddComponent<SphereCollider>()->radius = 0.05f;
    o->AddComponent<Rigidbody>()->useGravity = false;
    auto* shot = o->AddComponent<WallShot>();
    shot->start = {next() * 200.0f - 100.0f, 1.5f, next() * 140.0f - 100.0f};
    shot->Restart();
    shot->age = static_cast<int>(i % 48);
  }
  world.RunFrame(kDt);
  for (auto _ : state) world.RunFrame(kDt);
}
BENCHMARK(BM_BulletsAgainstAWall)->Arg(300)->Arg(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
