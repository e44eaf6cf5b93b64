#pragma once
// Shared by the animation tests: clips written as scene data, and a small rig of bones.

#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/engine/World.h"

namespace rl::test {

// A clip read from its JSON text (the test fails when it does not read).
ClipHandle ClipFromJson(const std::string& json);

// A clip turning `bone` about Y from `fromDegrees` at 0 s to `toDegrees` at `length` s.
ClipHandle TurnClip(const std::string& name, const std::string& bone, float fromDegrees, float toDegrees,
                    float length = 1.0f, const std::string& wrap = "Loop");

// Yaw of a rotation about Y, in degrees from -180 to 180.
float YawDegrees(const Quat& q);

// A world with an animation system; "Body" at the origin holds "Hips" holding "Arm".
struct Rig {
  World world;
  AnimationSystem system{world};
  GameObject* body = nullptr;
  GameObject* hips = nullptr;
  GameObject* arm = nullptr;
  Animation* animation = nullptr;
  Rig();
};

}  // namespace rl::test
