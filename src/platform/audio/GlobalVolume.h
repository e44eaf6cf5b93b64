#pragma once
// The game's global volume, 0 (silent) to 1 (full): the audio backend scales every source by it.
// One per platform set (platform/services/Platform.h); the game mutes and unmutes through it.

#include <algorithm>
#include <cmath>

namespace rl {

class GlobalVolume {
 public:
  float volume() const { return volume_; }
  // Kept to 0..1; a value that is not a number leaves the volume as it was.
  void SetVolume(float volume) {
    if (!std::isnan(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
  }

 private:
  float volume_ = 1.0f;
};

}  // namespace rl
