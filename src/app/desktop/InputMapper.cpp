/*
 * Translates SDL events into the key presses, pointer positions and axes the engine's input holds.
 * Handle takes events as they arrive: keys and buttons pass straight on, while mouse and finger
 * motion is summed. Feed then runs once before each frame, turns the sums and the stick positions
 * into axes and empties the sums. The captured flag decides what the same device means: in play
 * motion turns the view, and on screens with buttons it moves the pointer. Mouse0 is shared by the
 * mouse, the fingers and the controller as both fire and click.
 */
#include "app/desktop/InputMapper.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/desktop/Settings.h"
#include "platform/engine/Log.h"

namespace rl {
namespace {

std::optional<KeyCode> KeyOf(SDL_Keycode k) {
  // SDL's letter and digit codes run in sequence, and the arithmetic relies on KeyCode doing the
  // same: SDLK_d is 3 past SDLK_a and lands 3 past KeyCode::A.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back key
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    default: return std::nullopt;
  }
}

constexpr float kStickDeadZone = 0.18f;

// The keys that reach the game only as an action's key: a player who moved Reload off R does not
// reload with R.
bool IsActionKey(KeyCode k) {
  return k == KeyCode::W || k == KeyCode::A || k == KeyCode::S || k == KeyCode::D || k == KeyCode::R || k == KeyCode::P;
}

BoundKey MouseButtonKey(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kLeftMouse;
    case SDL_BUTTON_MIDDLE: return kMiddleMouse;
    case SDL_BUTTON_RIGHT: return kRightMouse;
    // Mouse buttons share one number space with keys by being negative; a side button numbered 4
    // becomes -4, which GameKeyFor recognises by its sign.
    default: return -static_cast<BoundKey>(button);
  }
}

