/*
 * Decodes WAV files into interleaved 16-bit samples through SDL, and checks a resources folder for
 * unreadable files and clip names used twice. ReadWav tests the size, loads the file and converts
 * by sample format; CheckClips runs it on each file it finds. AudioClip::Load instead asks the
 * world's sound system and keeps only the name.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <map>
#include <system_error>

#include <SDL.h>
#include <fmt/format.h>

#include "platform/audio/SoundSystem.h"
#include "platform/engine/Log.h"

namespace rl {

AudioClip AudioClip::Load(World& world, std::string_view name) {
  SoundSystem* sound = SoundSystem::Of(world);
  if (!sound) {
    Log::Error("audio clip \"" + std::string(name) + "\" cannot be loaded: no sound system");
    return {};
  }
  return sound->Find(name) ? AudioClip(std::string(name)) : AudioClip();
}

bool ReadWav(const std::filesystem::path& file, ClipData& out, std::string& error) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  // When the size cannot be read the load still goes ahead, and SDL supplies the error.
  if (!ec && size > kMaxClipBytes) {
    error = fmt::format("the file is larger than {} MiB, the limit of a sound clip", kMaxClipBytes >> 20);
    return false;
  }
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length)) {
    error = SDL_GetError();
    if (error.empty()) error = "not a WAV file";
    return false;
  }
  out.file = file;
  out.sampleRate = spec.freq;
  out.channels = spec.channels;
  out.samples.clear();
  bool ok = true;
  switch (spec.format) {
    case AUDIO_S16LSB:
      out.samples.resize(length / 2);
      SDL_memcpy(out.samples.data(), buffer, out.samples.size() * 2);
      break;
    case AUDIO_U8:
      out.samples.resize(length);
      // Unsigned 8-bit samples are centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
      // 32512.
      for (Uint32 i = 0; i < length; ++i)
        out.samples[i] = static_cast<int16_t>((static_cast<int>(buffer[i]) - 128) * 256);
      break;
    case AUDIO_F32LSB: {
      out.samples.resize(length / 4);
      for (size_t i = 0; i < out.samples.size(); ++i) {
        float f;
        SDL_memcpy(&f, buffer + i * 4, 4);
        // Float samples may exceed full scale, and converting such a value to int16_t would
        // overflow; 1.0 becomes 32767.
        f = f < -1.0f ? -1.0f : f > 1.0f ? 1.0f : f;
        out.samples[i] = static_cast<int16_t>(f * 32767.0f);
      }
      break;
    }
    default: error = "unsupported sample format (use 8-bit, 16-bit or 32-bit float PCM)"; ok = false;
  }
  // The buffer belongs to SDL, so an unsupported format sets `ok` instead of returning early and
  // skipping this call.
  SDL_FreeWAV(buffer);
  if (ok && (out.sampleRate <= 0 || out.channels <= 0)) {
    error = "no sample rate or channels";
    ok = false;
  }
  return ok;
}

std::vector<std::string> CheckClips(const std::filesystem::path& resources) {
  std::vector<std::string> problems;
  std::error_code ec;
  if (!std::filesystem::is_directory(resources, ec)) return problems;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(resources, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".wav") files.push_back(it->path());
  // Directory order is unspecified; sorting keeps the report stable, as well as which of two
  // duplicates counts as the first.
  std::sort(files.begin(), files.end());
  std::map<std::string, std::filesystem::path> byName;
  for (const auto& f : files) {
    ClipData data;
    std::string error;
    if (!ReadWav(f, data, error)) problems.push_back(f.string() + ": cannot read the WAV file: " + error);
    // Unreadable files claim their name too, so a duplicate is reported even if the first file is
    // broken.
    auto [it, fresh] = byName.emplace(f.stem().string(), f);
    if (!fresh)
      problems.push_back(f.string() + ": duplicate clip name \"" + f.stem().string() + "\" (also in " +
                         it->second.string() + ")");
  }
  return problems;
}

}  // namespace rl
