#pragma once
// A ray against one primitive, in the shape's own frame (centred on the origin): the distance
// along the unit direction `d` from `o` to the surface and the outward unit normal there; false
// when the ray misses it within `maxT` or starts inside it. Closed forms: Bullet's generic convex
// cast gives the same answers for these three shapes at several times the cost, and the rifle's
// rays go among thousands of bone colliders. Internal to the physics system.

#include "platform/engine/Math.h"

namespace rl::rayshape {

bool Sphere(Vec3 o, Vec3 d, float radius, float maxT, float& t, Vec3& n);
// A box of half extents `half`.
bool Box(Vec3 o, Vec3 d, Vec3 half, float maxT, float& t, Vec3& n);
// A capsule along `axis` (0 X, 1 Y, 2 Z) whose cap centres lie `halfSegment` either side of the origin.
bool Capsule(Vec3 o, Vec3 d, float radius, float halfSegment, int axis, float maxT, float& t, Vec3& n);

}  // namespace rl::rayshape
