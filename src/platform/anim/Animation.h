#pragma once
// The clip player of an object: named clips that move bones below it, each with its own time,
// speed, weight and wrap mode. Requests (Play, CrossFade) only change the players' states; the
// animation system steps every player once a frame, after the behaviours and the timers, and
// writes the blended pose onto the bones, so bone colliders and muzzle points stand where the
// pose put them for the rest of the frame and the next physics step.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

// One clip's play state in one player.
struct AnimationState {
  ClipHandle clip;
  float time = 0.0f;     // seconds of the clip's own time since it started (before wrapping)
  float speed = 1.0f;    // set from the clip when the player binds; the game may change it
  float weight = 0.0f;   // 0..1, share of the blended pose
  bool enabled = false;  // playing: its time advances and it takes part in the blend

  const std::string& name() const { return clip->name; }

 private:
  friend class Animation;
  float targetWeight = 0.0f;
  float fadeRate = 0.0f;            // weight per second toward targetWeight; 0: set at once
  std::vector<uint32_t> trackBone;  // per track of the clip: index of its bone, or kNoBone
  std::vector<uint32_t> rotationHint, positionHint;
};

class Animation final : public Component {
 public:
  // Clips by name; the first clip of a name is the one played.
  std::vector<ClipHandle> clips;
  // Played at full weight when the object is enabled; empty: none.
  std::string clip;

  // Starts (or keeps playing) `name` at full weight at once and stops every other clip.
  bool Play(std::string_view name);
  // Fades `name` in to full weight over `fadeLength` seconds of game time and every other
  // playing clip out over the same time, stopping each when its weight reaches 0. A clip that is
  // already playing continues from its current time; one that is not starts from its beginning.
  // An unknown name changes nothing and is reported once per player.
  bool CrossFade(std::string_view name, float fadeLength = 0.3f);
  // Stops every clip; the bones keep their last pose.
  void Stop();
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // The state of a clip by name (its speed may be changed), or null.
  AnimationState* State(std::string_view name);
  const AnimationState* State(std::string_view name) const;
  // Sets the speed of a clip; unknown names are ignored (and reported once, like CrossFade).
  void SetSpeed(std::string_view name, float speed);

  // One frame: fades, times and the blended pose written onto the bones. Called by the
  // animation system; tests may call it directly.
  void Step(float dt);

  static void Register(TypeRegistry& registry);
  // Problems of the clip list against the bones below `owner`: a clip naming a bone that is not
  // there, two clips of one name. Used by `ridgeline check` and by the player at run time.
  static void CheckClips(const std::vector<ClipHandle>& clips, const GameObject& owner,
                         std::vector<std::string>& problems);

 private:
  static constexpr uint32_t kNoBone = UINT32_MAX;

  struct Bone {
    Ref<GameObject> object;
    Transform* transform = nullptr;  // valid while `object` reads alive
    Quat restRotation;
    Vec3 restPosition;
    // Accumulated in a step.
    Quat rotation{};
    Vec3 position{};
    float rotationWeight = 0.0f, positionWeight = 0.0f;
  };

  void BindIfChanged();
  AnimationState* Request(std::string_view name);
  void Blend(AnimationState& s, float clipTime);

  std::vector<AnimationState> states_;
  std::vector<Bone> bones_;
  std::vector<const AnimationClip*> boundClips_;  // what states_ were made from
  std::vector<std::string> reportedNames_;        // unknown names already reported
};

}  // namespace rl
