#pragma once
// The player's keys for the game's actions (move, fire, reload, pause), kept in the saves under
// "desktop.key..." keys. A key is an SDL key code, or a mouse button as a negative number (-1
// the left button, -2 the middle one, -3 the right one). Each action has one key and no key serves
// two actions; Escape (the back key), F3, F11, Alt and the arrow keys (which always move) are
// the frontend's own and cannot be taken. The game itself sees the action's usual key (W, S, A,
// D, the left button, R, P) whatever key the player chose.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Input.h"

namespace rl {

class PrefsStore;

using BoundKey = int32_t;
inline constexpr BoundKey kLeftMouse = -1, kMiddleMouse = -2, kRightMouse = -3;

enum class Action : int { Forward, Back, Left, Right, Fire, Reload, Pause, Count };
inline constexpr int kActionCount = static_cast<int>(Action::Count);

// "Move forward", "Fire", ...
const char* ActionName(Action action);
// The key the game reads for the action: W, S, A, D, Mouse0, R, P.
KeyCode GameKeyOf(Action action);
// How a player reads a key: "W", "Space", "Left mouse".
std::string KeyLabel(BoundKey key);
// Escape, F3, F11, Alt, the arrows, the phone's back key: never an action's.
bool IsReservedKey(BoundKey key);

struct KeyBindings {
  std::array<BoundKey, kActionCount> keys = Defaults().keys;

  static KeyBindings Defaults();
  BoundKey operator[](Action a) const { return keys[static_cast<size_t>(a)]; }
  // The action bound to the key, if any.
  std::optional<Action> ActionOf(BoundKey key) const;
  // Binds the key to the action. Refused, with the reason for the player in `why`, when the key
  // is reserved or another action has it; binding an action's own key again is no change.
  bool Bind(Action action, BoundKey key, std::string& why);

  // Saved keys; a stored set that is not sound (a reserved key, one key for two actions) is
  // taken as the defaults.
  static KeyBindings Load(const PrefsStore& store);
  void Save(PrefsStore& store) const;
  friend bool operator==(const KeyBindings&, const KeyBindings&) = default;
};

inline constexpr std::array<const char*, kActionCount> kBindingKeys{
    "desktop.keyForward", "desktop.keyBack",   "desktop.keyLeft", "desktop.keyRight",
    "desktop.keyFire",    "desktop.keyReload", "desktop.keyPause"};

}  // namespace rl
