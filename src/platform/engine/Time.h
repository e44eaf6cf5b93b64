#pragma once
#include <cstdint>

namespace rl {

// Frame time as the game sees it. Scaled values follow the global time scale (0 or 1 in this game).
struct Time {
  float deltaTime = 0.0f;          // scaled frame time, seconds
  float unscaledDeltaTime = 0.0f;  // real frame time, seconds
  float timeScale = 1.0f;
  double time = 0.0;          // scaled time since the run started, seconds
  double unscaledTime = 0.0;  // real time since the run started, seconds
  int64_t frameCount = 0;     // frames begun so far; the first frame is 1
};

// Frame times and waits are floats (0.02f is a little under 0.02 s), so a clock, their sum,
// reaches the end of a wait of a whole number of frames a hair late: 5 s at 0.02 s frames would
// end in frame 251 instead of 250. A wait allows for that rounding: a float is good to six parts
// in a hundred million, so two parts in ten million of the wait's length cover the frame times'
// share and the wait's own, and stay far below a frame however long the wait.
inline constexpr double kFrameTimeRounding = 2e-7;

// The clock reading at which a wait of `seconds` (none if not above 0) from `now` is over.
inline double WaitEnd(double now, double seconds) {
  return seconds > 0.0 ? now + seconds * (1.0 - kFrameTimeRounding) : now;
}

}  // namespace rl
