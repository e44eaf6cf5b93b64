// Loading a scene of 5,000 objects: the JSON parse alone against the whole load (read, parse,
// check with a build into a world of its own, then the move of the built objects into the game's
// world). The whole load should stay within three times the parse.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/data/Assets.h"
#include "platform/data/Json.h"
#include "platform/engine/World.h"

namespace {

struct Mover : rl::Component {
  int32_t count = 0;
  float speed = 0.0f;
  std::string label;
  rl::Vec3 offset{0.0f};
  rl::Ref<rl::GameObject> target;
  rl::Ref<Mover> partner;
  std::vector<rl::Ref<rl::GameObject>> route;
};

struct Tag : rl::Component {
  bool on = false;
};

void Register(rl::TypeRegistry& r) {
  r.Add<Mover>("Mover")
      .Field("count", &Mover::count)
      .Field("speed", &Mover::speed)
      .Field("label", &Mover::label)
      .Field("offset", &Mover::offset)
      .Field("target", &Mover::target)
      .Field("partner", &Mover::partner)
      .Field("route", &Mover::route)
      .MinEntries(1);
  r.Add<Tag>("Tag").Field("on", &Tag::on);
}

const rl::TypeRegistry& Types() {
  static const rl::TypeRegistry registry = [] {
    rl::TypeRegistry r;
    Register(r);
    return r;
  }();
  return registry;
}

// 1,250 groups of four objects: a root with a Mover pointing at the group before, two children,
// and a grandchild under the first child.
std::string MakeScene() {
  constexpr int kGroups = 1250;
  std::string out = "{\n  \"scene\": \"Bench\",\n  \"objects\": [\n";
  for (int g = 0; g < kGroups; ++g) {
    int before = g ? g - 1 : kGroups - 1;  // the first group points forward, at the last
    out += fmt::format(
        R"(    {{ "name": "Group {g}", "tag": "Enemy", "position": [{g}, 0, {z}], "rotation": [0, {a}, 0],
      "components": [
        {{ "type": "Mover", "fields": {{ "count": {g}, "speed": {s}, "label": "group {g}", "offset": [0.5, 1, -2],
                                       "target": "Group {b}/Arm/Hand", "partner": "Group {b}",
                                       "route": ["Group {g}/Arm", "Group {g}/Leg", "Group {b}"] }} }},
        {{ "type": "Tag", "fields": {{ "on": true }} }}
      ],
      "children": [
        {{ "name": "Arm", "position": [1, 0, 0], "components": [ {{ "type": "Tag" }} ],
          "children": [ {{ "name": "Hand", "position": [0, 0, 0.5] }} ] }},
        {{ "name": "Leg", "active": false, "components": [ {{ "type": "Tag", "fields": {{ "on": false }} }} ] }}
      ] }}{comma}
)",
        fmt::arg("g", g), fmt::arg("z", g % 17), fmt::arg("a", g % 360), fmt::arg("s", 0.25 * (g % 9)),
        fmt::arg("b", before), fmt::arg("comma", g + 1 < kGroups ? "," : ""));
  }
  out += "  ]\n}\n";
  return out;
}

const std::string& SceneText() {
  static const std::string text = MakeScene();
  return text;
}

// The scene written once into a throw-away assets folder, removed when the program ends.
const std::filesystem::path& AssetsRoot() {
  struct Folder {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("ridgeline-bench-" + std::to_string(getpid()));
    Folder() {
      std::filesystem::create_directories(root / "scenes");
      std::filesystem::create_directories(root / "resources");
      std::ofstream(root / "scenes" / "Bench.json", std::ios::binary) << SceneText();
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(root, ec);
    }
  };
  static const Folder folder;
  return folder.root;
}

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = SceneText();
  for (auto _ : state) {
    nlohmann::json j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

// Our own parse into values, for comparison.
void BM_ParseJson(benchmark::State& state) {
  const std::string& text = SceneText();
  for (auto _ : state) {
    std::optional<rl::Value> v = rl::ParseJson(text);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);

void BM_FullSceneLoad(benchmark::State& state) {
  const std::filesystem::path& root = AssetsRoot();
  for (auto _ : state) {
    auto world = std::make_unique<rl::World>();
    rl::AssetLibrary library(root, Types());
    world->scenes().SetSceneSource(&library);
    if (!world->scenes().LoadSceneNow("Bench")) {
      state.SkipWithError("the scene did not load");
      break;
    }
    benchmark::DoNotOptimize(world->objectCount());
    state.PauseTiming();  // tearing the world down is not part of loading
    world.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SceneText().size()));
}
BENCHMARK(BM_FullSceneLoad)->Unit(benchmark::kMillisecond);

// Only the check `ridgeline check` runs (read, parse, build into a world of its own, the types' checks).
void BM_CheckFile(benchmark::State& state) {
  const std::filesystem::path file = AssetsRoot() / "scenes" / "Bench.json";
  for (auto _ : state) {
    std::vector<std::string> problems = rl::CheckFile(file, AssetsRoot(), Types());
    if (!problems.empty()) {
      state.SkipWithError(problems.front().c_str());
      break;
    }
  }
}
BENCHMARK(BM_CheckFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
