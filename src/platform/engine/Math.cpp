#include "platform/engine/Math.h"

#include <algorithm>
#include <cmath>

namespace rl {

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-8f) return IdentityQuat();
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat EulerDegrees(Vec3 degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vec3 ToEulerDegrees(const Quat& q) {
  // Inverse of EulerDegrees (Y * X * Z), in double: near a pitch of 90 degrees yaw and roll are
  // read from entries of the size of cos(pitch), where float rounding would show.
  glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));  // m[column][row]
  double sx = -m[2][1];
  double cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  double x = std::atan2(sx, cx);
  double y = 0.0, z = 0.0;
  // Below this, cos(pitch) is rounding noise of a float rotation at +-90 degrees of pitch.
  if (cx > 1e-6) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);  // pitch of +-90: yaw and roll turn about one axis
  }
  // Each angle in [0, 360), without a negative zero.
  auto wrap = [](double radians) {
    double deg = glm::degrees(radians);
    float f = static_cast<float>(deg < 0.0 ? deg + 360.0 : deg);
    return f >= 360.0f ? 0.0f : f + 0.0f;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(Vec3 direction, Vec3 up) {
  float len = glm::length(direction);
  if (len < 1e-8f) return IdentityQuat();
  Vec3 dir = direction / len;
  float upLen = glm::length(up);
  up = upLen < 1e-8f ? kUp : up / upLen;
  // A direction parallel to `up` has no defined roll: pick another up.
  if (std::abs(glm::dot(dir, up)) > 0.9999f) up = std::abs(dir.z) < 0.9f ? kForward : kRight;
  return glm::quatLookAtLH(dir, up);
}

Quat Slerp(const Quat& from, const Quat& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quat b = to;
  if (glm::dot(from, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(from, b, t));
}

}  // namespace rl
