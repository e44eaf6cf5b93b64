#pragma once
// Audio clips: WAV files under assets/resources, known by file name without ".wav"
// ("FireSound" is assets/resources/FireSound.wav, subfolders allowed). Game code holds a clip by
// name (AudioClip); the sound system reads and decodes each file once, on first use.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class World;

// A clip by name; empty when none is set or loading failed.
class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  explicit operator bool() const { return !empty(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;

  // The clip `name` of the world's sound system; empty, with one error line, when it has no such
  // clip or the file cannot be read (also when the world has no sound system).
  static AudioClip Load(World& world, std::string_view name);

 private:
  std::string name_;
};

// A decoded clip: signed 16-bit samples, channels interleaved.
struct ClipData {
  std::string name;
  std::filesystem::path file;
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
  float seconds() const {
    return sampleRate > 0 && channels > 0
               ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels)
               : 0.0f;
  }
};

// A clip file larger than this is refused before it is read: a sound of the game lasts seconds,
// and a file of hundreds of megabytes would be held in memory twice while it is decoded.
inline constexpr uintmax_t kMaxClipBytes = uintmax_t{16} << 20;

// Reads a WAV file; false with the reason in `error` when it cannot be read or decoded, or when
// it is larger than kMaxClipBytes.
bool ReadWav(const std::filesystem::path& file, ClipData& out, std::string& error);

// Every WAV file under `resources`, checked: one "file: message" per file that cannot be read and
// per clip name used by two files. Empty when all are sound.
std::vector<std::string> CheckClips(const std::filesystem::path& resources);

}  // namespace rl
