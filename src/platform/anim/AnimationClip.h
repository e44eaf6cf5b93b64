#pragma once
// A clip: keyframed local rotations (and, where needed, positions) of named bones below the
// object that plays it, with its own speed and wrap mode. Clips are scene data, written in the
// `clips` list of an Animation component (docs/animation-format.md); once read, a clip is
// immutable and shared by every player that was built from the same data.

#include <memory>
#include <string>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Math.h"

namespace rl {

// What a clip does at its end.
enum class WrapMode {
  Loop,          // starts again from its beginning
  Once,          // stops; the bones keep the last pose written
  ClampForever,  // holds its last frame, still playing, for as long as it is asked for
};

struct RotationKey {
  float time;
  Quat value;
};
struct PositionKey {
  float time;
  Vec3 value;
};

// The keys of one bone, each list in increasing time order; either list may be empty.
struct BoneTrack {
  std::string bone;  // path below the playing object, "Model/Armature/Pelvis"
  std::vector<RotationKey> rotation;
  std::vector<PositionKey> position;
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds; the last key's time when the data does not give it
  float speed = 1.0f;   // the speed a player starts the clip at
  WrapMode wrap = WrapMode::Loop;
  std::vector<BoneTrack> tracks;

  // The clip's own time for a player's time, by the wrap mode.
  float WrapTime(float time) const;
};

// Values between keys: rotations by spherical interpolation, positions linearly; before the
// first key the first value, after the last the last. `hint` is the key index of the previous
// call on the same list (kept by the caller to make the forward search short); it is updated.
Quat SampleRotation(const std::vector<RotationKey>& keys, float time, uint32_t& hint);
Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time, uint32_t& hint);

using ClipHandle = std::shared_ptr<const AnimationClip>;

namespace anim {
// Reads one clip record; on failure says why (with the place inside the record) in `error`.
bool ReadClip(const Value& v, AnimationClip& out, std::string& error);
Value WriteClip(const AnimationClip& clip);
const char* WrapName(WrapMode mode);
}  // namespace anim

template <>
struct FieldTraits<ClipHandle> {
  static std::string TypeName() { return "animation clip {name, length, speed, wrap, tracks}"; }
  static Value Get(const ClipHandle& clip, const RefContext&) { return clip ? anim::WriteClip(*clip) : Value(); }
  static bool Set(ClipHandle& m, const Value& v, const RefContext&, std::string& error);
};

}  // namespace rl
