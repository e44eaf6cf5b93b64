#pragma once
// Window events into the engine's input: keys and mouse buttons as key codes (Escape is 27),
// mouse motion as "Mouse X"/"Mouse Y" while the pointer is captured for play and as the UI
// pointer otherwise, an SDL game controller (left stick moves, right stick looks, right trigger
// fires, X reloads, start is Escape), and touch: a move stick on the left half of the screen,
// look by dragging on the right half and a fire button; on screens with buttons a finger is the
// pointer. With touch controls on, the mouse acts as a finger, for trying them at a desk.

#include <functional>
#include <map>
#include <optional>

#include <SDL.h>

#include "app/desktop/UiView.h"
#include "platform/engine/Input.h"

namespace rl {

struct LookSettings {
  float sensitivity = 1.0f;  // multiplies every look input
  bool invert = false;       // pointer up looks down
};

class InputMapper {
 public:
  InputMapper();
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // Pointer units per pixel of mouse motion ("Mouse X" reads pixels × this × sensitivity).
  static constexpr float kMouseUnitsPerPixel = 0.06f;

  void Handle(const SDL_Event& event, Input& input, const CanvasView& view, int drawableWidth, int drawableHeight,
              int windowWidth, int windowHeight);
  // Once before each frame: the axes gathered since the last one.
  void Feed(Input& input, float dt);
  // In play the pointer turns the view; on screens with buttons it points.
  void SetCaptured(bool captured) { captured_ = captured; }
  bool captured() const { return captured_; }
  void SetLook(const LookSettings& look) { look_ = look; }
  const LookSettings& look() const { return look_; }
  void SetTouchControls(bool on);
  // Whether a button of the screen is at a canvas point: in play a finger that lands on one
  // (the pause button) presses it instead of moving, looking or firing.
  void SetButtonTest(std::function<bool(glm::vec2)> test) { buttonAt_ = std::move(test); }
  bool touchControls() const { return touch_; }

  // Where the touch controls are, in window pixels, for drawing them.
  struct TouchPicture {
    bool stickActive = false;
    glm::vec2 stickOrigin{0}, stickAt{0};
    float stickRadius = 0;
    glm::vec2 fireCentre{0};
    float fireRadius = 0;
    bool firing = false;
  };
  TouchPicture touchPicture(int width, int height) const;

 private:
  struct Finger {
    enum class Role { Pointer, Stick, Look, Fire } role = Role::Pointer;
    glm::vec2 origin{0}, at{0};  // window pixels
  };
  void FingerDown(SDL_FingerID id, glm::vec2 at, Input& input, const CanvasView& view, int w, int h);
  void FingerMove(SDL_FingerID id, glm::vec2 at, glm::vec2 delta, Input& input, const CanvasView& view);
  void FingerUp(SDL_FingerID id, Input& input);
  void OpenController(int index);

  bool captured_ = false;
  bool touch_ = false;
  LookSettings look_;
  float mouseDx_ = 0, mouseDy_ = 0;  // pixels since the last frame
  std::map<SDL_FingerID, Finger> fingers_;
  int width_ = 1280, height_ = 720;
  SDL_GameController* controller_ = nullptr;
  bool triggerHeld_ = false;
  std::function<bool(glm::vec2)> buttonAt_;
};

}  // namespace rl
