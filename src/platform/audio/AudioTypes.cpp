/*
 * Registers AudioSource with its data fields, its Play action and a check of its volume.
 */
#include "platform/audio/AudioTypes.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/audio/AudioSource.h"

namespace rl {

void RegisterAudioTypes(TypeRegistry& r) {
  r.Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Action("Play", &AudioSource::Play)
      .Validate([](const AudioSource& s, std::vector<FieldProblem>& out) {
        // Written as a negated range so that NaN, which fails both comparisons, is reported too.
        if (!(s.volume >= 0.0f && s.volume <= 1.0f))
          out.push_back({"volume", fmt::format("must be 0 to 1, is {}", s.volume)});
      });
}

}  // namespace rl