float StickValue(SDL_GameController* c, SDL_GameControllerAxis axis) {
  float v = static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
  // The axis runs from -32768 to 32767, so full tilt one way divides to just under -1.
  v = std::clamp(v, -1.0f, 1.0f);
  if (std::fabs(v) < kStickDeadZone) return 0.0f;
  // Stretches what is left beyond the dead zone to the full range, so motion starts from zero
  // instead of jumping to 0.18. A reading of 0.59 gives 0.41 / 0.82 = 0.5.
  return std::copysign((std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

}  // namespace

InputMapper::InputMapper() {
  // Failure is only logged: keyboard, mouse and touch work without a controller.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Info(fmt::format("input: no game controller support: {}", SDL_GetError()));
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are handled as fingers, not as a mouse
  // Look from the mouse's own counts: no warping to the centre, no pointer acceleration or
  // scaling of the system's.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "0");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SYSTEM_SCALE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
}

void InputMapper::SetLookScale(float x, float y) {
  // Feed divides by these values, so zero, near-zero and non-finite scales fall back to 15. A
  // negative scale is kept with its sign.
  auto sound = [](float v) { return std::isfinite(v) && std::fabs(v) > 1e-4f ? v : 15.0f; };
  degreesPerUnitX_ = sound(x);
  degreesPerUnitY_ = sound(y);
}

void InputMapper::SetBindings(const KeyBindings& keys, Input& input) {
  // Without this test, setting the same bindings again would let go of keys the player is still
  // holding.
  if (keys == keys_) return;
  // A key held across the change would send its release through the new bindings, so the old
  // action's game key could stay pressed for good. Letting go of every action's key here prevents
  // that.
  for (int a = 0; a < kActionCount; ++a) input.ReleaseKey(GameKeyOf(static_cast<Action>(a)));
  keys_ = keys;
}

std::optional<KeyCode> InputMapper::GameKeyFor(BoundKey key) const {
  // The player's bindings come first, so a key bound to an action gives that action's game key
  // even if it has a meaning of its own.
  if (const std::optional<Action> a = keys_.ActionOf(key)) return GameKeyOf(*a);
  if (key < 0) {
    // In play an unbound left button does nothing, so a player who moved firing elsewhere does not
    // also fire with it. With a free pointer it still clicks.
    if (key == kLeftMouse) return captured_ ? std::nullopt : std::optional<KeyCode>(KeyCode::Mouse0);
    if (key == kRightMouse) return KeyCode::Mouse1;
    return std::nullopt;
  }
  std::optional<KeyCode> k = KeyOf(static_cast<SDL_Keycode>(key));
  if (k && IsActionKey(*k)) return std::nullopt;
  return k;
}

InputMapper::~InputMapper() {
  // The controller has to be closed while its subsystem is still running.
  if (controller_) SDL_GameControllerClose(controller_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputMapper::SetTouchControls(bool on) {
  touch_ = on;
  // SDL then also reports the mouse as a finger. Handle drops the plain mouse events while touch_
  // is set, so one drag is not counted twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, on ? "1" : "0");
}

void InputMapper::OpenController(int index) {
  // The first controller stays in use until it is removed; others plugged in meanwhile are
  // ignored.
  if (controller_ || !SDL_IsGameController(index)) return;
  controller_ = SDL_GameControllerOpen(index);
  if (controller_) Log::Info(fmt::format("input: game controller \"{}\"", SDL_GameControllerName(controller_)));
}

void InputMapper::Handle(const SDL_Event& e, Input& input, const CanvasView& view, int dw, int dh, int ww, int wh) {
  // Kept for Feed, which gets no window size but needs the radius of the touch stick.
  width_ = dw;
  height_ = dh;
  // Mouse positions come in window units and the canvas view takes drawable pixels: a 2560 wide
  // drawable in a 1280 wide window gives 2. A window of no size falls back to 1.
  const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT) alt_ = e.type == SDL_KEYDOWN;
      // The system's key repeat is not a new press, so a held key reaches the game once.
      if (e.type == SDL_KEYDOWN && e.key.repeat) break;
      if (auto k = GameKeyFor(e.key.keysym.sym)) {
        if (e.type == SDL_KEYDOWN) input.PressKey(*k);
        else input.ReleaseKey(*k);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || touch_) break;  // fingers come as finger events
      // The look turns by the mouse's counts, whatever the window's pixel density.
      mouseDx_ += static_cast<float>(e.motion.xrel);
      // Summed even while the pointer is free; Feed throws the sum away then, so capturing the
      // pointer later does not start with a jump of the view.
      mouseDy_ += static_cast<float>(e.motion.yrel);
      if (!captured_)
        input.SetPointer(view.ToCanvas(static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || touch_) break;
      // The pointer moves before the button is pressed, so the click lands where the mouse is,
      // even if no motion event came first.
      if (!captured_)
        input.SetPointer(view.ToCanvas(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy));
      // On screens with buttons the left button points and clicks, whatever fires in play.
      const BoundKey button = MouseButtonKey(e.button.button);
      std::optional<KeyCode> key =
          !captured_ && button == kLeftMouse ? std::optional<KeyCode>(KeyCode::Mouse0) : GameKeyFor(button);
      if (!key) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) input.PressKey(*key);
      else input.ReleaseKey(*key);
      break;
    }
    case SDL_FINGERDOWN:
      // SDL gives finger positions as fractions of the window, so they are multiplied up to
      // drawable pixels, the unit used for all finger state.
      FingerDown(e.tfinger.fingerId, {e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)},
                 input, view, dw, dh);
      break;
    case SDL_FINGERMOTION:
      FingerMove(e.tfinger.fingerId, {e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)},
                 {e.tfinger.dx * static_cast<float>(dw), e.tfinger.dy * static_cast<float>(dh)}, input, view);
      break;
    case SDL_FINGERUP: FingerUp(e.tfinger.fingerId, input); break;
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A removal event carries an instance id, whereas an added event carries a device index, so
      // the ids are compared to tell whether the open controller is the one that left.
      if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        Log::Info("input: game controller removed");
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      KeyCode key = KeyCode::None;
      // These go straight to the keys the game reads, past the player's key bindings, so X reloads
      // wherever the keyboard's reload has been moved.
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_START: key = KeyCode::P; break;  // presses the pause button
        case SDL_CONTROLLER_BUTTON_BACK: key = KeyCode::Escape; break;
        case SDL_CONTROLLER_BUTTON_X: key = KeyCode::R; break;
        case SDL_CONTROLLER_BUTTON_A: key = captured_ ? KeyCode::Space : KeyCode::Mouse0; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: key = KeyCode::Mouse0; break;
        default: break;
      }
      if (key == KeyCode::None) break;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) input.PressKey(key);
      else input.ReleaseKey(key);
      break;
    }
    default: break;
  }
}

