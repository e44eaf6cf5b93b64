#pragma once
// Window events into the engine's input: keys and mouse buttons as key codes (Escape is 27), the
// player's keys for the game's actions (Controls.h) as the keys the game reads, raw relative
// mouse motion as "Mouse X"/"Mouse Y" while the pointer is captured for play (the player's
// degrees a pixel over the look control's degrees a unit) and as the UI pointer otherwise, an SDL
// game controller (left stick moves, right stick looks, right trigger fires, X reloads, start is
// the pause key P, back is Escape), and touch: a move stick on the left half of the screen,
// look by dragging on the right half and a fire button; on screens with buttons a finger is the
// pointer. With touch controls on, the mouse acts as a finger, for trying them at a desk.

#include <functional>
#include <map>
#include <optional>

#include <SDL.h>

#include "app/desktop/Controls.h"
#include "app/desktop/UiView.h"
#include "platform/engine/Input.h"

namespace rl {

struct LookSettings {
  float degreesPerPixel = 0.08f;  // turn for one pixel of mouse motion (or of a finger's drag)
  bool invert = false;            // pointer up looks down
};

class InputMapper {
 public:
  InputMapper();
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // A controller's right stick at full tilt turns this many degrees a second at the default
  // sensitivity (and in proportion at others).
  static constexpr float kControllerDegreesPerSecond = 180.0f;

  void Handle(const SDL_Event& event, Input& input, const CanvasView& view, int drawableWidth, int drawableHeight,
              int windowWidth, int windowHeight);
  // Once before each frame: the axes gathered since the last one.
  void Feed(Input& input, float dt);
  // In play the pointer turns the view; on screens with buttons it points.
  void SetCaptured(bool captured) { captured_ = captured; }
  bool captured() const { return captured_; }
  void SetLook(const LookSettings& look) { look_ = look; }
  const LookSettings& look() const { return look_; }
  // Degrees the look control turns for one unit of "Mouse X" and of "Mouse Y" (its sensitivities
  // in the scene): the motion is fed in units that turn the player's degrees a pixel.
  void SetLookScale(float degreesPerUnitX, float degreesPerUnitY);
  // The player's keys; keys held under the old ones are let go.
  void SetBindings(const KeyBindings& keys, Input& input);
  const KeyBindings& bindings() const { return keys_; }
  // The key the game reads for a window key (or mouse button, a negative BoundKey), or none: the
  // player's keys for their actions; W A S D R P only through them; the rest as themselves.
  std::optional<KeyCode> GameKeyFor(BoundKey key) const;
  // Either Alt key is held: in play the pointer is free meanwhile.
  bool altHeld() const { return alt_; }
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
  KeyBindings keys_;
  float degreesPerUnitX_ = 15.0f, degreesPerUnitY_ = 15.0f;
  bool alt_ = false;
  float mouseDx_ = 0, mouseDy_ = 0;  // pixels since the last frame
  std::map<SDL_FingerID, Finger> fingers_;
  int width_ = 1280, height_ = 720;
  SDL_GameController* controller_ = nullptr;
  bool triggerHeld_ = false;
  std::function<bool(glm::vec2)> buttonAt_;
};

}  // namespace rl
