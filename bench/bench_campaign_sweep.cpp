// The human-like pilot's sweep of the whole campaign: 20 seeds x 10 levels, each run its own
// level on a fresh store, spread over worker processes (at most 6 by default: the machine is
// shared), as `ridgeline campaign --skill human --seeds 1-20 --summary` plays it. The target is
// under 60 s of wall time; `game_s` is the game time played, `runs` the levels played.
//
//   build/bench/bench_campaign_sweep [--benchmark_filter=...]   (RIDGELINE_SWEEP_JOBS=N to change the workers)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

#include "app/headless/CampaignSummary.h"

namespace rl {
namespace {

void BM_HumanSweep(benchmark::State& state) {
  SweepOptions o;
  o.campaign.assets = RIDGELINE_ASSETS;
  o.campaign.skill = PilotSkill::Human;
  o.firstSeed = 1;
  o.lastSeed = static_cast<uint64_t>(state.range(0));
  const char* jobs = std::getenv("RIDGELINE_SWEEP_JOBS");
  o.jobs = jobs ? std::max(1, std::atoi(jobs)) : 6;
  double gameSeconds = 0.0;
  size_t runs = 0;
  for (auto _ : state) {
    std::ostringstream err;
    std::vector<LevelResult> results = PlaySweep(o, err);
    gameSeconds = 0.0;
    for (const LevelResult& r : results) gameSeconds += r.seconds;
    runs = results.size();
    benchmark::DoNotOptimize(results.data());
  }
  state.counters["game_s"] = gameSeconds;
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["jobs"] = o.jobs;
}
BENCHMARK(BM_HumanSweep)->Arg(20)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace rl

BENCHMARK_MAIN();
