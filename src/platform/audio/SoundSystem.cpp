/*
 * Finds, decodes and caches clips by name, and passes plays on to the audio backend at their final
 * volume. AudioSource calls PlayAt, which goes through Prepare for the clip data, the volume and
 * the play counts, and Prepare calls Find, which touches the disk only for a name not asked for
 * before. The world, backend and global volume are held by reference and must outlive the system.
 */
#include "platform/audio/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {
namespace {

std::optional<std::filesystem::path> FindWav(const std::filesystem::path& root, std::string_view name) {
  std::error_code ec;
  std::filesystem::path direct = root / (std::string(name) + ".wav");
  // A file directly in the root wins over files of the same name in subfolders.
  if (std::filesystem::is_regular_file(direct, ec)) return direct;
  std::vector<std::filesystem::path> found;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".wav" && it->path().stem() == name)
      found.push_back(it->path());
  if (found.empty()) return std::nullopt;
  // Traversal order is unspecified, so the smallest path is taken to get the same file on each
  // run.
  return *std::min_element(found.begin(), found.end());
}

}  // namespace

SoundSystem::SoundSystem(World& world, std::filesystem::path resources, AudioBackend& backend,
                         const GlobalVolume& volume)
    : world_(world), resources_(std::move(resources)), backend_(backend), volume_(volume) {
  world_.AddSystem(SystemPhase::Render, this);
}

SoundSystem::~SoundSystem() { world_.RemoveSystem(this); }

const ClipData* SoundSystem::Find(std::string_view name) {
  // A null entry records an earlier failure: the name gives null again with no new search or log
  // line, even if the file has appeared since.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  std::unique_ptr<ClipData> data;
  // A clip name is a file name: nothing that climbs out of the resources folder.
  bool plain = !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
               name != "." && name != "..";
  std::optional<std::filesystem::path> file = plain ? FindWav(resources_, name) : std::nullopt;
  if (!file) {
    Log::Error("audio clip \"" + std::string(name) + "\" not found in " + resources_.string());
  } else {
    data = std::make_unique<ClipData>();
    std::string error;
    if (ReadWav(*file, *data, error)) {
      data->name = std::string(name);
    } else {
      Log::Error("audio clip \"" + std::string(name) + "\" cannot be read (" + file->string() + "): " + error);
      data.reset();
    }
  }
  // The map holds the data through unique_ptr, so returned pointers stay valid while other clips
  // are added.
  return clips_.emplace(std::string(name), std::move(data)).first->second.get();
}

const ClipData* SoundSystem::Prepare(const AudioClip& clip, float volumeScale, float& volume) {
  if (clip.empty()) return nullptr;
  const ClipData* data = Find(clip.name());
  if (!data) return nullptr;
  volume = volume_.volume() * volumeScale;
  // A volume that is not finite plays silently. With a global volume of 0.5, a source volume of
  // 0.8 and a scale of 0.5, the backend gets 0.2.
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  // Counted once the clip is found, so muted plays count and plays of missing clips do not.
  ++plays_;
  ++playsByClip_[clip.name()];
  return data;
}

void SoundSystem::Play(const AudioClip& clip, float volumeScale) {
  float volume = 0.0f;
  if (const ClipData* data = Prepare(clip, volumeScale, volume)) backend_.Play(*data, volume);
}

void SoundSystem::PlayAt(const AudioClip& clip, Vec3 position, float volumeScale) {
  float volume = 0.0f;
  if (const ClipData* data = Prepare(clip, volumeScale, volume)) backend_.PlayAt(*data, volume, position);
}

size_t SoundSystem::playCount(std::string_view clip) const {
  auto it = playsByClip_.find(clip);
  return it == playsByClip_.end() ? 0 : it->second;
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
  // Without a sound system in the world the play is dropped silently. Only the source's volume is
  // applied here; Prepare applies the global one.
  if (SoundSystem* s = SoundSystem::Of(world())) s->PlayAt(c, transform().position(), volume * volumeScale);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

}  // namespace rl
