#pragma once
// The look control: turns its object from the pointer motion ("Mouse X", "Mouse Y"), smoothed by
// a moving average over the last frames and limited, about both axes, the vertical axis only or
// the horizontal axis only. It sets the object's local rotation relative to the one it started
// with. Only rotationX and rotationY accumulate without limit; the limits act on the average, so
// a view pushed past its limit stays there until the whole excess is taken back.

#include <cstdint>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace rl {

enum class RotationAxes : int32_t { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class SmoothMouseLook final : public Behaviour {
 public:
  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 15.0f;  // degrees per unit of horizontal motion
  float sensitivityY = 15.0f;  // degrees per unit of vertical motion
  float minimumX = -360.0f;    // limits of the averaged angles, degrees
  float maximumX = 360.0f;
  float minimumY = -60.0f;
  float maximumY = 60.0f;
  float rotationX = 0.0f;                  // accumulated horizontal angle, never limited
  float rotationY = 0.0f;                  // accumulated vertical angle, never limited
  std::vector<float> rotArrayX;            // recent rotationX values, oldest first
  float rotAverageX = 0.0f;                // the smoothed, limited horizontal angle applied this frame
  std::vector<float> rotArrayY;            // recent rotationY values, oldest first
  float rotAverageY = 0.0f;                // the smoothed, limited vertical angle applied this frame
  float frameCounter = 20.0f;              // smoothing window: a list at this length or more drops its oldest
  Quat originalRotation = IdentityQuat();  // the local rotation at start

  void Start() override;
  void Update() override;

  // The angle's remainder after division by 360 (with the angle's sign: -370 gives -10, 725
  // gives 5), then limited to [min, max].
  static float ClampAngle(float angle, float min, float max);

  // Appends `value` and drops the oldest entry when the list has reached `frameCounter` entries
  // (one a call). A window of 1 or less (or not a number) keeps the newest entry alone instead
  // of emptying the list.
  static void Push(std::vector<float>& list, float value, float frameCounter);
  // The mean of the entries; 0 for an empty list.
  static float Average(const std::vector<float>& list);

  static void Register(TypeRegistry& registry);

 private:
  // One axis: accumulate, remember, trim, average and limit.
  static float Step(float& rotation, std::vector<float>& list, float motion, float sensitivity, float frameCounter,
                    float min, float max);
};

}  // namespace rl
