#pragma once
// Coordinates: left-handed, +Y up, +Z forward, +X right. Angles are degrees at every API;
// rotations are glm::quat.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline Quat IdentityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation by `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);

// Euler angles in degrees, applied Z, then X, then Y (roll, pitch, yaw), as scene data gives them.
Quat EulerDegrees(Vec3 degrees);
Vec3 ToEulerDegrees(const Quat& q);

// Rotation that makes +Z point along `direction` with `up` as up; identity for a zero direction.
Quat LookRotation(Vec3 direction, Vec3 up = kUp);

// Spherical interpolation along the short path; `t` is clamped to [0, 1].
Quat Slerp(const Quat& from, const Quat& to, float t);

}  // namespace rl
