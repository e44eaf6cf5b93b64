// The look control's frame: its work is bounded by the smoothing window (one append, at most one
// removal from the front, one pass over the window), whatever the number of frames already run.
#include <benchmark/benchmark.h>

#include "game/flow/SmoothMouseLook.h"
#include "platform/engine/World.h"

namespace {

// One look control, already past `warm` frames, updated once per iteration.
void BM_LookFrame(benchmark::State& state) {
  rl::World world;
  auto* look = world.CreateObject("View")->AddComponent<rl::SmoothMouseLook>();
  look->frameCounter = static_cast<float>(state.range(0));
  const int64_t warm = state.range(1);
  for (int64_t i = 0; i < warm; ++i) {
    world.input().SetAxis("Mouse X", 0.3f);
    world.input().SetAxis("Mouse Y", -0.1f);
    world.RunFrame(0.016f);
  }
  for (auto _ : state) {
    world.input().SetAxis("Mouse X", 0.3f);
    world.input().SetAxis("Mouse Y", -0.1f);
    look->Update();
    benchmark::DoNotOptimize(look->rotAverageX);
  }
  state.counters["window"] = static_cast<double>(look->rotArrayX.size());
}
// Window 20 (the default) and 200, after 100 and 100,000 frames.
BENCHMARK(BM_LookFrame)->Args({20, 100})->Args({20, 100000})->Args({200, 100})->Args({200, 100000});

}  // namespace

BENCHMARK_MAIN();
