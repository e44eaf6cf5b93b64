// The comparison workload W, fixed so that other engines can run it side by side:
//   N soldiers (tagged "Enemy") on a grid of 2-unit spacing centred on the origin, each with 3
//   waypoints drawn uniformly within 10 units of its start (y = 0); every frame each does the
//   steering step of the standard soldier (rotationSpeed 3.0, accelerate 0.5, arrival 0.3,
//   cycling 0, 1, 2), and the active objects tagged "Enemy" are counted; each soldier fires a
//   bullet every 0.8 s of game time (soldier i's first on frame 1 + (i mod 48)) from its position
//   + (0, 1.5, 0): a sphere of radius 0.05, mass 1, no gravity, accelerating at 2000 units/s²
//   along +Z (the game's BulletScript), removed on its first contact or 4.0 s after it was made,
//   swept so that it never tunnels; a static ground box 200×1×200 centred at y = −0.5 and a
//   static wall box 200×20×1 centred at z = 60; bullets do not collide with each other (the
//   game's layers); 3,600 frames at 1/60 s.
// Printed: ms per frame (by the wall clock and by this thread's CPU time), CPU µs per soldier and
// frame, and the bullets made, ended on the wall, ended on the ground, ended elsewhere (on
// anything else; none expected), expired (4 s without a contact) split into those fired in front
// of the wall (z below its middle: only soldiers beyond the wall's ends, |x| > 100, which appear
// from N = 5000 on) and those fired behind it, and still flying at
// the end. bench/peers holds the same workload on raw Bullet; bench/peers/compare runs them side
// by side. `--threads N` (1 to 64, default 1) shares each step's sweeps among N threads (the
// counts are the same at any N); then the CPU time of all threads is printed too
// (all_cpu_ms_per_frame), beside the stepping thread's.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/combat/Steering.h"
#include "game/enemies/BulletScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JobPool.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace rl {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 3600;
constexpr float kFireInterval = 0.8f;
constexpr int kFirstShotSpread = 48;

constexpr float kWallZ = 60.0f;

struct Tallies {
  int64_t made = 0, wall = 0, ground = 0, ended = 0, elsewhere = 0, expiredInFront = 0, expiredBehind = 0;
};

// Counts a bullet's end (its removal): on a contact with something other than the wall and the
// ground, or by age, with the side of the wall it was fired on.
class Tally final : public Behaviour {
 public:
  Tallies* tallies = nullptr;
  const GameObject* wall = nullptr;
  const GameObject* ground = nullptr;
  float firedAtZ = 0.0f;
  const GameObject* struck = nullptr;
  bool contact = false;
  void OnCollisionEnter(const Collision& c) override {
    if (contact) return;  // the bullet ends at its first contact
    contact = true;
    struck = c.gameObject;
  }
  void OnDestroy() override {
    ++tallies->ended;
    if (!contact) ++(firedAtZ < kWallZ ? tallies->expiredInFront : tallies->expiredBehind);
    else if (struck != wall && struck != ground) ++tallies->elsewhere;
  }
};

// The wall and the ground count the bullets that end on them.
class Target final : public Behaviour {
 public:
  int64_t* count = nullptr;
  void OnCollisionEnter(const Collision&) override { ++*count; }
};

struct Scene {
  const GameObject* wall = nullptr;
  const GameObject* ground = nullptr;
};

class Soldier final : public Behaviour {
 public:
  Vec3 waypoints[3];
  int current = 0;
  float untilShot = 0.0f;
  Tallies* tallies = nullptr;
  const Scene* scene = nullptr;

  void Update() override {
    const float dt = world().time().deltaTime;
    if (glm::distance(transform().position(), waypoints[current]) < 0.3f) current = (current + 1) % 3;
    SteerToward(transform(), waypoints[current], 3.0f, 0.5f, dt);
    untilShot -= dt;
    if (untilShot <= 1e-6f) {
      untilShot += kFireInterval;
      Fire();
    }
  }

 private:
  void Fire() {
    World& w = world();
    w.BeginBuild();
    GameObject* b = w.CreateObject("Bullet");
    b->SetLayer(3);  // "EnemyBullet"
    const Vec3 at = transform().position() + Vec3(0.0f, 1.5f, 0.0f);
    b->transform().SetPosition(at);
    auto* body = b->AddComponent<Rigidbody>();
    body->mass = 1.0f;
    body->useGravity = false;
    b->AddComponent<SphereCollider>()->radius = 0.05f;
    b->AddComponent<BulletScript>();
    auto* tally = b->AddComponent<Tally>();
    tally->tallies = tallies;
    tally->wall = scene->wall;
    tally->ground = scene->ground;
    tally->firedAtZ = at.z;
    w.EndBuild();
    ++tallies->made;
  }
};

// Counts the active enemies every frame, as the mission state does.
class Census final : public Behaviour {
 public:
  int64_t total = 0;
  void Update() override { total += static_cast<int64_t>(world().CountWithTag("Enemy")); }
};