// A finger gets its role where it lands and keeps it until it lifts, so a look drag may cross into
// the left half without becoming the stick.
void InputMapper::FingerDown(SDL_FingerID id, glm::vec2 at, Input& input, const CanvasView& view, int w, int h) {
  Finger f;
  f.origin = f.at = at;
  // Screen buttons are tested before the fire button and the halves. The test function may be
  // unset, and then in play no finger becomes a pointer.
  if (!captured_ || (buttonAt_ && buttonAt_(view.ToCanvas(at.x, at.y)))) {
    f.role = Finger::Role::Pointer;
    input.SetPointer(view.ToCanvas(at.x, at.y));
    input.PressKey(KeyCode::Mouse0);
  } else {
    const TouchPicture p = touchPicture(w, h);
    // The touch area is a fifth larger than the picture: with a shorter side of 720 the radius is
    // 61.2 and touches count up to about 73.
    if (glm::length(at - p.fireCentre) <= p.fireRadius * 1.2f) {
      f.role = Finger::Role::Fire;
      // The fire button is no button of the screen's: the pointer leaves every one of them.
      input.SetPointer({-1e4f, -1e4f});
      input.PressKey(KeyCode::Mouse0);
    } else {
      f.role = at.x < static_cast<float>(w) * 0.5f ? Finger::Role::Stick : Finger::Role::Look;
    }
  }
  fingers_[id] = f;
}

void InputMapper::FingerMove(SDL_FingerID id, glm::vec2 at, glm::vec2 delta, Input& input, const CanvasView& view) {
  auto it = fingers_.find(id);
  // A finger whose landing was not recorded, or that has already lifted, is ignored.
  if (it == fingers_.end()) return;
  // Enough for the stick, which Feed reads from this position every frame; only a look finger uses
  // the delta.
  it->second.at = at;
  switch (it->second.role) {
    case Finger::Role::Pointer: input.SetPointer(view.ToCanvas(at.x, at.y)); break;
    case Finger::Role::Look:
      mouseDx_ += delta.x;
      mouseDy_ += delta.y;
      break;
    default: break;
  }
}

void InputMapper::FingerUp(SDL_FingerID id, Input& input) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  // Pointer and fire fingers hold the same Mouse0, so it is let go only when the last of them
  // lifts. With two such fingers down, lifting one keeps the key pressed.
  if (it->second.role == Finger::Role::Pointer || it->second.role == Finger::Role::Fire) {
    bool other = false;
    for (const auto& [fid, f] : fingers_)
      if (fid != id && (f.role == Finger::Role::Pointer || f.role == Finger::Role::Fire)) other = true;
    if (!other) input.ReleaseKey(KeyCode::Mouse0);
  }
  fingers_.erase(it);
}

