/*
 * Plays clips through SDL_mixer. Open starts the audio subsystem and the device and reads back the
 * device's format, to which ChunkFor converts a clip on its first play. PlayAt works out distance
 * and direction with Spatialise, then goes through Start as Play does; Start picks the channel and
 * sets its volume, and its caller sets the panning. Converted clips stay in chunks_ until the
 * destructor, which stops playback before freeing them.
 */
#include "app/desktop/MixerBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace rl {

Spatial Spatialise(Vec3 listener, Vec3 right, Vec3 source) {
  constexpr float kFull = 4.0f, kSilent = 160.0f, kFade = 40.0f;
  Spatial s;
  const Vec3 to = source - listener;
  const float d = glm::length(to);
  if (!std::isfinite(d)) return {0.0f, 0.0f, 0.0f};
  s.gain = d <= kFull ? 1.0f : kFull / d;
  // The fade starts at 120 units and takes the remaining gain to zero by 160: at 140, 4 / 140 is
  // halved to about 0.014.
  if (d > kSilent - kFade) s.gain *= std::clamp((kSilent - d) / kFade, 0.0f, 1.0f);
  if (d < 1e-3f || glm::length(right) < 1e-6f) return s;
  const float pan = std::clamp(glm::dot(to / d, glm::normalize(right)), -1.0f, 1.0f);  // -1 left, +1 right
  const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
  // Scaled by the square root of 2 so that a centred sound (pan 0, 45 degrees) gives 1 in both
  // ears; at pan 1 the left falls to 0 and the right is capped at 1.
  s.left = std::min(1.0f, std::cos(angle) * 1.41421356f);
  s.right = std::min(1.0f, std::sin(angle) * 1.41421356f);
  return s;
}

namespace {

// What the sound libraries write to standard error while the device is opened (ALSA writes
// several lines when there is no sound card), held back: dropped when no device opens, since the
// game then says so in its own one line, and passed on when one does.
class HeldBackErrors {
 public:
  HeldBackErrors() {
    // Flushed first so that text already buffered goes to the real standard error and not into the
    // file.
    std::fflush(stderr);
    held_ = std::tmpfile();
    saved_ = held_ ? ::dup(STDERR_FILENO) : -1;
    if (saved_ >= 0) ::dup2(::fileno(held_), STDERR_FILENO);
  }
  // Puts standard error back; with `pass`, writes what was held to it.
  void Release(bool pass) {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    // Marks the release as done, so the destructor's own Release does nothing.
    saved_ = -1;
    if (pass) {
      std::rewind(held_);
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, held_)) > 0;) std::fwrite(buffer, 1, n, stderr);
    }
  }
  ~HeldBackErrors() {
    Release(true);
    if (held_) std::fclose(held_);
  }
  HeldBackErrors(const HeldBackErrors&) = delete;
  HeldBackErrors& operator=(const HeldBackErrors&) = delete;

 private:
  std::FILE* held_ = nullptr;
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string& error) {
  HeldBackErrors held;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = fmt::format("no sound driver: {}", SDL_GetError());
    held.Release(false);
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = fmt::format("no sound device: {}", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    held.Release(false);
    return nullptr;
  }
  held.Release(true);
  std::unique_ptr<MixerBackend> m(new MixerBackend);
  // The device may differ from what was asked for; ChunkFor converts to what is read here.
  Mix_QuerySpec(&m->frequency_, &m->format_, &m->channels_);
  Mix_AllocateChannels(32);
  return m;
}

MixerBackend::~MixerBackend() {
  // No channel may still be reading a chunk when it is freed; the sample bytes go later, with
  // chunks_ itself.
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Keyed by the clip's address, so a clip must stay in place and unchanged while the backend can
// play it.
Mix_Chunk* MixerBackend::ChunkFor(const ClipData& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second.chunk;
  Chunk c;
  if (clip.channels > 0 && clip.sampleRate > 0 && !clip.samples.empty()) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, format_,
                          static_cast<Uint8>(channels_), frequency_) >= 0) {
      const size_t bytes = clip.samples.size() * sizeof(int16_t);
      cvt.len = static_cast<int>(bytes);
      // Conversion happens in place and can grow the data, so the buffer has room for len_mult
      // times the input.
      c.bytes.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
      std::memcpy(c.bytes.data(), clip.samples.data(), bytes);
      cvt.buf = c.bytes.data();
      if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
        c.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
        // The chunk borrows these bytes, so they must not be resized from here on; moving c into
        // the map keeps their address.
        c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
      }
    }
  }
  // A clip the device cannot take is remembered as silent, not tried again on every play.
  return chunks_.emplace(&clip, std::move(c)).first->second.chunk;
}

int MixerBackend::Start(const ClipData& clip, float volume) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk || volume <= 0.0f) return -1;
  const int channel = Mix_PlayChannel(-1, chunk, 0);  // -1: every channel busy, the play is dropped
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  return channel;
}

void MixerBackend::Play(const ClipData& clip, float volume) {
  const int channel = Start(clip, volume);
  if (channel >= 0) Mix_SetPanning(channel, 255, 255);
}

void MixerBackend::PlayAt(const ClipData& clip, float volume, Vec3 position) {
  const Spatial s = Spatialise(listener_, right_, position);
  const int channel = Start(clip, volume * s.gain);
  if (channel >= 0)
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(s.left * 255.0f)),
                   static_cast<Uint8>(std::lround(s.right * 255.0f)));
}

void MixerBackend::SetMaster(float volume) {
  const int v =
      static_cast<int>(std::lround(std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  // master_ starts at -1, which no volume gives, so the first call gets through.
  if (v == master_) return;
  master_ = v;
  Mix_MasterVolume(v);
}

}  // namespace rl
