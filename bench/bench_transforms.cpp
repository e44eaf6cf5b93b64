// Reading the world positions of 20,000 objects in a tree, as the physics sync and the renderer
// do every frame: with nothing moved since the last read, and with a few objects moved.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/World.h"

namespace rl {
namespace {

// A four-way tree of `count` objects (object i under object (i - 1) / 4), seven levels deep at
// 20,000, each turned and offset a little so that no level is the identity.
struct Tree {
  explicit Tree(int count) {
    objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      Transform* parent = i == 0 ? nullptr : &objects[static_cast<size_t>((i - 1) / 4)]->transform();
      GameObject* o = world.CreateObject("o", parent);
      o->transform().SetLocalPosition(Vec3(0.5f, 0.25f * static_cast<float>(i % 4), 1.0f));
      o->transform().SetLocalRotation(EulerDegrees(Vec3(0.0f, 10.0f * static_cast<float>(i % 7), 0.0f)));
      objects.push_back(o);
    }
  }
  World world;
  std::vector<GameObject*> objects;
};

float ReadAll(const Tree& tree) {
  float sum = 0.0f;
  for (GameObject* o : tree.objects) sum += o->transform().position().x;
  return sum;
}

void BM_ReadWorldPositions(benchmark::State& state) {
  Tree tree(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(tree));
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadWorldPositions)->Arg(20'000)->Unit(benchmark::kMicrosecond);

// 1% of the objects (leaves and inner ones alike) move before each read of all of them.
void BM_ReadWorldPositionsAfterSomeMoved(benchmark::State& state) {
  Tree tree(static_cast<int>(state.range(0)));
  const size_t step = 100;
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    for (size_t i = 7; i < tree.objects.size(); i += step)
      tree.objects[i]->transform().SetLocalPosition(Vec3(t, 0.0f, 1.0f));
    benchmark::DoNotOptimize(ReadAll(tree));
  }
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadWorldPositionsAfterSomeMoved)->Arg(20'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