// CPU time of this thread, in seconds: on a loaded machine the wall clock counts other
// programs' turns on the core too.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time of the whole process (the job pool's workers too), in seconds.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int gThreads = 1;  // --threads

uint32_t Next(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed;
}
float Uniform(uint32_t& seed) { return static_cast<float>(Next(seed) >> 8) / 16777216.0f; }

GameObject* StaticBox(World& w, const char* name, Vec3 at, Vec3 size) {
  GameObject* o = w.CreateObject(name);
  o->transform().SetPosition(at);
  o->AddComponent<BoxCollider>()->size = size;
  return o;
}

void Workload(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Tallies tallies;
  int64_t alive = 0;
  Tallies final;  // at the last frame, before the world's teardown removes what still flies
  double seconds = 0.0, cpuSeconds = 0.0, allCpuSeconds = 0.0;
  JobPool jobs(gThreads);
  for (auto _ : state) {
    tallies = {};
    World world;
    PhysicsSystem physics(
        world, PhysicsLayers::LoadOrDefault(std::filesystem::path(RIDGELINE_ASSETS) / "config" / "physics.json"));
    physics.UseJobs(&jobs);
    world.BeginBuild();
    Scene scene;
    GameObject* ground = StaticBox(world, "Ground", {0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
    ground->AddComponent<Target>()->count = &tallies.ground;
    GameObject* wall = StaticBox(world, "Wall", {0.0f, 10.0f, kWallZ}, {200.0f, 20.0f, 1.0f});
    wall->AddComponent<Target>()->count = &tallies.wall;
    scene.ground = ground;
    scene.wall = wall;
    world.CreateObject("Census")->AddComponent<Census>();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float half = static_cast<float>(side - 1);  // grid spacing 2: half the extent
    uint32_t seed = 20240101u;
    for (int i = 0; i < n; ++i) {
      GameObject* o = world.CreateObject("Soldier");
      o->SetTag("Enemy");
      Vec3 start{2.0f * static_cast<float>(i % side) - half, 0.0f, 2.0f * static_cast<float>(i / side) - half};
      o->transform().SetPosition(start);
      auto* s = o->AddComponent<Soldier>();
      s->tallies = &tallies;
      s->scene = &scene;
      for (Vec3& p : s->waypoints) {
        float r = 10.0f * std::sqrt(Uniform(seed)), a = 6.2831853f * Uniform(seed);
        p = start + Vec3(r * std::cos(a), 0.0f, r * std::sin(a));
      }
      // Fires in frame 1 + (i mod 48): its timer runs out after that many frames' time.
      s->untilShot = static_cast<float>(1 + i % kFirstShotSpread) * kDt - kDt * 0.5f;
    }
    world.EndBuild();
    auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds(), allCpuStart = ProcessSeconds();
    for (int f = 0; f < kFrames; ++f) world.RunFrame(kDt);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds = ThreadSeconds() - cpuStart;
    allCpuSeconds = ProcessSeconds() - allCpuStart;
    state.SetIterationTime(seconds);
    alive = static_cast<int64_t>(world.FindObjectsOfType<BulletScript>().size());
    final = tallies;
  }
  tallies = final;
  state.counters["ms_per_frame"] = seconds * 1e3 / kFrames;
  state.counters["cpu_ms_per_frame"] = cpuSeconds * 1e3 / kFrames;
  state.counters["us_per_soldier"] = cpuSeconds * 1e6 / kFrames / n;
  state.counters["threads"] = jobs.threads();
  if (jobs.threads() > 1) state.counters["all_cpu_ms_per_frame"] = allCpuSeconds * 1e3 / kFrames;
  state.counters["made"] = static_cast<double>(tallies.made);
  state.counters["wall"] = static_cast<double>(tallies.wall);
  state.counters["ground"] = static_cast<double>(tallies.ground);
  state.counters["elsewhere"] = static_cast<double>(tallies.elsewhere);
  state.counters["expired"] = static_cast<double>(tallies.expiredInFront + tallies.expiredBehind);
  state.counters["expired_front"] = static_cast<double>(tallies.expiredInFront);
  state.counters["expired_behind"] = static_cast<double>(tallies.expiredBehind);
  state.counters["flying"] = static_cast<double>(alive);
}

BENCHMARK(Workload)->Name("W")->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace rl

// Google Benchmark's own flags, and --threads N.
int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const char* value = nullptr;
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) value = argv[++i];
    else if (std::strncmp(argv[i], "--threads=", 10) == 0) value = argv[i] + 10;
    if (!value) {
      rest.push_back(argv[i]);
      continue;
    }
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (*value == '\0' || *end != '\0' || n < 1 || n > rl::JobPool::kMaxThreads) {
      std::fprintf(stderr, "bench_workload: --threads must be a whole number from 1 to %d, not \"%s\"\n",
                   rl::JobPool::kMaxThreads, value);
      return 2;
    }
    rl::gThreads = static_cast<int>(n);
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
