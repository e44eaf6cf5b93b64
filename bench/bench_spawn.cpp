// Making the game's shots from their templates, as a firing soldier or tank does: the "Bullet"
// template (a body, a sphere collider, the bullet's script and a tracer child with its mesh)
// instantiated 100 times a batch into a world with physics, the batch removed between batches
// (untimed). `allocations_per_shot` counts the heap allocations of one instance (operator new
// is counted by this program); `ns_per_shot` is one instance's time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/GameTypes.h"
#include "platform/data/Assets.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace {
std::atomic<int64_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace rl {
namespace {

constexpr int kBatch = 100;

void Spawn(benchmark::State& state, const char* name) {
  TypeRegistry types;
  RegisterGameTypes(types);
  World world;
  PhysicsSystem physics(world);
  AssetLibrary assets(RIDGELINE_ASSETS, types);
  world.scenes().SetSceneSource(&assets);
  std::vector<GameObject*> made;
  made.reserve(kBatch);
  // The first instance reads and checks the template; that is a load's cost, not a shot's.
  world.Destroy(world.Instantiate(name, Vec3(0.0f), IdentityQuat()));
  world.RunFrame(1.0f / 60.0f);
  int64_t allocations = 0, shots = 0;
  for (auto _ : state) {
    const int64_t before = gAllocations.load(std::memory_order_relaxed);
    for (int i = 0; i < kBatch; ++i)
      made.push_back(world.Instantiate(name, Vec3(static_cast<float>(i), 1.5f, 0.0f), IdentityQuat()));
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    shots += kBatch;
    state.PauseTiming();
    if (made.back() == nullptr) {
      state.SkipWithError("the template could not be made");
      break;
    }
    for (GameObject* o : made) world.Destroy(o);
    made.clear();
    world.RunFrame(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.counters["allocations_per_shot"] = shots ? static_cast<double>(allocations) / static_cast<double>(shots) : 0.0;
  state.counters["ns_per_shot"] =
      benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SpawnBullet(benchmark::State& state) { Spawn(state, "Bullet"); }
BENCHMARK(BM_SpawnBullet)->Unit(benchmark::kMicrosecond);

void BM_SpawnTankBullet(benchmark::State& state) { Spawn(state, "TankBullet"); }
BENCHMARK(BM_SpawnTankBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
