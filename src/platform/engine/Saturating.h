#pragma once
// Counters the rules raise without end (score, hits, shots, deaths) stop at their type's end
// instead of wrapping around: a signed wrap is undefined, and a score that turns negative after
// one more hit is plainly wrong.

#include <limits>
#include <type_traits>

namespace rl {

// value + step, held to the type's range: the largest value when the sum would pass it, the
// smallest when it would fall below it.
template <typename T>
constexpr T SaturatingAdd(T value, T step) {
  static_assert(std::is_integral_v<T>, "SaturatingAdd is for integer counters");
  T sum{};
  if (!__builtin_add_overflow(value, step, &sum)) return sum;
  return step > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// Raises a counter by one, staying at its type's largest value once there.
template <typename T>
constexpr void SaturatingIncrement(T& counter) {
  counter = SaturatingAdd(counter, T{1});
}

}  // namespace rl
