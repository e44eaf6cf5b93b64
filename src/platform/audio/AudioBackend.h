#pragma once
// Where sound goes: one small interface a frontend implements (the desktop plays through its
// mixer; headless runs use NullAudioBackend, which records every play).

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Math.h"

namespace rl {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip once at `volume` (0..1, the global volume already applied). Plays overlap;
  // nothing waits for one to end.
  virtual void Play(const ClipData& clip, float volume) = 0;
  // The same, sounding from a point of the world: a backend that places sounds pans and
  // attenuates it for the listener; one that does not plays it as Play does.
  virtual void PlayAt(const ClipData& clip, float volume, Vec3 position) {
    (void)position;
    Play(clip, volume);
  }
};

// Plays nothing and remembers each play, in order.
class NullAudioBackend final : public AudioBackend {
 public:
  struct PlayRecord {
    std::string clip;
    float volume;
  };
  void Play(const ClipData& clip, float volume) override { plays.push_back({clip.name, volume}); }
  std::vector<PlayRecord> plays;
};

}  // namespace rl
