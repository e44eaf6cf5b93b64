/*
 * Solves ray hits on a sphere, a box and a capsule in closed form, each centred on the origin. The
 * capsule is built from an infinite cylinder and two calls to the sphere test, and keeps the
 * nearest hit. Callers should read the distance and normal only after a true result.
 */
#include "platform/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rl::rayshape {

// With d of unit length the quadratic is t² + 2bt + c = 0, and the smaller root is the entry
// point. From (0, 0, -5) along +Z with r = 1: b = -5, c = 24, disc = 1, so t = 4 and n = (0, 0,
// -1).
bool Sphere(Vec3 o, Vec3 d, float r, float maxT, float& t, Vec3& n) {
  float b = glm::dot(o, d);
  float c = glm::dot(o, o) - r * r;
  if (c <= 0.0f) return false;  // inside
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  if (t < 0.0f || t > maxT) return false;
  n = (o + d * t) / r;
  return true;
}

// Clips the ray against three pairs of planes: it is inside the box from the latest entry to the
// earliest exit. From (-5, 0, 0) along +X with half extents of 1, the X pair gives 4 and 6, so t =
// 4 and the normal is -X.
bool Box(Vec3 o, Vec3 d, Vec3 half, float maxT, float& t, Vec3& n) {
  float enter = -INFINITY, leave = INFINITY;
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of planes never crosses them, so it either misses or is not
    // limited by them; this also avoids dividing by nearly zero.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    float s = -1.0f;
    // Travelling towards negative, the ray meets the positive face first, so the distances swap
    // and the normal's sign flips.
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = s;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  if (axis < 0 || enter < 0.0f || enter > maxT) return false;  // inside, or beyond reach
  t = enter;
  n = Vec3(0.0f);
  n[axis] = sign;
  return true;
}

bool Capsule(Vec3 o, Vec3 d, float r, float halfSegment, int axis, float maxT, float& t, Vec3& n) {
  // Into axis-major order: the capsule's segment runs along local Y from -h to +h.
  auto swizzle = [axis](Vec3 v) { return axis == 0 ? Vec3(v.y, v.x, v.z) : axis == 2 ? Vec3(v.x, v.z, v.y) : v; };
  Vec3 lo = swizzle(o), ld = swizzle(d);
  float best = INFINITY;
  Vec3 bestN(0.0f);
  // The side: the infinite cylinder, kept where it lies between the caps.
  float a = ld.x * ld.x + ld.z * ld.z;
  float b = lo.x * ld.x + lo.z * ld.z;
  float c = lo.x * lo.x + lo.z * lo.z - r * r;
  bool insideSide = c <= 0.0f && std::abs(lo.y) <= halfSegment;
  if (insideSide) return false;
  // Close to zero, the ray runs along the capsule's axis and can only strike a cap.
  if (a > 1e-12f) {
    float disc = b * b - a * c;
    if (disc >= 0.0f) {
      float ts = (-b - std::sqrt(disc)) / a;
      float y = lo.y + ld.y * ts;
      if (ts >= 0.0f && std::abs(y) <= halfSegment) {
        best = ts;
        Vec3 p = lo + ld * ts;
        bestN = Vec3(p.x, 0.0f, p.z) / r;
      }
    }
  }
  for (float cap : {-halfSegment, halfSegment}) {
    float tc;
    Vec3 nc;
    Vec3 oc = lo - Vec3(0.0f, cap, 0.0f);
    if (glm::dot(oc, oc) <= r * r) return false;  // inside a cap
    // Sphere can write its distance before rejecting it, so tc is read only after it returns true.
    // The inner half of a cap sphere needs no exclusion: a ray from outside meets the capsule's
    // real surface sooner.
    if (Sphere(oc, ld, r, maxT, tc, nc) && tc < best) {
      best = tc;
      bestN = nc;
    }
  }
  if (!(best <= maxT)) return false;
  t = best;
  n = swizzle(bestN);  // the swap is its own inverse
  return true;
}

}  // namespace rl::rayshape
