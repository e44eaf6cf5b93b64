#pragma once
// The world's sound: clips by name from assets/resources, and every play sent to the backend at
// the global volume. One per World, made by the frontend that composes the platform:
//
//   NullAudioBackend backend;
//   SoundSystem sound(world, assets / "resources", backend, platform.volume());
//
// It registers itself with its world (a system with nothing to step: plays go out at once), so
// code finds it with SoundSystem::Of(world); removed from the world, or gone, it is found no more.
// Counts every play by clip name (for the headless runner's audio:plays targets).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/GlobalVolume.h"
#include "platform/engine/World.h"

namespace rl {

class SoundSystem final : public WorldSystem {
 public:
  // `volume` is the platform's global volume; it outlives the system. The system goes before
  // its world (as every system does).
  SoundSystem(World& world, std::filesystem::path resources, AudioBackend& backend, const GlobalVolume& volume);
  ~SoundSystem() override;
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // The world's sound system, or null.
  static SoundSystem* Of(const World& world) { return world.FindSystem<SoundSystem>(); }

  void Step(World&, float) override {}

  // The decoded clip, read on first use; null when the name has no readable file. A missing or
  // unreadable clip logs one error line the first time it is asked for.
  const ClipData* Find(std::string_view name);
  // Plays the clip once at volumeScale × the global volume (clamped to 0..1). An empty or unknown
  // clip plays nothing and counts nothing.
  void Play(const AudioClip& clip, float volumeScale = 1.0f);
  // The same, sounding from `position` (world): panned and attenuated where the backend can.
  void PlayAt(const AudioClip& clip, Vec3 position, float volumeScale = 1.0f);

  size_t playCount() const { return plays_; }
  size_t playCount(std::string_view clip) const;
  AudioBackend& backend() { return backend_; }

 private:
  // The clip's data and its volume for a play, counted; null when nothing plays.
  const ClipData* Prepare(const AudioClip& clip, float volumeScale, float& volume);

  World& world_;
  std::filesystem::path resources_;
  AudioBackend& backend_;
  const GlobalVolume& volume_;
  std::map<std::string, std::unique_ptr<ClipData>, std::less<>> clips_;  // null: missing or unreadable
  std::map<std::string, size_t, std::less<>> playsByClip_;
  size_t plays_ = 0;
};

}  // namespace rl
