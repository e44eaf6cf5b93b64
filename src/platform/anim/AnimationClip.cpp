/*
 * Reads animation clip records into shared, immutable clips, writes them back, and samples their
 * keys. Setting a clip field runs ReadClip, which validates the whole record, then Intern, which
 * hands out a live equal clip if there is one and otherwise stores the new one. Sampling relies on
 * the strictly increasing key times that ReadKeys enforces, and keeps its search position in the
 * caller's hint. The table of interned clips is the one piece of shared state here, and a mutex
 * guards it.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

namespace rl {

float AnimationClip::WrapTime(float time) const {
  // A clip whose keys all sit at time 0 has length 0, and fmod by zero would give NaN.
  if (length <= 0.0f) return 0.0f;
  switch (wrap) {
    case WrapMode::Loop: {
      // fmod keeps the sign of the time, so a player running backwards gets a negative remainder.
      // With length 2, a time of 5 gives 1, and -0.5 stays -0.5 until the length is added, giving
      // 1.5.
      float t = std::fmod(time, length);
      return t < 0.0f ? t + length : t;
    }
    // Both modes hold the first or last frame outside the clip. The result does not tell that a
    // Once clip has ended, so the caller has to compare its own time with the length.
    case WrapMode::Once:
    case WrapMode::ClampForever: return std::clamp(time, 0.0f, length);
  }
  return 0.0f;
}

namespace {

// Index of the last key at or before `time` (0 when `time` is before every key), searching
// forward from `hint` first: players mostly move forward by a small step.
template <class Key>
uint32_t KeyAt(const std::vector<Key>& keys, float time, uint32_t hint) {
  // The list must not be empty, or n - 1 below would wrap around; SampleKeys returns before
  // calling in that case.
  const auto n = static_cast<uint32_t>(keys.size());
  // A hint past the end, or one whose key lies after the time (as when a loop starts over), is
  // useless for a forward search, so the search restarts at the first key.
  if (hint >= n || keys[hint].time > time) hint = 0;
  // Four linear steps cover normal playback; a bigger jump falls through to a binary search of the
  // rest. With keys at 0, 1, 2, 3, 4, 5, 6, hint 0 and time 5.5, the loop stops at index 4 and
  // upper_bound finds index 6, so the result is 5.
  for (uint32_t steps = 0; steps < 4 && hint + 1 < n; ++steps) {
    if (keys[hint + 1].time > time) return hint;
    ++hint;
  }
  if (hint + 1 >= n) return n - 1;
  auto it = std::upper_bound(keys.begin() + hint, keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  return static_cast<uint32_t>(std::max<ptrdiff_t>(0, (it - keys.begin()) - 1));
}

// The value at `time` between the keys around it, by `blend`; before the first key the first
// key's value, after the last the last's; with no keys, `none`.
template <class Key, class Value, class Blend>
Value SampleKeys(const std::vector<Key>& keys, float time, uint32_t& hint, Value none, Blend blend) {
  if (keys.empty()) return none;
  uint32_t i = KeyAt(keys, time, hint);
  hint = i;
  // KeyAt also returns 0 for a time before the first key; without the second test the blend factor
  // would be negative there and extrapolate.
  if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
  const Key& a = keys[i];
  const Key& b = keys[i + 1];
  float span = b.time - a.time;
  // Keys at 1 and 3 sampled at 1.5 blend with a factor of 0.25. ReadKeys refuses equal times, so
  // the span test protects against dividing by zero only for lists built in another way.
  return span > 0.0f ? blend(a.value, b.value, (time - a.time) / span) : b.value;
}

}  // namespace

// An empty list yields the identity, not the bone's rest rotation, so a caller that wants the rest
// pose kept must test for keys first. SamplePosition does the same with the zero vector.
Quat SampleRotation(const std::vector<RotationKey>& keys, float time, uint32_t& hint) {
  return SampleKeys(keys, time, hint, IdentityQuat(),
                    [](const Quat& a, const Quat& b, float t) { return Slerp(a, b, t); });
}

Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time, uint32_t& hint) {
  return SampleKeys(keys, time, hint, Vec3(0.0f),
                    [](const Vec3& a, const Vec3& b, float t) { return glm::mix(a, b, t); });
}

namespace anim {

// These spellings are part of the data format: ReadClip matches against them and WriteClip emits
// them, so changing one makes existing records unreadable.
const char* WrapName(WrapMode mode) {
  switch (mode) {
    case WrapMode::Loop: return "Loop";
    case WrapMode::Once: return "Once";
    case WrapMode::ClampForever: return "ClampForever";
  }
  return "Loop";
}

namespace {

bool ReadFloat(const Value& v, float& out, std::string& error) {
  double d;
  if (!field::ReadNumber(v, d, error)) return false;
  // NaN compares false with everything, so it would slip past the order checks in ReadKeys and the
  // length check in ReadClip.
  if (!std::isfinite(d)) {
    error = "expected a finite number";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// [[t, x, y, z], ...] with times increasing from 0.
template <class Key, class Convert>
bool ReadKeys(const Value& v, std::vector<Key>& out, Convert convert, std::string& error) {
  if (!v.isList()) {
    error = std::string("expected a list of [time, x, y, z], got ") + v.kindName();
    return false;
  }
  out.clear();
  out.reserve(v.asList().size());
  for (size_t i = 0; i < v.asList().size(); ++i) {
    const Value& k = v.asList()[i];
    auto fail = [&](const std::string& why) {
      error = fmt::format("key {}: {}", i, why);
      return false;
    };
    if (!k.isList() || k.asList().size() != 4)
      return fail(k.isList() ? fmt::format("expected [time, x, y, z], got a list of {}", k.asList().size())
                             : std::string("expected [time, x, y, z], got ") + k.kindName());
    float f[4];
    for (size_t j = 0; j < 4; ++j) {
      std::string why;
      if (!ReadFloat(k.asList()[j], f[j], why)) return fail(why);
    }
    if (f[0] < 0.0f) return fail("time is negative");
    // KeyAt's search and the division in SampleKeys need strictly increasing times. The comparison
    // uses the narrowed floats, so two times that differ only beyond float precision are refused
    // as well.
    if (!out.empty() && f[0] <= out.back().time) return fail("time is not after the previous key's");
    out.push_back(Key{f[0], convert(Vec3(f[1], f[2], f[3]))});
  }
  return true;
}

const Value* Member(const Value& v, const char* key) { return v.Member(key); }

}  // namespace

bool ReadClip(const Value& v, AnimationClip& out, std::string& error) {
  if (!v.isObject()) {
    error = std::string("expected an animation clip object, got ") + v.kindName();
    return false;
  }
  // Everything is built in a local clip and moved out at the very end, so a failed read leaves
  // `out` untouched.
  AnimationClip clip;
  // Unknown keys are errors because most keys are optional: a misspelled "speed" would otherwise
  // be dropped silently and the default used.
  for (const auto& [key, value] : v.asObject()) {
    if (key != "name" && key != "length" && key != "speed" && key != "wrap" && key != "tracks") {
      error = fmt::format("unknown key \"{}\"", key);
      return false;
    }
  }
  const Value* name = Member(v, "name");
  if (!name || !name->isString() || name->asString().empty()) {
    error = name ? "name: expected a non-empty string" : "missing \"name\"";
    return false;
  }
  clip.name = name->asString();
  // From here on messages carry the clip's name, and each level adds its place, as in: clip
  // "Walk": track 2: rotation: key 0: time is negative.
  auto fail = [&](const std::string& why) {
    error = fmt::format("clip \"{}\": {}", clip.name, why);
    return false;
  };
  // Zero and negative speeds pass; only numbers that are not finite are refused.
  if (const Value* speed = Member(v, "speed")) {
    std::string why;
    if (!ReadFloat(*speed, clip.speed, why)) return fail("speed: " + why);
  }
  if (const Value* wrap = Member(v, "wrap")) {
    bool known = false;
    for (WrapMode m : {WrapMode::Loop, WrapMode::Once, WrapMode::ClampForever})
      if (wrap->isString() && wrap->asString() == WrapName(m)) {
        clip.wrap = m;
        known = true;
      }
    if (!known) return fail("wrap: expected one of \"Loop\", \"Once\", \"ClampForever\"");
  }
  const Value* tracks = Member(v, "tracks");
  if (!tracks || !tracks->isList()) return fail(tracks ? "tracks: expected a list" : "missing \"tracks\"");
  float lastKey = 0.0f;
  for (size_t i = 0; i < tracks->asList().size(); ++i) {
    const Value& t = tracks->asList()[i];
    auto trackFail = [&](const std::string& why) { return fail(fmt::format("track {}: {}", i, why)); };
    if (!t.isObject()) return trackFail(std::string("expected an object, got ") + t.kindName());
    for (const auto& [key, value] : t.asObject())
      if (key != "bone" && key != "rotation" && key != "position")
        return trackFail(fmt::format("unknown key \"{}\"", key));
    BoneTrack track;
    const Value* bone = Member(t, "bone");
    if (!bone || !bone->isString() || bone->asString().empty())
      return trackFail(bone ? "bone: expected a non-empty path" : "missing \"bone\"");
    track.bone = bone->asString();
    std::string why;
    if (const Value* rot = Member(t, "rotation"))
      if (!ReadKeys(
              *rot, track.rotation, [](Vec3 e) { return EulerDegrees(e); }, why))
        return trackFail("rotation: " + why);
    if (const Value* pos = Member(t, "position"))
      if (!ReadKeys(
              *pos, track.position, [](Vec3 p) { return p; }, why))
        return trackFail("position: " + why);
    if (track.rotation.empty() && track.position.empty()) return trackFail("has neither rotation nor position keys");
    // Any bad track ends the read, so clip.tracks holds exactly the i earlier tracks and j is also
    // the track's number in the record.
    for (size_t j = 0; j < i; ++j)
      if (clip.tracks[j].bone == track.bone)
        return trackFail(fmt::format("bone \"{}\" has track {} already", track.bone, j));
    if (!track.rotation.empty()) lastKey = std::max(lastKey, track.rotation.back().time);
    if (!track.position.empty()) lastKey = std::max(lastKey, track.position.back().time);
    clip.tracks.push_back(std::move(track));
  }
  // The length defaults to the last key and may exceed it, but not fall short. With a last key at
  // 1.2, no length gives 1.2, a length of 2 holds the last pose for the remaining 0.8 seconds, and
  // a length of 1 is refused.
  clip.length = lastKey;
  if (const Value* length = Member(v, "length")) {
    std::string why;
    if (!ReadFloat(*length, clip.length, why)) return fail("length: " + why);
    if (clip.length < lastKey)
      return fail(fmt::format("length {} is shorter than its last key at {}", clip.length, lastKey));
  }
  out = std::move(clip);
  return true;
}

// Length, speed and wrap are written even when the source record left them out. Rotations go back
// to Euler degrees, so reading the result again can give slightly different quaternions.
Value WriteClip(const AnimationClip& clip) {
  auto key = [](float t, Vec3 v) { return Value(Value::List{t, v.x, v.y, v.z}); };
  Value::List tracks;
  for (const BoneTrack& t : clip.tracks) {
    Value::Object o{{"bone", t.bone}};
    if (!t.rotation.empty()) {
      Value::List keys;
      for (const RotationKey& k : t.rotation) keys.push_back(key(k.time, ToEulerDegrees(k.value)));
      o.emplace_back("rotation", std::move(keys));
    }
    if (!t.position.empty()) {
      Value::List keys;
      for (const PositionKey& k : t.position) keys.push_back(key(k.time, k.value));
      o.emplace_back("position", std::move(keys));
    }
    tracks.push_back(std::move(o));
  }
  return Value::Object{{"name", clip.name},
                       {"length", clip.length},
                       {"speed", clip.speed},
                       {"wrap", WrapName(clip.wrap)},
                       {"tracks", std::move(tracks)}};
}

}  // namespace anim

namespace {

// Compares exactly, without tolerance, since a match makes two players share one clip. A new field
// of AnimationClip has to be compared here, or clips that differ only in it would be merged.
bool SameClip(const AnimationClip& a, const AnimationClip& b) {
  if (a.name != b.name || a.length != b.length || a.speed != b.speed || a.wrap != b.wrap ||
      a.tracks.size() != b.tracks.size())
    return false;
  for (size_t i = 0; i < a.tracks.size(); ++i) {
    const BoneTrack& x = a.tracks[i];
    const BoneTrack& y = b.tracks[i];
    if (x.bone != y.bone || x.rotation.size() != y.rotation.size() || x.position.size() != y.position.size())
      return false;
    for (size_t k = 0; k < x.rotation.size(); ++k)
      if (x.rotation[k].time != y.rotation[k].time || x.rotation[k].value != y.rotation[k].value) return false;
    for (size_t k = 0; k < x.position.size(); ++k)
      if (x.position[k].time != y.position[k].time || x.position[k].value != y.position[k].value) return false;
  }
  return true;
}

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ULL; }
// memcpy reads the float's bits without breaking the aliasing rules.
uint64_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Covers only part of the clip: speed, wrap and some key components are left out. That is enough
// to choose candidates, because Intern confirms each with SameClip.
uint64_t HashClip(const AnimationClip& c) {
  uint64_t h = Mix(0xcbf29ce484222325ULL, std::hash<std::string>{}(c.name));
  h = Mix(h, FloatBits(c.length));
  h = Mix(h, c.tracks.size());
  for (const BoneTrack& t : c.tracks) {
    h = Mix(h, std::hash<std::string>{}(t.bone));
    for (const RotationKey& k : t.rotation) h = Mix(Mix(h, FloatBits(k.time)), FloatBits(k.value.x + k.value.y));
    for (const PositionKey& k : t.position) h = Mix(Mix(h, FloatBits(k.time)), FloatBits(k.value.x + k.value.y));
  }
  return h;
}

// Every instance of a body template reads the same clip data: keep one copy of each clip.
ClipHandle Intern(AnimationClip&& clip) {
  static std::mutex mutex;
  // Weak pointers let a clip die with its last user; the table alone does not keep it alive.
  static std::unordered_multimap<uint64_t, std::weak_ptr<const AnimationClip>> known;
  const uint64_t h = HashClip(clip);
  // Search and insertion share one lock, so two threads reading equal clips cannot both add one.
  std::lock_guard lock(mutex);
  auto [first, last] = known.equal_range(h);
  for (auto it = first; it != last;) {
    // lock() tests and takes ownership in one step, so the clip cannot vanish between the check
    // and the return. Expired entries met under this hash are erased on the way; those under other
    // hashes stay until their hash is looked up.
    if (ClipHandle live = it->second.lock()) {
      if (SameClip(*live, clip)) return live;
      ++it;
    } else {
      it = known.erase(it);
    }
  }
  auto made = std::make_shared<const AnimationClip>(std::move(clip));
  known.emplace(h, made);
  return made;
}

}  // namespace

bool FieldTraits<ClipHandle>::Set(ClipHandle& m, const Value& v, const RefContext&, std::string& error) {
  if (v.isNull()) {
    m = nullptr;
    return true;
  }
  AnimationClip clip;
  // On failure `m` keeps the clip it had.
  if (!anim::ReadClip(v, clip, error)) return false;
  m = Intern(std::move(clip));
  return true;
}

}  // namespace rl
