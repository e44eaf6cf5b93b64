/*
 * Turns the view with the pointer and smooths the motion by averaging recent angles. On each frame
 * Update passes an axis through Step, which adds the motion to a running angle, stores that angle
 * in a history list through Push, and returns the clamped average. The view is then rebuilt from
 * the rotation recorded in Start, so Start must run first and errors do not build up from frame to
 * frame. The axes setting decides whether yaw, pitch or both are processed; the history of an axis
 * not in use stays untouched.
 */
#include "game/flow/SmoothMouseLook.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"

namespace rl {

namespace {
constexpr Vec3 kYawAxis{0.0f, 1.0f, 0.0f};
// Pitching about -X turns the view up for a positive angle.
constexpr Vec3 kPitchAxis{-1.0f, 0.0f, 0.0f};

// The finite test matters to Push: no list size ever reaches infinity or compares true with NaN,
// so with such a value the history would grow without end.
bool WindowSmooths(float frameCounter) { return std::isfinite(frameCounter) && frameCounter > 1.0f; }
}  // namespace

float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
  // fmod keeps the sign and leaves a value strictly between -360 and 360, so 370 becomes 10 and
  // -370 becomes -10 before the limits are applied.
  angle = std::fmod(angle, 360.0f);
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

// Leaves at least one entry in the list, so the average taken afterwards always has something to
// divide by.
void SmoothMouseLook::Push(std::vector<float>& list, float value, float frameCounter) {
  list.push_back(value);
  if (!WindowSmooths(frameCounter)) {
    // No window to speak of: only the newest entry counts.
    list.erase(list.begin(), list.end() - 1);
    return;
  }
  // The oldest entry goes as soon as the size reaches frameCounter, so a list that starts empty
  // settles at one entry fewer. With frameCounter 4 and angles 10, 20, 30 and 40, the fourth push
  // drops 10 and the average is 30.
  if (static_cast<float>(list.size()) >= frameCounter) list.erase(list.begin());
}

float SmoothMouseLook::Average(const std::vector<float>& list) {
  // Avoids dividing zero by zero, which would give NaN.
  if (list.empty()) return 0.0f;
  float sum = 0.0f;
  for (float v : list) sum += v;
  return sum / static_cast<float>(list.size());
}

// rotation and list are the caller's fields for one axis and carry over between frames. Only the
// returned average is clamped; the running angle is stored as it is. Motion 0.5 at sensitivity 10
// adds 5 degrees.
float SmoothMouseLook::Step(float& rotation, std::vector<float>& list, float motion, float sensitivity,
                            float frameCounter, float min, float max) {
  rotation += motion * sensitivity;
  Push(list, rotation, frameCounter);
  return ClampAngle(Average(list), min, max);
}

void SmoothMouseLook::Start() {
  // Physics must never turn the view; only this control does.
  if (Rigidbody* body = gameObject().GetComponent<Rigidbody>()) body->freezeRotation = true;
  // Taken once as the base for every later frame; it replaces any value the scene holds for this
  // registered field.
  originalRotation = transform().localRotation();
  if (!WindowSmooths(frameCounter))
    Log::Error(
        fmt::format("SmoothMouseLook on \"{}\": frameCounter {} is not above 1; the view follows the pointer "
                    "unsmoothed",
                    gameObject().path(), frameCounter));
}

void SmoothMouseLook::Update() {
  const Input& input = world().input();
  switch (axes) {
    case RotationAxes::MouseXAndY: {
      rotAverageY = 0.0f;
      rotAverageX = 0.0f;
      rotAverageY =
          Step(rotationY, rotArrayY, input.GetAxis("Mouse Y"), sensitivityY, frameCounter, minimumY, maximumY);
      rotAverageX =
          Step(rotationX, rotArrayX, input.GetAxis("Mouse X"), sensitivityX, frameCounter, minimumX, maximumX);
      // Quaternion products depend on their order: yaw comes before pitch here, and swapping them
      // would give a different view whenever both angles are non-zero.
      transform().SetLocalRotation(originalRotation * AngleAxis(rotAverageX, kYawAxis) *
                                   AngleAxis(rotAverageY, kPitchAxis));
      break;
    }
    case RotationAxes::MouseX: {
      rotAverageX = 0.0f;
      rotAverageX =
          Step(rotationX, rotArrayX, input.GetAxis("Mouse X"), sensitivityX, frameCounter, minimumX, maximumX);
      // Only yaw is applied, so any tilt in the starting rotation is kept.
      transform().SetLocalRotation(originalRotation * AngleAxis(rotAverageX, kYawAxis));
      break;
    }
    default: {  // MouseY, and any other value
      rotAverageY = 0.0f;
      rotAverageY =
          Step(rotationY, rotArrayY, input.GetAxis("Mouse Y"), sensitivityY, frameCounter, minimumY, maximumY);
      transform().SetLocalRotation(originalRotation * AngleAxis(rotAverageY, kPitchAxis));
      break;
    }
  }
}

// The running angles, histories and averages are registered alongside the settings, so scene data
// can supply them too. The order of the names given for axes must follow the order of the enum.
void SmoothMouseLook::Register(TypeRegistry& registry) {
  registry.Add<SmoothMouseLook>("SmoothMouseLook")
      .EnumField("axes", &SmoothMouseLook::axes, {"MouseXAndY", "MouseX", "MouseY"})
      .Field("sensitivityX", &SmoothMouseLook::sensitivityX)
      .Range(limit::kScale)
      .Field("sensitivityY", &SmoothMouseLook::sensitivityY)
      .Range(limit::kScale)
      .Field("minimumX", &SmoothMouseLook::minimumX)
      .Range(limit::kAngle)
      .Field("maximumX", &SmoothMouseLook::maximumX)
      .Range(limit::kAngle)
      .Field("minimumY", &SmoothMouseLook::minimumY)
      .Range(limit::kAngle)
      .Field("maximumY", &SmoothMouseLook::maximumY)
      .Range(limit::kAngle)
      .Field("rotationX", &SmoothMouseLook::rotationX)
      .Range(limit::kAngle)
      .Field("rotationY", &SmoothMouseLook::rotationY)
      .Range(limit::kAngle)
      .Field("rotArrayX", &SmoothMouseLook::rotArrayX)
      .Range(limit::kAngle)
      .Field("rotAverageX", &SmoothMouseLook::rotAverageX)
      .Range(limit::kAngle)
      .Field("rotArrayY", &SmoothMouseLook::rotArrayY)
      .Range(limit::kAngle)
      .Field("rotAverageY", &SmoothMouseLook::rotAverageY)
      .Range(limit::kAngle)
      .Field("frameCounter", &SmoothMouseLook::frameCounter)
      .Range(limit::kFrames)
      .Field("originalRotation", &SmoothMouseLook::originalRotation)
      .Validate([](const SmoothMouseLook& look, std::vector<FieldProblem>& problems) {
        // It runs (the window then holds the newest entry alone), so it is a warning.
        if (!WindowSmooths(look.frameCounter))
          problems.push_back({"frameCounter",
                              fmt::format("{} is not above 1 (the smoothing window in frames): the view follows the "
                                          "pointer unsmoothed",
                                          look.frameCounter),
                              true});
      });
}

}  // namespace rl
