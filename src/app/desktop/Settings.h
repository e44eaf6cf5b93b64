#pragma once
// The player's desktop settings and their screen: look sensitivity, invert look, field of view,
// volume and fullscreen. They live in the saved-keys store under keys of their own (the
// "desktop." ones), never the game's; a stored value out of range is taken as the nearest one in
// range. The screen opens from the main menu and the pause screen (a SETTINGS button the
// frontend adds there) and covers the game's buttons while it is up; Escape or DONE closes it.

#include <array>
#include <string>

#include "app/desktop/Draw2D.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/UiView.h"

namespace rl {

class PrefsStore;

struct DesktopSettings {
  float lookSensitivity = 1.0f;  // 0.2 to 3, times every look input
  bool invertLook = false;
  float fieldOfView = 60.0f;     // vertical degrees, 50 to 100
  float volume = 1.0f;           // 0 to 1 over all sound
  bool fullscreen = false;

  static DesktopSettings Load(const PrefsStore& store);
  void Save(PrefsStore& store) const;
  friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

// The keys, for tools and tests.
inline constexpr std::array<const char*, 5> kSettingsKeys{"desktop.lookSensitivity", "desktop.invertLook",
                                                          "desktop.fieldOfView", "desktop.volume", "desktop.fullscreen"};

class SettingsScreen {
 public:
  // Where the SETTINGS button sits on the main menu and the pause screen (reference canvas).
  static UiRect OpenButtonRect();

  bool open() const { return open_; }
  void Open(const DesktopSettings& current) {
    open_ = true;
    values_ = current;
  }
  void Close() { open_ = false; held_ = -1; }
  const DesktopSettings& values() const { return values_; }

  // The pointer's frame on the canvas while the screen is up; true when a value changed.
  bool Pointer(glm::vec2 at, bool down, bool held, bool up);
  void Draw(Draw2D& draw, TextCache& text, const CanvasView& view) const;

  // The rows' controls on the canvas, for the pointer and for scripts.
  enum Row { Sensitivity, Invert, FieldOfView, Volume, Fullscreen, RowCount };
  static UiRect MinusRect(Row row);
  static UiRect PlusRect(Row row);
  static UiRect BarRect(Row row);  // the slider's track, or the toggle's switch
  static UiRect DoneRect();

 private:
  bool Step(Row row, int direction);
  bool SetFromBar(Row row, float fraction);
  float Fraction(Row row) const;

  bool open_ = false;
  DesktopSettings values_;
  int held_ = -1;  // the slider being dragged
  bool donePressed_ = false;
  glm::vec2 at_{0.0f};
};

}  // namespace rl
