// What recording a replay costs (docs/replays.md).
//
// BM_RecordFrame: the recorder's own work for one frame, written to a file as a run does: "idle"
// (nothing changed: no line), "look" (a new frame time and the mouse's two axes, the common frame
// of play), "busy" (that, a key going down, a pointer move, a button pressed and the press taken).
// `of_frame_pct` is the time as a share of a 60 fps frame (16.7 ms).
//
// BM_Level10: the tenth level played headless through the real runner for 600 frames with a
// person's kind of input every frame (the mouse turning, W held, a shot every half second),
// recorded or not; the difference of the two per-frame times is what recording costs a frame of
// the whole game. `replay_bytes` is the size of the recording.
//
// BM_TenMinutes: the replay of ten minutes of play at 60 fps made by the recorder alone, from a
// model of a person's input: frame times measured on a vsync'ed 60 Hz display with a clock's
// jitter and a hitch now and then, given to the game by the window's FramePacer as in a person's
// run, snapped to the refresh ("display:60") or, where the refresh is not known or there is no
// vsync, in tenths of a millisecond ("display:0"); the mouse moving in two frames of three, keys
// and shots at a person's rate, menus a fifth of the time. `bytes` is its size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>

#include "app/desktop/DesktopFrontend.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/Replay.h"
#include "game/flow/GameMaster.h"
#include "platform/engine/World.h"

namespace rl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path TempFile(const char* name) {
  return fs::temp_directory_path() / (std::string("ridgeline-bench-") + std::to_string(::getpid()) + "-" + name);
}

std::unique_ptr<ReplayRecorder> OpenRecorder(const fs::path& file) {
  ReplayStart start;
  start.scene = "MainGameScene";
  std::string error;
  return ReplayRecorder::Open(file, start, error);
}

