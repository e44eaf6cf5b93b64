#pragma once
// What both pilots (the expert and the human-like one) work out of the scene the same way:
// angles of a direction, what a shot can hit, and whether a walk or a line is clear.

#include "platform/engine/Math.h"

namespace rl {

class Collider;
class GameObject;
class World;
struct RaycastOptions;
struct ShapeSize;

namespace pilot {

float Degrees(float radians);
// An angle in degrees brought into [-180, 180).
float Wrap180(float degrees);
// The heading and the elevation of a direction, in degrees (+Z is heading 0).
float YawOf(Vec3 d);
float PitchOf(Vec3 d);

// Whether the object has an enabled hit receiver (a shot there counts).
bool HasReceiver(const GameObject& object);
// Whether `object` is `root` or below it.
bool InTree(const GameObject* object, const GameObject& root);
// How forgiving a collider is to aim at: its thinnest half-size.
float Thickness(const ShapeSize& s);
// The world position of a collider's centre.
Vec3 CentreOf(const Collider& c);
// Whether the body can walk from `from` (its pivot, the middle of its capsule) along `dir` for
// `distance` with room to stand at the end: nothing in the way at knee, waist or head height.
bool PathFree(const World& world, Vec3 from, Vec3 dir, float distance, const RaycastOptions& options);

}  // namespace pilot
}  // namespace rl
