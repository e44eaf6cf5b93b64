/*
 * Builds clips and a three-object rig for the animation tests. Clips go through the same JSON
 * reader as scene data, and a failure there marks the running test as failed and returns null.
 */
#include "AnimTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "platform/data/Json.h"

namespace rl::test {

ClipHandle ClipFromJson(const std::string& json) {
  // Clips read here refer to no scene objects, so every lookup may answer null.
  struct NoObjects final : RefContext {
    GameObject* Resolve(std::string_view) const override { return nullptr; }
  } context;
  std::string error;
  ClipHandle clip;
  std::optional<Value> v = ParseJson(json, &error);
  if (!v) {
    ADD_FAILURE() << "not JSON: " << error;
    return nullptr;
  }
  if (!FieldTraits<ClipHandle>::Set(clip, *v, context, error)) {
    ADD_FAILURE() << "clip did not read: " << error;
    return nullptr;
  }
  return clip;
}

ClipHandle TurnClip(const std::string& name, const std::string& bone, float fromDegrees, float toDegrees, float length,
                    const std::string& wrap) {
  // Doubled braces print as single ones. Each key is time, x, y, z, so the degrees land on Y.
  return ClipFromJson(fmt::format(
      R"({{ "name": "{}", "wrap": "{}", "tracks": [ {{ "bone": "{}", "rotation": [[0, 0, {}, 0], [{}, 0, {}, 0]] }} ] }})",
      name, wrap, bone, fromDegrees, length, toDegrees));
}

float YawDegrees(const Quat& q) {
  // A forward vector turned to +X gives atan2(1, 0), which is 90 degrees.
  Vec3 f = q * kForward;
  return glm::degrees(std::atan2(f.x, f.z));
}

Rig::Rig() {
  body = world.CreateObject("Body");
  hips = world.CreateObject("Hips", &body->transform());
  arm = world.CreateObject("Arm", &hips->transform());
  arm->transform().SetLocalPosition({0.5f, 0.0f, 0.0f});
  animation = body->AddComponent<Animation>();
}

}  // namespace rl::test
