#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/data/Registry.h"

namespace rl {

// A clip field is written as the clip's name ("FireSound"), or "" / null for none.
template <>
struct FieldTraits<AudioClip> {
  static std::string TypeName() { return "audio clip name"; }
  static Value Get(const AudioClip& c, const RefContext&) { return c.empty() ? Value() : Value(c.name()); }
  static bool Set(AudioClip& m, const Value& v, const RefContext&, std::string& error) {
    if (v.isNull()) {
      m = AudioClip();
      return true;
    }
    if (!v.isString()) {
      error = std::string("expected a clip name, got ") + v.kindName();
      return false;
    }
    m = AudioClip(v.asString());
    return true;
  }
};

// Registers AudioSource.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace rl
