/*
 * Plays named clips on the bones below its object and blends those that run together. Play,
 * CrossFade, Stop and SetSpeed change only the state kept for each clip (time, speed, weights,
 * fade rate); bones move in Step. Step advances fades and times, has Blend add the weighted
 * samples into each bone's sums, then writes the sums to the transforms. Name lookups and Step
 * first call BindIfChanged, which rebuilds states_ and bones_ together when the clip list differs,
 * because the bone indices held in a state are valid only for the bones_ built with it.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl {

namespace {
// A fade this close to its end is done (float steps of dt / fadeLength rarely land on 1 exactly).
constexpr float kWeightSnap = 1e-4f;
}  // namespace

// --- Requests ------------------------------------------------------------------------------------

AnimationState* Animation::State(std::string_view name) {
  // Brings the states up to date before the search. The pointer returned points into states_, so
  // it must not be kept past the next rebind.
  BindIfChanged();
  for (AnimationState& s : states_)
    if (s.clip->name == name) return &s;
  return nullptr;
}

const AnimationState* Animation::State(std::string_view name) const {
  // The lookup may have to rebind, which changes members, so the const version casts its const
  // away.
  return const_cast<Animation*>(this)->State(name);
}

AnimationState* Animation::Request(std::string_view name) {
  if (AnimationState* s = State(name)) return s;
  // Each unknown name is logged once per player, so a request repeated every frame does not flood
  // the log.
  if (std::find(reportedNames_.begin(), reportedNames_.end(), name) == reportedNames_.end()) {
    reportedNames_.emplace_back(name);
    Log::Error(fmt::format("Animation on \"{}\": no clip \"{}\"", gameObject().path(), name));
  }
  return nullptr;
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = Request(name);
  if (!target) return false;
  for (AnimationState& s : states_) {
    if (&s == target) continue;
    s.enabled = false;
    s.weight = s.targetWeight = 0.0f;
  }
  // A clip that is already running goes on from its present time; only a stopped one starts at 0.
  if (!target->enabled) {
    target->enabled = true;
    target->time = 0.0f;
  }
  target->weight = target->targetWeight = 1.0f;
  // Cancels a fade that an earlier CrossFade left under way.
  target->fadeRate = 0.0f;
  return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
  AnimationState* target = Request(name);
  if (!target) return false;
  // Weight change per second: a fade of 0.25 s gives 4. A length of zero or less gives 0, which
  // Step takes as a jump straight to the target weight.
  const float rate = fadeLength > 0.0f ? 1.0f / fadeLength : 0.0f;
  for (AnimationState& s : states_) {
    if (&s == target || !s.enabled) continue;
    s.targetWeight = 0.0f;
    s.fadeRate = rate;
  }
  // A clip still fading out is picked up where it is: at weight 0.4 it climbs again from 0.4,
  // without a jump in pose or time.
  if (!target->enabled) {
    target->enabled = true;
    target->time = 0.0f;
    target->weight = 0.0f;
  }
  target->targetWeight = 1.0f;
  target->fadeRate = rate;
  return true;
}

void Animation::Stop() {
  // The times may stay as they are, since Play and CrossFade reset the time of a stopped clip. The
  // bones keep the pose last written to them.
  for (AnimationState& s : states_) {
    s.enabled = false;
    s.weight = s.targetWeight = 0.0f;
  }
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = State(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  const_cast<Animation*>(this)->BindIfChanged();
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

void Animation::SetSpeed(std::string_view name, float speed) {
  if (AnimationState* s = Request(name)) s->speed = speed;
}

// --- Binding -------------------------------------------------------------------------------------

void Animation::CheckClips(const std::vector<ClipHandle>& clips, const GameObject& owner,
                           std::vector<std::string>& problems) {
  for (size_t i = 0; i < clips.size(); ++i) {
    if (!clips[i]) {
      problems.push_back(fmt::format("entry {}: is null, not a clip", i));
      continue;
    }
    const AnimationClip& c = *clips[i];
    // Looks only at earlier entries and stops at the first match, so a repeated name gives one
    // problem for each later entry.
    for (size_t j = 0; j < i; ++j)
      if (clips[j] && clips[j]->name == c.name) {
        problems.push_back(fmt::format("entry {}: clip \"{}\" has the name of entry {}", i, c.name, j));
        break;
      }
    for (size_t t = 0; t < c.tracks.size(); ++t)
      if (!owner.transform().Find(c.tracks[t].bone))
        problems.push_back(fmt::format("entry {}: clip \"{}\" track {}: no bone \"{}\" below \"{}\"", i, c.name, t,
                                       c.tracks[t].bone, owner.name()));
  }
}

void Animation::BindIfChanged() {
  bool same = boundClips_.size() == clips.size();
  // Compares the clip pointers in order, so reordering the list also rebinds.
  for (size_t i = 0; same && i < clips.size(); ++i) same = boundClips_[i] == clips[i].get();
  if (same) return;

  // Set aside, not discarded: the play states and rest poses are carried over from these below.
  std::vector<AnimationState> old = std::move(states_);
  std::vector<Bone> oldBones = std::move(bones_);
  states_.clear();
  bones_.clear();
  boundClips_.clear();
  std::vector<std::string> missing;
  for (const ClipHandle& c : clips) {
    // Nulls and duplicates are recorded too; without them the sizes would differ on every call and
    // each call would rebind.
    boundClips_.push_back(c.get());
    if (!c) continue;
    bool duplicate =
        std::any_of(states_.begin(), states_.end(), [&](const AnimationState& s) { return s.clip->name == c->name; });
    if (duplicate) continue;  // the first clip of a name is the one played
    AnimationState s;
    s.clip = c;
    s.speed = c->speed;
    // A clip that was there before keeps its play state.
    for (const AnimationState& o : old)
      if (o.clip == c) {
        s.time = o.time;
        s.speed = o.speed;
        s.weight = o.weight;
        s.enabled = o.enabled;
        s.targetWeight = o.targetWeight;
        s.fadeRate = o.fadeRate;
      }
    std::vector<std::string> clipMissing;
    for (const BoneTrack& track : c->tracks) {
      Transform* t = transform().Find(track.bone);
      if (!t) {
        // Holds the missing track's place, so that trackBone keeps the same indices as the clip's
        // tracks.
        s.trackBone.push_back(kNoBone);
        clipMissing.push_back(fmt::format("\"{}\"", track.bone));
        continue;
      }
      // Clips that move the same transform share one Bone, which is what lets their samples add up
      // in one place.
      uint32_t index = 0;
      while (index < bones_.size() && bones_[index].transform != t) ++index;
      if (index == bones_.size()) {
        Bone b;
        b.object = &t->gameObject();
        b.transform = t;
        b.restRotation = t->localRotation();
        b.restPosition = t->localPosition();
        // A bone this player moved already keeps its first rest pose.
        for (const Bone& ob : oldBones)
          if (ob.transform == t && ob.object) {
            b.restRotation = ob.restRotation;
            b.restPosition = ob.restPosition;
          }
        bones_.push_back(b);
      }
      s.trackBone.push_back(index);
    }
    s.rotationHint.assign(c->tracks.size(), 0);
    s.positionHint.assign(c->tracks.size(), 0);
    if (!clipMissing.empty()) {
      std::string list = clipMissing.front();
      for (size_t i = 1; i < clipMissing.size(); ++i) list += ", " + clipMissing[i];
      missing.push_back(fmt::format("clip \"{}\": {}", c->name, list));
    }
    states_.push_back(std::move(s));
  }
  // Gathered over all clips, so that one rebind writes at most one error line.
  if (!missing.empty()) {
    std::string all = missing.front();
    for (size_t i = 1; i < missing.size(); ++i) all += "; " + missing[i];
    Log::Error(
        fmt::format("Animation on \"{}\": bones not found, their tracks are skipped: {}", gameObject().path(), all));
  }
}

// --- The step ------------------------------------------------------------------------------------

namespace {
// The very same value, to the bit (a zero's sign included).
template <class T>
bool SameBits(const T& a, const T& b) {
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// Adds one clip's pose at clipTime to the sums of its bones, scaled by the clip's weight. The sums
// are not normalised here; Step does that once every running clip has been added.
void Animation::Blend(AnimationState& s, float clipTime) {
  const AnimationClip& c = *s.clip;
  for (size_t t = 0; t < c.tracks.size(); ++t) {
    uint32_t index = s.trackBone[t];
    if (index == kNoBone) continue;
    Bone& b = bones_[index];
    const BoneTrack& track = c.tracks[t];
    if (!track.rotation.empty()) {
      Quat q = SampleRotation(track.rotation, clipTime, s.rotationHint[t]);
      // q and -q are the same rotation, but adding opposite signs would cancel out instead of
      // blending, so q is turned to the side of the sum so far.
      if (b.rotationWeight > 0.0f && glm::dot(b.rotation, q) < 0.0f) q = -q;
      // The first sample replaces the sum instead of adding to it, because Step clears only the
      // weights and leaves the last frame's values in place.
      b.rotation = b.rotationWeight > 0.0f ? b.rotation + q * s.weight : q * s.weight;
      b.rotationWeight += s.weight;
    }
    if (!track.position.empty()) {
      Vec3 p = SamplePosition(track.position, clipTime, s.positionHint[t]);
      b.position = b.positionWeight > 0.0f ? b.position + p * s.weight : p * s.weight;
      b.positionWeight += s.weight;
    }
  }
}

void Animation::Step(float dt) {
  BindIfChanged();
  bool any = false;
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    if (s.fadeRate > 0.0f) {
      // With a rate of 4 and frames of 0.1 s the step is 0.4: a weight rising from 0 goes to 0.4,
      // 0.8 and then 1, where min stops the overshoot to 1.2.
      float step = s.fadeRate * dt;
      s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + step)
                                           : std::max(s.targetWeight, s.weight - step);
      if (std::abs(s.weight - s.targetWeight) < kWeightSnap) s.weight = s.targetWeight;
    } else {
      s.weight = s.targetWeight;
    }
    // Both are tested because a clip just asked to fade in may also have weight 0; its target of 1
    // keeps it running.
    if (s.weight <= 0.0f && s.targetWeight <= 0.0f) {
      s.enabled = false;  // faded out: stopped, and started from its beginning if asked again
      s.weight = 0.0f;
      s.time = 0.0f;
      continue;
    }
    // The time is kept unwrapped. WrapTime maps it for sampling only, and the end test for a clip
    // played once needs the raw value.
    s.time += dt * s.speed;
    any = true;
  }
  // With nothing running the bones are left alone, so a pose set by other code stands.
  if (!any) return;

  for (Bone& b : bones_) b.rotationWeight = b.positionWeight = 0.0f;
  for (AnimationState& s : states_) {
    if (!s.enabled || s.weight <= 0.0f) continue;
    const AnimationClip& c = *s.clip;
    Blend(s, c.WrapTime(s.time));
    // A clip played once stops after its last frame has been written.
    if (c.wrap == WrapMode::Once && (s.speed >= 0.0f ? s.time >= c.length : s.time <= 0.0f)) {
      s.enabled = false;
      s.weight = s.targetWeight = 0.0f;
      s.time = 0.0f;
    }
  }
  for (Bone& b : bones_) {
    // No running clip has a track for this bone, so its sums are left over from an earlier frame.
    if (b.rotationWeight <= 0.0f && b.positionWeight <= 0.0f) continue;
    if (!b.object) continue;  // the bone is gone
    Transform& t = *b.transform;
    if (b.rotationWeight > 0.0f) {
      Quat q = b.rotation;
      if (b.rotationWeight < 1.0f) {
        // The rest of the weight holds the bone's rest pose (a clip fading in from nothing).
        Quat rest = b.restRotation;
        // The same sign rule as in Blend, now between the blended rotation and the rest pose.
        if (glm::dot(q, rest) < 0.0f) rest = -rest;
        q = q + rest * (1.0f - b.rotationWeight);
      }
      // A bone the pose leaves where it stands is not moved: nothing below it needs placing again.
      const Quat unit = glm::normalize(q);
      if (!SameBits(unit, t.localRotation())) t.SetNormalizedLocalRotation(unit);
    }
    if (b.positionWeight > 0.0f) {
      Vec3 p = b.position;
      // A sum below 1 is filled up from the rest position: at 0.25 the result is a quarter clip
      // and three quarters rest. A larger sum, such as 1.5 from weights 1 and 0.5, is divided back
      // to an average. The rotation needs no division, as normalising removes its scale.
      if (b.positionWeight < 1.0f) p += b.restPosition * (1.0f - b.positionWeight);
      else p /= b.positionWeight;
      if (!SameBits(p, t.localPosition())) t.SetLocalPosition(p);
    }
  }
}

// --- Scene data ----------------------------------------------------------------------------------

void Animation::Register(TypeRegistry& registry) {
  registry.Add<Animation>("Animation")
      .Field("clips", &Animation::clips)
      .Field("clip", &Animation::clip)
      .Validate([](const Animation& a, std::vector<FieldProblem>& out) {
        std::vector<std::string> problems;
        // These problems are only reported here; BindIfChanged copes with the same data by passing
        // over null entries, later duplicates and tracks without a bone.
        CheckClips(a.clips, a.gameObject(), problems);
        for (std::string& p : problems) out.push_back({"clips", std::move(p)});
        // An empty name is accepted; any other must match a clip that is not null.
        if (!a.clip.empty() &&
            std::none_of(a.clips.begin(), a.clips.end(), [&](const ClipHandle& c) { return c && c->name == a.clip; }))
          out.push_back({"clip", fmt::format("no clip \"{}\" in clips", a.clip)});
      });
}

}  // namespace rl
