#pragma once
// The engine-wide random generator: one seedable stream, so a seeded run replays exactly.

#include <cstdint>
#include <random>

namespace rl {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  // Every bit of the seed counts: two different seeds give two different streams.
  void Seed(uint64_t seed);

  // Whole number from `min` up to but not including `max`; `min` when the range is empty.
  int Range(int min, int max);
  // Float from `min` to `max`, both included.
  float Range(float min, float max);
  // Float from 0 to 1, both included.
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937 gen_;
};

}  // namespace rl
