#include "platform/engine/Random.h"

namespace rl {

// The mappings below are written out rather than taken from <random>'s distributions, whose
// results differ between standard libraries; a seed must replay the same run everywhere.

void Random::Seed(uint64_t seed) {
  std::seed_seq words{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  gen_.seed(words);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  uint64_t pick = (static_cast<uint64_t>(gen_()) * span) >> 32;
  return static_cast<int>(min + static_cast<int64_t>(pick));
}

float Random::Range(float min, float max) {
  double unit = static_cast<double>(gen_()) / 4294967295.0;
  return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

}  // namespace rl
