/*
 * Turns key names into codes and back, and keeps the frame's keys in bitsets indexed by key code.
 * PressKey, ReleaseKey and TakeKey record what was fed apart from who owns it, so a press claimed
 * by the UI drops out of the game's queries yet stays readable as fed. BeginFrame clears edges and
 * axes; held keys and their ownership carry over until release.
 */
#include "platform/engine/Input.h"

#include <array>
#include <utility>

namespace rl {
namespace {

struct NamedKey {
  std::string_view name;
  KeyCode key;
};

constexpr std::array kNamedKeys{
    NamedKey{"Backspace", KeyCode::Backspace},
    NamedKey{"Tab", KeyCode::Tab},
    NamedKey{"Return", KeyCode::Return},
    NamedKey{"Escape", KeyCode::Escape},
    NamedKey{"Space", KeyCode::Space},
    NamedKey{"UpArrow", KeyCode::UpArrow},
    NamedKey{"DownArrow", KeyCode::DownArrow},
    NamedKey{"RightArrow", KeyCode::RightArrow},
    NamedKey{"LeftArrow", KeyCode::LeftArrow},
    NamedKey{"LeftShift", KeyCode::LeftShift},
    NamedKey{"LeftControl", KeyCode::LeftControl},
    NamedKey{"Mouse0", KeyCode::Mouse0},
    NamedKey{"Mouse1", KeyCode::Mouse1},
};

}  // namespace

std::optional<KeyCode> KeyFromName(std::string_view name) {
  for (const auto& k : kNamedKeys)
    if (k.name == name) return k.key;
  // Letters and digits are computed from their runs in the enum: "D" gives 97 + 3 = 100, "Alpha7"
  // gives 48 + 7 = 55.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
  if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
  return std::nullopt;
}

std::string KeyName(KeyCode key) {
  for (const auto& k : kNamedKeys)
    if (k.key == key) return std::string(k.name);
  int code = static_cast<int>(key);
  if (code >= static_cast<int>(KeyCode::A) && code <= static_cast<int>(KeyCode::Z))
    return std::string(1, static_cast<char>('A' + code - static_cast<int>(KeyCode::A)));
  if (code >= static_cast<int>(KeyCode::Alpha0) && code <= static_cast<int>(KeyCode::Alpha9))
    return "Alpha" + std::string(1, static_cast<char>('0' + code - static_cast<int>(KeyCode::Alpha0)));
  return "None";
}

const std::vector<std::string>& AxisNames() {
  static const std::vector<std::string> names = {"Mouse X", "Mouse Y", "Horizontal", "Vertical"};
  return names;
}

float Input::GetAxis(std::string_view name) const {
  // A value set for this frame wins, even 0, which silences the keys.
  if (auto it = axes_.find(name); it != axes_.end()) return it->second;
  auto pair = [this](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    float v = 0.0f;
    if (GetKey(neg1) || GetKey(neg2)) v -= 1.0f;
    if (GetKey(pos1) || GetKey(pos2)) v += 1.0f;
    return v;
  };
  if (name == "Horizontal") return pair(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
  if (name == "Vertical") return pair(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
  return 0.0f;
}

void Input::BeginFrame() {
  down_.reset();
  up_.reset();
  hidden_.reset();
  takenNow_.reset();
  axes_.clear();
}

void Input::PressKey(KeyCode key) {
  size_t i = Index(key);
  // A negative code turns into a huge size_t, so this one test rejects both ends.
  if (i >= kKeyCount) return;
  if (!held_[i]) {
    down_[i] = true;
    hidden_[i] = false;  // a new press is the game's until the UI takes it
  }
  held_[i] = true;
}

void Input::ReleaseKey(KeyCode key) {
  size_t i = Index(key);
  if (i >= kKeyCount) return;
  if (held_[i]) up_[i] = true;
  // Must precede clearing taken_: the press may have been taken in an earlier frame, whose hidden_
  // bit is gone, and its release would otherwise reach the game.
  if (taken_[i]) hidden_[i] = true;
  held_[i] = false;
  taken_[i] = false;
}

void Input::TakeKey(KeyCode key) {
  size_t i = Index(key);
  if (i >= kKeyCount) return;
  // A key already released this frame is not marked, or its next press would be hidden from
  // GetKey, since PressKey leaves taken_ alone.
  taken_[i] = held_[i];
  hidden_[i] = true;
  takenNow_[i] = true;
}

void Input::SetAxis(std::string_view name, float value) {
  auto it = axes_.find(name);
  if (it == axes_.end()) axes_.emplace(std::string(name), value);
  else it->second = value;
}

}  // namespace rl
