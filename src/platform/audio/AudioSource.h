#pragma once
// An object's voice: plays clips through the world's sound system. PlayOneShot starts a clip at
// once; plays overlap.

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace rl {

class AudioSource : public Behaviour {
 public:
  AudioClip clip;            // what Play plays
  float volume = 1.0f;       // 0..1, times the global volume
  bool playOnAwake = false;  // Play when the object wakes

  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
  void Play() { PlayOneShot(clip); }

  void Awake() override;
};

}  // namespace rl
