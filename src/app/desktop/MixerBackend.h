#pragma once
// Sound through SDL2_mixer: each play on a free channel at its volume, panned and attenuated for
// the listener (the view's camera) when it sounds from a point of the world, under a master
// volume (the player's setting, and silence while the game is muted).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace rl {

// How a sound at `source` is heard by a listener at `listener` whose right is `right`: the gain
// from its distance (full within 4 units, falling as 4 / distance, silent from 160) and the
// loudness of each ear (equal power; both 1 straight ahead or behind).
struct Spatial {
  float gain = 1.0f, left = 1.0f, right = 1.0f;
};
Spatial Spatialise(Vec3 listener, Vec3 right, Vec3 source);

class MixerBackend final : public AudioBackend {
 public:
  // The mixer on the default sound device, or null with the reason (no device, no driver).
  static std::unique_ptr<MixerBackend> Open(std::string& error);
  ~MixerBackend() override;
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  void Play(const ClipData& clip, float volume) override;
  void PlayAt(const ClipData& clip, float volume, Vec3 position) override;
  void SetListener(Vec3 position, Vec3 right) {
    listener_ = position;
    right_ = right;
  }
  // 0..1 over everything, sounds already playing included.
  void SetMaster(float volume);

 private:
  MixerBackend() = default;
  int Start(const ClipData& clip, float volume);
  Mix_Chunk* ChunkFor(const ClipData& clip);

  struct Chunk {
    std::vector<unsigned char> bytes;  // in the device's format; the chunk points into them
    Mix_Chunk* chunk = nullptr;
  };
  std::map<const ClipData*, Chunk> chunks_;
  int frequency_ = 44100, channels_ = 2;
  unsigned short format_ = 0;
  Vec3 listener_{0.0f}, right_{1.0f, 0.0f, 0.0f};
  int master_ = -1;
};

}  // namespace rl
