// Clip sampling and blending: 100 bodies of 20 bones, each in the middle of a cross-fade between
// two of its clips (the costliest steady case: two clips sampled for every bone), one frame of
// the animation system at 1/60 s.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/data/Assets.h"
#include "platform/data/Json.h"
#include "platform/engine/World.h"

namespace rl {
namespace {

struct NoObjects final : RefContext {
  GameObject* Resolve(std::string_view) const override { return nullptr; }
};

constexpr int kBones = 20;
constexpr int kKeys = 9;

// Every bone turning and the first also moving, keys every 1/8 of the clip.
ClipHandle MakeClip(const std::string& name, float length, float amplitude) {
  std::string tracks;
  for (int b = 0; b < kBones; ++b) {
    std::string rot, pos;
    for (int k = 0; k < kKeys; ++k) {
      float t = length * k / (kKeys - 1);
      float a = amplitude * ((k % 2) ? 1.0f : -1.0f) + b;
      rot += fmt::format("{}[{}, {}, {}, {}]", k ? ", " : "", t, a, a * 0.5f, 0);
      pos += fmt::format("{}[{}, 0, {}, 0]", k ? ", " : "", t, 1.0f + 0.05f * (k % 2));
    }
    std::string bone = "B0";
    for (int i = 1; i <= b; ++i) bone += fmt::format("/B{}", i);
    tracks += fmt::format("{}{{ \"bone\": \"{}\", \"rotation\": [{}]{} }}", b ? ", " : "", bone, rot,
                          b == 0 ? ", \"position\": [" + pos + "]" : "");
  }
  std::string json = fmt::format(R"({{ "name": "{}", "tracks": [{}] }})", name, tracks);
  NoObjects ctx;
  std::string error;
  ClipHandle clip;
  FieldTraits<ClipHandle>::Set(clip, *ParseJson(json), ctx, error);
  return clip;
}

void BM_AnimationFrame100Bodies(benchmark::State& state) {
  World world;
  AnimationSystem system(world);
  std::vector<ClipHandle> clips;
  for (int c = 0; c < 7; ++c) clips.push_back(MakeClip(fmt::format("clip{}", c), 0.8f + 0.1f * c, 20.0f + c));
  std::vector<Animation*> players;
  for (int i = 0; i < 100; ++i) {
    GameObject* body = world.CreateObject(fmt::format("Body{}", i));
    Transform* parent = &body->transform();
    for (int b = 0; b < kBones; ++b) parent = &world.CreateObject(fmt::format("B{}", b), parent)->transform();
    auto* a = body->AddComponent<Animation>();
    a->clips = clips;
    a->Play(fmt::format("clip{}", i % 7));
    players.push_back(a);
  }
  world.RunFrame(1.0f / 60.0f);
  int frame = 0;
  for (auto _ : state) {
    // Keep every body mid-fade: a new fade every 9 frames (0.15 s at 60 frames a second).
    if (frame++ % 9 == 0)
      for (size_t i = 0; i < players.size(); ++i) players[i]->CrossFade(fmt::format("clip{}", (i + frame) % 7), 0.3f);
    system.Step(world, 1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AnimationFrame100Bodies)->Unit(benchmark::kMicrosecond);

// The game's own human body (its 25 animated bones and the soldiers' clips): 100 bodies, a third
// walking, a third running and a third firing, each crossing to the next every 0.6 s, so that
// about half of them are mid-fade in any frame.
void BM_AnimationFrame100HumanBodies(benchmark::State& state) {
  TypeRegistry types;
  RegisterGameTypes(types);
  World world;
  AnimationSystem system(world);
  AssetLibrary assets(RIDGELINE_ASSETS, types);
  world.scenes().SetSceneSource(&assets);
  std::vector<Animation*> players;
  for (int i = 0; i < 100; ++i) {
    GameObject* body = world.Instantiate(
        "HumanBody", Vec3(static_cast<float>(i % 10) * 2.0f, 0.0f, static_cast<float>(i / 10) * 2.0f), IdentityQuat());
    players.push_back(body->GetComponent<Animation>());
  }
  const char* clips[] = {"@-walk_03", "@-run_03", "@-firing_01_standing"};
  world.RunFrame(1.0f / 60.0f);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < players.size(); ++i)
      if ((frame + static_cast<int>(i)) % 36 == 0)
        players[i]->CrossFade(clips[(i + static_cast<size_t>(frame) / 36) % 3], 0.3f);
    system.Step(world, 1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AnimationFrame100HumanBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
