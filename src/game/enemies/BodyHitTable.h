#pragma once
// The body-hit table: the tags of a soldier's bone colliders, in the order a hit tests them, and
// how many levels each bone lies below the soldier's root object. A hit on a collider tagged
// "Enemy" (a tank hull) finds the tank on the collider's own object instead.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/flow/TagsAndNames.h"
#include "platform/data/Registry.h"
#include "platform/engine/Component.h"

namespace rl {

struct BodyHitRow {
  std::string_view tag;
  int32_t levels;  // from the collider's object up to the soldier's root
};

inline constexpr std::array<BodyHitRow, 8> kBodyHitTable{{
    {"Pelvis", 3},
    {"Spine", 4},
    {"Thigh", 5},
    {"Calf", 6},
    {"Toe", 8},
    {"Head", 7},
    {"UpperArm", 8},
    {"Forearm", 9},
}};
inline constexpr std::string_view kHullTag = tags::kEnemy;

// The row of a bone tag, or null for any other tag.
const BodyHitRow* BodyHitRowOf(std::string_view tag);

// The object `levels` parents above `object`, or null when the tree is not that deep.
GameObject* Ancestor(const GameObject& object, int32_t levels);

// Marks the root of a human body. `ridgeline check` verifies that every object below it tagged
// with a bone tag lies at its table depth and that every bone tag is there, so a body template
// with a bone moved, added at the wrong place or missing is rejected.
class BoneTagCheck final : public Component {
 public:
  static void Register(TypeRegistry& registry);
  // The problems of the tree below `root`, each naming the bone's path.
  static void Check(const GameObject& root, std::vector<std::string>& problems);
};

}  // namespace rl
