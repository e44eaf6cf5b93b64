// The engine's frame loop, tag lookups and name lookups at the sizes of a busy level and beyond.

#include <benchmark/benchmark.h>

#include "platform/engine/World.h"

namespace rl {
namespace {

// About the least a behaviour can do each frame, so the frame loop's own cost shows.
class Spinner : public Behaviour {
 public:
  void Update() override { turns += 1; }
  int turns = 0;
};

// One frame (World::RunFrame) of a world of objects that each carry one trivial behaviour.
void BM_RunFrame(benchmark::State& state) {
  World world;
  const auto objects = static_cast<int>(state.range(0));
  for (int i = 0; i < objects; ++i) world.CreateObject("o")->AddComponent<Spinner>();
  world.RunFrame(0.02f);  // the first frame runs every Start
  for (auto _ : state) world.RunFrame(0.02f);
  state.counters["objects"] = objects;
}
BENCHMARK(BM_RunFrame)->Arg(20'000)->Unit(benchmark::kMicrosecond);

// Fires a shot each frame that removes itself a few frames later, as soldiers' bullets do, so
// that every frame both creates and destroys an object among all the others.
class Gun : public Behaviour {
 public:
  void Update() override {
    GameObject* shot = world().CreateObject("Bullet");
    shot->AddComponent<Spinner>();
    world().Destroy(shot, 0.05f);
  }
};

void BM_RunFrameWithShots(benchmark::State& state) {
  World world;
  const auto objects = static_cast<int>(state.range(0));
  for (int i = 0; i < objects; ++i) world.CreateObject("o")->AddComponent<Spinner>();
  world.CreateObject("soldier")->AddComponent<Gun>();
  for (int i = 0; i < 10; ++i) world.RunFrame(0.02f);  // shots in flight from here on
  for (auto _ : state) world.RunFrame(0.02f);
  state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_RunFrameWithShots)->Arg(20'000)->Unit(benchmark::kMicrosecond);

// A world with 50 active "Enemy" objects among `untagged` others, half of them inactive, some
// tagged objects inactive too, as a level with its other groups switched off.
struct TaggedWorld {
  explicit TaggedWorld(int untagged) {
    for (int i = 0; i < untagged; ++i) {
      GameObject* o = world.CreateObject("prop");
      if (i % 2 == 1) o->SetActive(false);
    }
    GameObject* hidden = world.CreateObject("hiddenGroup");
    hidden->SetActive(false);
    for (int i = 0; i < 50; ++i) {
      world.CreateObject("enemy")->SetTag("Enemy");
      world.CreateObject("sleeper", &hidden->transform())->SetTag("Enemy");
    }
  }
  World world;
};

void BM_CountWithTag(benchmark::State& state) {
  TaggedWorld w(static_cast<int>(state.range(0)));
  if (w.world.CountWithTag("Enemy") != 50) state.SkipWithError("the world does not hold 50 active enemies");
  for (auto _ : state) benchmark::DoNotOptimize(w.world.CountWithTag("Enemy"));
  state.counters["untagged"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CountWithTag)->Arg(2'000)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kNanosecond);

// The same count in a world that also holds the other tags the game's scenes use (player, scripts,
// body parts), as a level does.
void BM_CountWithTagAmongTheGamesTags(benchmark::State& state) {
  TaggedWorld w(static_cast<int>(state.range(0)));
  for (const char* tag : {"Player", "ScriptObject", "Head", "Spine", "Pelvis", "UpperArm", "Forearm", "Thigh", "Calf",
                          "Toe", "MainCamera"})
    w.world.CreateObject("other")->SetTag(tag);
  if (w.world.CountWithTag("Enemy") != 50) state.SkipWithError("the world does not hold 50 active enemies");
  for (auto _ : state) benchmark::DoNotOptimize(w.world.CountWithTag("Enemy"));
  state.counters["untagged"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CountWithTagAmongTheGamesTags)->Arg(20'000)->Unit(benchmark::kNanosecond);

void BM_FindGameObjectsWithTag(benchmark::State& state) {
  TaggedWorld w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto& found = w.world.FindGameObjectsWithTag("Enemy");
    benchmark::DoNotOptimize(found.data());
    if (found.size() != 50) state.SkipWithError("the lookup did not find the 50 active enemies");
  }
  state.counters["untagged"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FindGameObjectsWithTag)->Arg(2'000)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kNanosecond);

// A name looked up at every hit ("GameMaster"), placed after `others` objects as a scene's last
// root: every Find walks them all; FindKept answers from its kept handle.
void BM_FindByName(benchmark::State& state) {
  World world;
  for (int i = 0; i < state.range(0); ++i) world.CreateObject("prop");
  world.CreateObject("GameMaster");
  for (auto _ : state) benchmark::DoNotOptimize(world.Find("GameMaster"));
  state.counters["others"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FindByName)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kNanosecond);

void BM_FindKept(benchmark::State& state) {
  World world;
  for (int i = 0; i < state.range(0); ++i) world.CreateObject("prop");
  world.CreateObject("GameMaster");
  for (auto _ : state) benchmark::DoNotOptimize(world.FindKept("GameMaster"));
  state.counters["others"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FindKept)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
