#pragma once
// Input state for one frame, fed by a backend (window events, or a scenario script) before the
// behaviours run. Key codes follow the usual engine numbering (Escape is 27).

#include <bitset>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace rl {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  LeftShift = 304,
  LeftControl = 306,
  Mouse0 = 323,
  Mouse1 = 324,
};

// "Escape", "Space", "A", "Alpha1", "UpArrow", "Mouse0", ...; empty for an unknown name.
std::optional<KeyCode> KeyFromName(std::string_view name);
std::string KeyName(KeyCode key);
// The axes GetAxis knows, in the order docs list them.
const std::vector<std::string>& AxisNames();

class Input {
 public:
  static constexpr size_t kKeyCount = 512;

  // Queries, for behaviours. A press the UI took (TakeKey) is not seen here at all.
  bool GetKeyDown(KeyCode key) const { return Index(key) < kKeyCount && down_[Index(key)] && !hidden_[Index(key)]; }
  bool GetKey(KeyCode key) const { return Index(key) < kKeyCount && held_[Index(key)] && !taken_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return Index(key) < kKeyCount && up_[Index(key)] && !hidden_[Index(key)]; }
  // The key as it was fed, taken by the UI or not: for the UI that takes presses.
  bool FedKeyDown(KeyCode key) const { return Index(key) < kKeyCount && down_[Index(key)]; }
  bool FedKey(KeyCode key) const { return Index(key) < kKeyCount && held_[Index(key)]; }
  bool FedKeyUp(KeyCode key) const { return Index(key) < kKeyCount && up_[Index(key)]; }
  // Whether the UI took the key this frame (TakeKey), and the axes a backend set for this frame:
  // what a recording of the frame's input writes down.
  bool TakenThisFrame(KeyCode key) const { return Index(key) < kKeyCount && takenNow_[Index(key)]; }
  const std::map<std::string, float, std::less<>>& axesSet() const { return axes_; }
  // "Mouse X", "Mouse Y": pointer motion this frame. "Horizontal", "Vertical": -1..1, from the
  // arrow and WASD keys unless a backend set them for this frame. Unknown axes read 0.
  float GetAxis(std::string_view name) const;
  glm::vec2 pointerPosition() const { return pointer_; }
  // The UI canvas the pointer's position is on, in reference pixels: 1280x720 unless a window of
  // another shape set its own (see platform/ui/UiLayout.h).
  glm::vec2 canvasSize() const { return canvas_; }
  bool pointerHeld() const { return GetKey(KeyCode::Mouse0); }
  bool pointerPressed() const { return GetKeyDown(KeyCode::Mouse0); }

  // Feeding, for backends: during FrameHooks::SampleInput or between frames.
  // Forgets the key edges and axis values of the frame that ended; the world calls it at the end
  // of each frame, so that what is fed before or at the start of a frame counts for that frame.
  void BeginFrame();
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  // The UI takes the current press of `key` (a click that landed on a button): behaviours see
  // it neither go down (this frame) nor held nor come up; the next press is theirs again.
  void TakeKey(KeyCode key);
  void SetAxis(std::string_view name, float value);  // for the coming (or current) frame only
  void SetPointer(glm::vec2 position) { pointer_ = position; }
  void SetCanvasSize(glm::vec2 size) { canvas_ = size; }

 private:
  static size_t Index(KeyCode key) { return static_cast<size_t>(static_cast<int>(key)); }

  std::bitset<kKeyCount> held_, down_, up_;
  std::bitset<kKeyCount> taken_;     // held, and the press belongs to the UI
  std::bitset<kKeyCount> hidden_;    // this frame's edges belong to the UI
  std::bitset<kKeyCount> takenNow_;  // TakeKey was called this frame
  std::map<std::string, float, std::less<>> axes_;
  glm::vec2 pointer_{0.0f};
  glm::vec2 canvas_{1280.0f, 720.0f};
};

}  // namespace rl
