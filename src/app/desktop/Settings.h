#pragma once
// The player's desktop settings and their screen: look sensitivity (degrees of turn per pixel of
// mouse motion), invert look, field of view, volume, fullscreen and the keys of the game's
// actions. They live in the saved-keys store under keys of their own (the "desktop." ones), never
// the game's; a stored value out of range is taken as the nearest one in range. The screen opens
// from the main menu and the pause screen (a SETTINGS button the frontend adds there) and covers
// the game's buttons while it is up; Escape or DONE closes it (Escape first cancels a key being
// chosen).

#include <array>
#include <string>

#include "app/desktop/Controls.h"
#include "app/desktop/Draw2D.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/UiView.h"

namespace rl {

class PrefsStore;

// Look sensitivity: its default and range, degrees of turn per pixel of mouse motion.
inline constexpr float kDefaultDegreesPerPixel = 0.08f;
inline constexpr float kMinDegreesPerPixel = 0.01f, kMaxDegreesPerPixel = 0.5f;

struct DesktopSettings {
  float lookDegreesPerPixel = kDefaultDegreesPerPixel;  // kMin.. to kMaxDegreesPerPixel
  bool invertLook = false;
  float fieldOfView = 60.0f;  // vertical degrees, 50 to 100
  float volume = 1.0f;        // 0 to 1 over all sound
  bool fullscreen = false;
  KeyBindings keys;

  // A store with only the old multiplier ("desktop.lookSensitivity", hundredths, where 100 was
  // the old default) keeps the player's preference as the same multiple of today's default.
  static DesktopSettings Load(const PrefsStore& store);
  void Save(PrefsStore& store) const;
  friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

// The keys, for tools and tests. Look sensitivity is stored in thousandths of a degree a pixel.
inline constexpr std::array<const char*, 5> kSettingsKeys{
    "desktop.lookDegreesPerPixel", "desktop.invertLook", "desktop.fieldOfView", "desktop.volume", "desktop.fullscreen"};
inline constexpr const char* kOldSensitivityKey = "desktop.lookSensitivity";

class SettingsScreen {
 public:
  // Where the SETTINGS button sits on the main menu and the pause screen (reference canvas).
  static UiRect OpenButtonRect();

  bool open() const { return open_; }
  void Open(const DesktopSettings& current) {
    open_ = true;
    values_ = current;
  }
  void Close() {
    open_ = false;
    held_ = -1;
    choosing_ = -1;
    message_.clear();
  }
  const DesktopSettings& values() const { return values_; }

  // The pointer's frame on the canvas while the screen is up; true when a value changed.
  bool Pointer(glm::vec2 at, bool down, bool held, bool up);
  // A key or mouse button went down while the screen is up. While an action waits for its key
  // (its key box was clicked) it is the action's new key, or refused with a message; Escape
  // cancels the choice. True when a value changed; `taken` tells whether the screen used it.
  bool KeyPressed(BoundKey key, bool& taken);
  // An action waits for its key.
  bool choosingKey() const { return choosing_ >= 0; }
  // The last refusal or confirmation shown under the keys ("F is already used for Reload").
  const std::string& message() const { return message_; }
  void Draw(Draw2D& draw, TextCache& text, const CanvasView& view) const;

  // The rows' controls on the canvas, for the pointer and for scripts.
  enum Row { Sensitivity, Invert, FieldOfView, Volume, Fullscreen, RowCount };
  static UiRect MinusRect(Row row);
  static UiRect PlusRect(Row row);
  static UiRect BarRect(Row row);  // the slider's track, or the toggle's switch
  static UiRect DoneRect();
  static UiRect PanelRect();
  // The key box of an action, and the button that puts every key back to its default.
  static UiRect KeyRect(Action action);
  static UiRect ResetKeysRect();
  // The help line under the rows: how to free the pointer in play, pause and go back.
  static UiRect HelpRect();
  static const char* HelpText();
  // Under the help line: where the replays of the last runs are kept, for a bug report.
  static UiRect ReplaysRect();
  void SetReplayFolder(std::string folder) { replayFolder_ = std::move(folder); }
  const std::string& replayFolder() const { return replayFolder_; }

 private:
  bool Step(Row row, int direction);
  bool SetFromBar(Row row, float fraction);
  float Fraction(Row row) const;

  bool open_ = false;
  DesktopSettings values_;
  int held_ = -1;  // the slider being dragged
  bool donePressed_ = false;
  int choosing_ = -1;       // the action waiting for its key
  bool swallowUp_ = false;  // the mouse button that chose a key is not also a click
  std::string message_;
  std::string replayFolder_;
  glm::vec2 at_{0.0f};
};

}  // namespace rl
