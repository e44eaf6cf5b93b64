/*
 * Holds the player's key for each action, in an array indexed by Action, and guards two rules: no
 * reserved key and no key used twice. Bind checks them for a single change, Load for a whole saved
 * set, both through IsReservedKey and ActionOf.
 */
#include "app/desktop/Controls.h"

#include <SDL.h>
#include <fmt/format.h>

#include "platform/prefs/Prefs.h"

namespace rl {

const char* ActionName(Action a) {
  switch (a) {
    case Action::Forward: return "Move forward";
    case Action::Back: return "Move back";
    case Action::Left: return "Move left";
    case Action::Right: return "Move right";
    case Action::Fire: return "Fire";
    case Action::Reload: return "Reload";
    case Action::Pause: return "Pause";
    case Action::Count: break;
  }
  return "?";
}

KeyCode GameKeyOf(Action a) {
  switch (a) {
    case Action::Forward: return KeyCode::W;
    case Action::Back: return KeyCode::S;
    case Action::Left: return KeyCode::A;
    case Action::Right: return KeyCode::D;
    case Action::Fire: return KeyCode::Mouse0;
    case Action::Reload: return KeyCode::R;
    case Action::Pause: return KeyCode::P;
    case Action::Count: break;
  }
  return KeyCode::None;
}

std::string KeyLabel(BoundKey key) {
  switch (key) {
    case kLeftMouse: return "Left mouse";
    case kMiddleMouse: return "Middle mouse";
    case kRightMouse: return "Right mouse";
    default: break;
  }
  // Other mouse buttons show their number without the sign: -4 reads "Mouse 4".
  if (key < 0) return fmt::format("Mouse {}", -key);
  const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(key));
  if (!name || !*name) return fmt::format("Key {}", key);
  return name;
}

bool IsReservedKey(BoundKey key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
    case SDLK_F3:
    case SDLK_F11:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UNKNOWN: return true;
    default: return false;
  }
}

KeyBindings KeyBindings::Defaults() {
  // The order must follow the Action enum, since the position in the array is the action.
  KeyBindings b{{SDLK_w, SDLK_s, SDLK_a, SDLK_d, kLeftMouse, SDLK_r, SDLK_p}};
  return b;
}

std::optional<Action> KeyBindings::ActionOf(BoundKey key) const {
  for (int i = 0; i < kActionCount; ++i)
    if (keys[static_cast<size_t>(i)] == key) return static_cast<Action>(i);
  return std::nullopt;
}

bool KeyBindings::Bind(Action action, BoundKey key, std::string& why) {
  if (IsReservedKey(key)) {
    why = fmt::format("{} is kept for the game's own use", KeyLabel(key));
    return false;
  }
  // Finding the key on the same action is allowed, so binding it again succeeds.
  if (const std::optional<Action> other = ActionOf(key); other && *other != action) {
    why = fmt::format("{} is already used for {}", KeyLabel(key), ActionName(*other));
    return false;
  }
  keys[static_cast<size_t>(action)] = key;
  why.clear();
  return true;
}

KeyBindings KeyBindings::Load(const PrefsStore& s) {
  KeyBindings b = Defaults();
  for (int i = 0; i < kActionCount; ++i)
    if (s.HasKey(kBindingKeys[static_cast<size_t>(i)]))
      b.keys[static_cast<size_t>(i)] = s.GetInt(kBindingKeys[static_cast<size_t>(i)]);
  // ActionOf returns the first holder, so a repeated key shows up at its second place: with W on
  // both Forward and Back, index 1 finds Forward and the whole set is dropped. Mending single keys
  // could cause new clashes.
  for (int i = 0; i < kActionCount; ++i) {
    const BoundKey k = b.keys[static_cast<size_t>(i)];
    if (IsReservedKey(k) || b.ActionOf(k) != static_cast<Action>(i)) return Defaults();
  }
  return b;
}

void KeyBindings::Save(PrefsStore& s) const {
  for (int i = 0; i < kActionCount; ++i) {
    const char* key = kBindingKeys[static_cast<size_t>(i)];
    const BoundKey v = keys[static_cast<size_t>(i)];
    // Writes only keys that are missing or different, so saving an unchanged set leaves the store
    // alone.
    if (!s.HasKey(key) || s.GetInt(key) != v) s.SetInt(key, v);
  }
}

}  // namespace rl
