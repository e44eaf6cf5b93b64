#pragma once
// The clock and the counters both raw-Bullet peers report, named as Ridgeline's W prints them so
// bench/peers/compare can read the three programs alike.
#include <benchmark/benchmark.h>
#include <time.h>

#include "Soldiers.h"

namespace peers {

// CPU time of this thread, in seconds: on a loaded machine the wall clock counts other
// programs' turns on the core too.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The run's times a frame and a soldier, and its tallies.
inline void Report(benchmark::State& state, double seconds, double cpuSeconds, int n, const Tallies& tallies) {
  state.counters["ms_per_frame"] = seconds * 1e3 / kFrames;
  state.counters["cpu_ms_per_frame"] = cpuSeconds * 1e3 / kFrames;
  state.counters["us_per_soldier"] = cpuSeconds * 1e6 / kFrames / n;
  state.counters["made"] = static_cast<double>(tallies.made);
  state.counters["wall"] = static_cast<double>(tallies.wall);
  state.counters["ground"] = static_cast<double>(tallies.ground);
  state.counters["expired_front"] = static_cast<double>(tallies.expiredInFront);
  state.counters["expired_behind"] = static_cast<double>(tallies.expiredBehind);
  state.counters["flying"] = static_cast<double>(tallies.flying);
}

}  // namespace peers