// Gives the layout for drawing and for hit testing alike, so the fire button is pressed where it
// is seen. Sizes follow the shorter side: 1280 by 720 gives a stick radius of 79.2 and a fire
// centre at about (1165, 576).
InputMapper::TouchPicture InputMapper::touchPicture(int w, int h) const {
  TouchPicture p;
  const float unit = static_cast<float>(std::min(w, h));
  p.stickRadius = unit * 0.11f;
  p.fireRadius = unit * 0.085f;
  p.fireCentre = {static_cast<float>(w) - unit * 0.16f, static_cast<float>(h) - unit * 0.2f};
  for (const auto& [id, f] : fingers_) {
    if (f.role == Finger::Role::Stick) {
      p.stickActive = true;
      p.stickOrigin = f.origin;
      glm::vec2 d = f.at - f.origin;
      // The knob stops at the rim however far the finger drags, and normalizing is safe because
      // the length is above the radius here.
      if (glm::length(d) > p.stickRadius) d = glm::normalize(d) * p.stickRadius;
      p.stickAt = f.origin + d;
    }
    if (f.role == Finger::Role::Fire) p.firing = true;
  }
  return p;
}

void InputMapper::Feed(Input& input, float dt) {
  // Degrees of turn this frame.
  float lookX = mouseDx_ * look_.degreesPerPixel, lookY = -mouseDy_ * look_.degreesPerPixel;
  // Emptied before the return for a free pointer below, so motion is used for one frame at most.
  mouseDx_ = mouseDy_ = 0;
  // Asks SDL for the state again, which corrects the flag if a release never arrived as an event,
  // as may happen when the window loses focus.
  alt_ = (SDL_GetModState() & KMOD_ALT) != 0;
  // The move stick of the touch controls.
  for (const auto& [id, f] : fingers_) {
    if (f.role != Finger::Role::Stick) continue;
    const float r = touchPicture(width_, height_).stickRadius;
    // A drag of one stick radius is full speed, and half of it gives 0.5. The lower bound of 1
    // keeps a tiny window from dividing by zero.
    glm::vec2 d = (f.at - f.origin) / std::max(r, 1.0f);
    if (glm::length(d) > 1.0f) d = glm::normalize(d);
    input.SetAxis("Horizontal", d.x);
    // Screen y grows downward, so a drag up has to be negated to move forward.
    input.SetAxis("Vertical", -d.y);
  }
  if (controller_) {
    const float mx = StickValue(controller_, SDL_CONTROLLER_AXIS_LEFTX);
    const float my = StickValue(controller_, SDL_CONTROLLER_AXIS_LEFTY);
    // A centred stick writes nothing, so an idle controller does not wipe out the touch stick's
    // axes set above.
    if (mx != 0.0f || my != 0.0f) {
      input.SetAxis("Horizontal", mx);
      input.SetAxis("Vertical", -my);
    }
    // A stick gives a rate, so it is multiplied by the frame time, unlike mouse counts, which are
    // already a distance. At the default sensitivity full tilt for a sixtieth of a second turns 3
    // degrees.
    const float speed = kControllerDegreesPerSecond * look_.degreesPerPixel / kDefaultDegreesPerPixel * dt;
    lookX += StickValue(controller_, SDL_CONTROLLER_AXIS_RIGHTX) * speed;
    lookY -= StickValue(controller_, SDL_CONTROLLER_AXIS_RIGHTY) * speed;
    const float trigger =
        static_cast<float>(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 32767.0f;
    // Presses above 0.5 and releases below 0.3; the gap keeps a trigger resting near one threshold
    // from firing again and again.
    if (!triggerHeld_ && trigger > 0.5f) {
      triggerHeld_ = true;
      input.PressKey(KeyCode::Mouse0);
    } else if (triggerHeld_ && trigger < 0.3f) {
      triggerHeld_ = false;
      input.ReleaseKey(KeyCode::Mouse0);
    }
  }
  if (!captured_) return;  // on screens with buttons the pointer points and turns nothing
  // Dividing by the look control's own scale makes the turn come out in the player's degrees: 100
  // counts at 0.08 are 8 degrees, fed as 0.533 units when one unit turns 15.
  if (lookX != 0.0f) input.SetAxis("Mouse X", lookX / degreesPerUnitX_);
  // The inversion comes last, so it applies alike to mouse, finger and controller.
  if (lookY != 0.0f) input.SetAxis("Mouse Y", lookY / degreesPerUnitY_ * (look_.invert ? -1.0f : 1.0f));
}

}  // namespace rl
