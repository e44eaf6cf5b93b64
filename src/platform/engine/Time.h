#pragma once
#include <cstdint>

namespace rl {

// Frame time as the game sees it. Scaled values follow the global time scale (0 or 1 in this game).
struct Time {
  float deltaTime = 0.0f;          // scaled frame time, seconds
  float unscaledDeltaTime = 0.0f;  // real frame time, seconds
  float timeScale = 1.0f;
  double time = 0.0;               // scaled time since the run started, seconds
  double unscaledTime = 0.0;       // real time since the run started, seconds
  int64_t frameCount = 0;          // frames begun so far; the first frame is 1
};

}  // namespace rl
