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
  // Inverse of EulerDegrees (Y * X * Z).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float deg) { return deg < 0.0f ? deg + 360.0f : deg; };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quat LookRotation(Vec3 direction, Vec3 up) {
  float len = glm::length(direction);
  if (len < 1e-8f) return IdentityQuat();
  Vec3 dir = direction / len;
  // A direction parallel to `up` has no defined roll: pick another up.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = std::abs(dir.z) < 0.9f ? kForward : kRight;
  return glm::quatLookAtLH(dir, glm::normalize(up));
}

Quat Slerp(const Quat& from, const Quat& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quat b = to;
  if (glm::dot(from, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(from, b, t));
}

}  // namespace rl
