// The tenth level played headless through the real runner (scene, physics, animation, sound,
// behaviours, the saved-keys store) at a frame time of 0.02 s. "standing": a player who never
// fires nor moves, kept alive, so that every soldier and tank stays busy for the whole run;
// "autopilot": the autopilot playing it from the start (it clears it in about half a minute of
// game time, after which the level stands still: 1,200 frames are the fight alone). The time per
// frame excludes the scene load (`us_per_frame` wall clock, `cpu_us_per_frame` the thread's CPU time:
// the one to compare on a loaded machine); `peak_MiB` is the process's peak resident memory so far.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <sstream>

#include "app/headless/Campaign.h"
#include "app/headless/HeadlessRunner.h"
#include "game/flow/GameMaster.h"
#include "platform/engine/World.h"

namespace rl {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 0.02f;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Times the frames after the load; optionally keeps the player alive, optionally with the autopilot.
class TimedLevel final : public AutoplayFrontend {
 public:
  TimedLevel(bool pilot, bool keepAlive) : AutoplayFrontend(kDt), pilot_(pilot), keepAlive_(keepAlive) {}
  std::optional<float> BeginFrame(World&) override {
    if (!started_) {
      started_ = true;
      start_ = Clock::now();
      cpuStart_ = ThreadCpuSeconds();
    }
    return dt_;
  }
  void SampleInput(World& world) override {
    if (keepAlive_)
      if (GameMaster* m = world.FindObjectOfType<GameMaster>()) m->totalHealthBarLength = 100;
    if (pilot_) AutoplayFrontend::SampleInput(world);
  }
  void Detach(World& world) override {
    seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    cpuSeconds = ThreadCpuSeconds() - cpuStart_;
    enemiesLeft = static_cast<int64_t>(world.CountWithTag("Enemy"));
  }
  double seconds = 0.0;
  double cpuSeconds = 0.0;
  int64_t enemiesLeft = 0;

 private:
  bool pilot_, keepAlive_;
  bool started_ = false;
  Clock::time_point start_;
  double cpuStart_ = 0.0;
};

void Level10(benchmark::State& state, bool pilot) {
  const int64_t frames = state.range(0);
  RunOptions o;
  o.scene = "MainGameScene";
  o.frames = frames;
  o.dt = kDt;
  o.seed = 1;
  o.assets = RIDGELINE_ASSETS;
  o.now = LocalDateTime::Parse("2024-01-01T12:00:00");
  o.scriptText = "0 set pref:LevelDescription 10\n";
  o.scriptName = "<bench>";
  int64_t left = 0;
  double total = 0.0, cpu = 0.0;
  for (auto _ : state) {
    TimedLevel level(pilot, !pilot);
    std::ostringstream trace, err;
    if (RunWithFrontend(o, level, "bench", trace, err) != kRunOk) state.SkipWithError("the level did not run");
    state.SetIterationTime(level.seconds);
    total += level.seconds;
    cpu += level.cpuSeconds;
    left = level.enemiesLeft;
  }
  const double frameCount = static_cast<double>(frames) * static_cast<double>(state.iterations());
  const double perFrame = total / frameCount;
  state.counters["us_per_frame"] = perFrame * 1e6;
  state.counters["cpu_us_per_frame"] = cpu / frameCount * 1e6;
  state.counters["x_real_time"] = kDt / perFrame;
  state.counters["enemies_left"] = static_cast<double>(left);
  state.counters["peak_MiB"] = PeakMiB();
}

void Standing(benchmark::State& state) { Level10(state, false); }
void Autopilot(benchmark::State& state) { Level10(state, true); }

BENCHMARK(Standing)->Name("Level10/standing")->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Autopilot)->Name("Level10/autopilot")->Arg(1200)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