void BM_RecordFrame(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));  // 0 idle, 1 look, 2 busy
  const fs::path file = TempFile("frame.replay");
  std::unique_ptr<ReplayRecorder> recorder = OpenRecorder(file);
  Input in;
  int64_t frame = 0;
  float dt = 0.0166f;
  const auto start = Clock::now();
  for (auto _ : state) {
    ++frame;
    if (kind > 0) {
      dt = dt == 0.0166f ? 0.0167f : 0.0166f;
      recorder->FrameTime(dt);
      in.SetAxis("Mouse X", 0.125f * static_cast<float>(frame % 7));
      in.SetAxis("Mouse Y", -0.0625f * static_cast<float>(frame % 5));
    } else {
      recorder->FrameTime(0.02f);
    }
    if (kind > 1) {
      if (frame % 2) in.PressKey(KeyCode::Mouse0);
      else in.ReleaseKey(KeyCode::Mouse0);
      in.SetPointer({static_cast<float>(frame % 1280), 300.0f});
      recorder->Pressed("Canvas/GamePanel/Pause");
      in.TakeKey(KeyCode::Mouse0);
    }
    recorder->EndInput(in, frame);
    in.BeginFrame();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["of_frame_pct"] = seconds / static_cast<double>(std::max<int64_t>(frame, 1)) / (1.0 / 60.0) * 100.0;
  state.counters["bytes_per_frame"] =
      static_cast<double>(recorder->bytes()) / static_cast<double>(std::max<int64_t>(frame, 1));
  recorder.reset();
  fs::remove(file);
}
BENCHMARK(BM_RecordFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("idle0_look1_busy2");

// A person's kind of input in level 10, every frame, through the frontend's part of the frame.
class PersonInLevel final : public Frontend {
 public:
  std::optional<float> BeginFrame(World&) override {
    if (!started_) {
      started_ = true;
      start_ = Clock::now();
    }
    return 0.0166f;
  }
  void SampleInput(World& world) override {
    ++frame_;
    if (GameMaster* m = world.FindObjectOfType<GameMaster>()) m->totalHealthBarLength = 100;
    Input& in = world.input();
    in.SetAxis("Mouse X", 0.5f * std::sin(static_cast<float>(frame_) * 0.05f));
    in.SetAxis("Mouse Y", 0.1f * std::cos(static_cast<float>(frame_) * 0.07f));
    if (frame_ % 120 == 1) in.PressKey(KeyCode::W);
    if (frame_ % 120 == 90) in.ReleaseKey(KeyCode::W);
    if (frame_ % 30 == 0) in.PressKey(KeyCode::Mouse0);
    if (frame_ % 30 == 2) in.ReleaseKey(KeyCode::Mouse0);
  }
  void Detach(World&) override { seconds = std::chrono::duration<double>(Clock::now() - start_).count(); }
  double seconds = 0.0;

 private:
  int64_t frame_ = 0;
  bool started_ = false;
  Clock::time_point start_;
};

void BM_Level10(benchmark::State& state) {
  const bool record = state.range(0) != 0;
  constexpr int64_t kFrames = 600;
  const fs::path file = TempFile("level.replay");
  double perFrame = 0;
  uint64_t bytes = 0;
  for (auto _ : state) {
    RunOptions o;
    o.scene = "MainGameScene";
    o.frames = kFrames;
    o.assets = RIDGELINE_ASSETS;
    o.scriptText = "0 set pref:LevelDescription 10\n";
    o.scriptName = "<bench>";
    o.now = LocalDateTime::Parse("2024-01-01T12:00:00");
    if (record) o.record = file;
    PersonInLevel person;
    std::ostringstream out, err;
    if (RunWithFrontend(o, person, "bench", out, err) != kRunOk) state.SkipWithError(err.str().c_str());
    perFrame = person.seconds / static_cast<double>(kFrames);
    state.SetIterationTime(person.seconds);
    std::error_code ec;
    bytes = record ? static_cast<uint64_t>(fs::file_size(file, ec)) : 0;
  }
  state.counters["ms_per_frame"] = perFrame * 1000.0;
  state.counters["replay_bytes"] = static_cast<double>(bytes);
  fs::remove(file);
}
BENCHMARK(BM_Level10)->Arg(0)->Arg(1)->ArgName("recorded")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TenMinutes(benchmark::State& state) {
  const fs::path file = TempFile("ten.replay");
  uint64_t bytes = 0;
  for (auto _ : state) {
    FramePacer pacer(static_cast<double>(state.range(0)));
    std::unique_ptr<ReplayRecorder> recorder = OpenRecorder(file);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Input in;
    const int64_t frames = 10 * 60 * 60;
    bool inMenu = false;
    for (int64_t f = 1; f <= frames; ++f) {
      // A minute of play is 48 s in a level and 12 s in the menus.
      inMenu = (f % 3600) >= 2880;
      // The measured time of a vsync'ed frame: 1/60 s give or take the clock's jitter, and a
      // hitch of two refreshes once in 200 frames.
      double real = 1.0 / 60.0 + (unit(random) - 0.5) * 0.0004;
      if (unit(random) < 0.005f) real *= 2.0;
      recorder->FrameTime(pacer.Next(real));
      if (!inMenu) {
        if (unit(random) < 0.66f) {
          in.SetAxis("Mouse X", std::round((unit(random) - 0.5f) * 40.0f) * 0.08f * 0.05f);
          in.SetAxis("Mouse Y", std::round((unit(random) - 0.5f) * 16.0f) * 0.08f * 0.05f);
        }
        if (unit(random) < 0.02f) in.PressKey(KeyCode::Mouse0);  // a shot about every 0.8 s
        else if (in.FedKey(KeyCode::Mouse0) && unit(random) < 0.5f) in.ReleaseKey(KeyCode::Mouse0);
        if (unit(random) < 0.01f) in.PressKey(KeyCode::W);  // walking in spells
        else if (in.FedKey(KeyCode::W) && unit(random) < 0.02f) in.ReleaseKey(KeyCode::W);
      } else if (unit(random) < 0.3f) {
        in.SetPointer({std::round(unit(random) * 1280.0f), std::round(unit(random) * 720.0f)});
        if (unit(random) < 0.02f) {
          in.PressKey(KeyCode::Mouse0);
          recorder->Pressed("Canvas/MainPanel/Play");
          in.TakeKey(KeyCode::Mouse0);
        }
      } else if (in.FedKey(KeyCode::Mouse0)) {
        in.ReleaseKey(KeyCode::Mouse0);
      }
      recorder->EndInput(in, f);
      in.BeginFrame();
    }
    recorder->Finish(frames);
    bytes = recorder->bytes();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / 36000.0;
  fs::remove(file);
}
BENCHMARK(BM_TenMinutes)->Arg(60)->Arg(0)->ArgName("display")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
