/*
 * Turns five settings into integers in a prefs store and back, and runs the screen that edits a
 * copy of them. Open takes the copy, Pointer changes it through Step and SetFromBar, and a true
 * result tells the caller to read values(); the screen itself never calls Save. Pointer and Draw
 * take their control rectangles from the same functions, so both must work on the same canvas for
 * the picture and the hit areas to agree.
 */
#include "app/desktop/Settings.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/prefs/Prefs.h"

namespace rl {
namespace {

struct Range {
  float min, max, step;
};
constexpr Range kSensitivity{0.2f, 3.0f, 0.1f};
constexpr Range kFieldOfView{50.0f, 100.0f, 5.0f};
constexpr Range kVolume{0.0f, 1.0f, 0.1f};

// Infinity and NaN become the minimum; the test is needed because clamp would hand NaN back.
float Held(float v, Range r) { return std::isfinite(v) ? std::clamp(v, r.min, r.max) : r.min; }
// Counts whole steps from the minimum, not from zero: a field of view of 72 is 4.4 steps above 50,
// rounds to 4 and gives 70. The outer Held removes what float rounding adds past an end.
float Snap(float v, Range r) { return Held(r.min + std::round((v - r.min) / r.step) * r.step, r); }

constexpr float kPanelX = 280, kPanelY = 70, kPanelW = 720, kPanelH = 580;
constexpr float kRowY = kPanelY + 110, kRowH = 64;

}  // namespace

// A missing key leaves the struct's default. Sensitivity and volume are stored in hundredths, so
// 150 reads as 1.5, and 500 reads as 5.0 and is held to 3.0. Values are not snapped here: 137
// stays 1.37 until the player moves that row.
DesktopSettings DesktopSettings::Load(const PrefsStore& s) {
  DesktopSettings d;
  if (s.HasKey(kSettingsKeys[0])) d.lookSensitivity = Held(static_cast<float>(s.GetInt(kSettingsKeys[0])) / 100.0f, kSensitivity);
  if (s.HasKey(kSettingsKeys[1])) d.invertLook = s.GetInt(kSettingsKeys[1]) != 0;
  if (s.HasKey(kSettingsKeys[2])) d.fieldOfView = Held(static_cast<float>(s.GetInt(kSettingsKeys[2])), kFieldOfView);
  if (s.HasKey(kSettingsKeys[3])) d.volume = Held(static_cast<float>(s.GetInt(kSettingsKeys[3])) / 100.0f, kVolume);
  if (s.HasKey(kSettingsKeys[4])) d.fullscreen = s.GetInt(kSettingsKeys[4]) != 0;
  return d;
}

void DesktopSettings::Save(PrefsStore& s) const {
  // The comparison is with values as Load gives them, so a stored 500 counts as 3.0 and is left
  // alone while the sensitivity is 3.0.
  const DesktopSettings stored = Load(s);
  auto put = [&](const char* key, int32_t v, bool same) {
    // A missing key loads as the default and would pass for unchanged, hence the HasKey test.
    if (!same || !s.HasKey(key)) s.SetInt(key, v);
  };
  // Rounded, because a product such as 129.99999 would otherwise be cut to 129. A last-bit
  // difference in the float comparison only writes the same integer again.
  put(kSettingsKeys[0], static_cast<int32_t>(std::lround(lookSensitivity * 100.0f)), stored.lookSensitivity == lookSensitivity);
  put(kSettingsKeys[1], invertLook ? 1 : 0, stored.invertLook == invertLook);
  put(kSettingsKeys[2], static_cast<int32_t>(std::lround(fieldOfView)), stored.fieldOfView == fieldOfView);
  put(kSettingsKeys[3], static_cast<int32_t>(std::lround(volume * 100.0f)), stored.volume == volume);
  put(kSettingsKeys[4], fullscreen ? 1 : 0, stored.fullscreen == fullscreen);
}

UiRect SettingsScreen::OpenButtonRect() { return {32, 192, 220, 64}; }
UiRect SettingsScreen::MinusRect(Row r) { return {kPanelX + 330, kRowY + kRowH * static_cast<float>(r) + 8, 48, 48}; }
UiRect SettingsScreen::PlusRect(Row r) { return {kPanelX + kPanelW - 40 - 48, kRowY + kRowH * static_cast<float>(r) + 8, 48, 48}; }
UiRect SettingsScreen::BarRect(Row r) {
  if (r == Invert || r == Fullscreen) return {kPanelX + kPanelW - 40 - 120, kRowY + kRowH * static_cast<float>(r) + 10, 120, 44};
  // The track runs from x 670 to 900, 12 clear of the minus button (ends at 658) and of the plus
  // button (starts at 912).
  return {kPanelX + 330 + 60, kRowY + kRowH * static_cast<float>(r) + 26, kPanelW - 40 - 48 - 12 - (330 + 60), 12};
}
UiRect SettingsScreen::DoneRect() { return {kPanelX + (kPanelW - 240) / 2, kPanelY + kPanelH - 90, 240, 64}; }

// The filled share of the track: sensitivity 1.0 gives 0.8 / 2.8, about 0.29.
float SettingsScreen::Fraction(Row row) const {
  switch (row) {
    case Sensitivity: return (values_.lookSensitivity - kSensitivity.min) / (kSensitivity.max - kSensitivity.min);
    case FieldOfView: return (values_.fieldOfView - kFieldOfView.min) / (kFieldOfView.max - kFieldOfView.min);
    case Volume: return values_.volume;
    default: return 0.0f;
  }
}

// Toggles flip whatever the direction. A step from an off-grid value lands on the grid: field of
// view 72 plus 5 is 77, snapped to 75. At 100 a further step is held to 100, so the result is
// false.
bool SettingsScreen::Step(Row row, int direction) {
  const DesktopSettings before = values_;
  const float d = static_cast<float>(direction);
  switch (row) {
    case Sensitivity: values_.lookSensitivity = Snap(values_.lookSensitivity + d * kSensitivity.step, kSensitivity); break;
    case FieldOfView: values_.fieldOfView = Snap(values_.fieldOfView + d * kFieldOfView.step, kFieldOfView); break;
    case Volume: values_.volume = Snap(values_.volume + d * kVolume.step, kVolume); break;
    case Invert: values_.invertLook = !values_.invertLook; break;
    case Fullscreen: values_.fullscreen = !values_.fullscreen; break;
    default: break;
  }
  return !(before == values_);
}

// The fraction is held to 0..1 so that a drag past an end stays at that end, then snapped: 0.52 on
// volume gives 0.5.
bool SettingsScreen::SetFromBar(Row row, float f) {
  const DesktopSettings before = values_;
  f = std::clamp(f, 0.0f, 1.0f);
  auto at = [&](Range r) { return Snap(r.min + f * (r.max - r.min), r); };
  if (row == Sensitivity) values_.lookSensitivity = at(kSensitivity);
  if (row == FieldOfView) values_.fieldOfView = at(kFieldOfView);
  if (row == Volume) values_.volume = at(kVolume);
  return !(before == values_);
}

// Press, drag and release are handled in that order, so a press and release in one frame still
// sets a slider or closes the screen. The position is kept even while closed, for Draw's hover
// test.
bool SettingsScreen::Pointer(glm::vec2 at, bool down, bool held, bool up) {
  at_ = at;
  if (!open_) return false;
  bool changed = false;
  if (down) {
    donePressed_ = DoneRect().Contains(at.x, at.y);
    for (int r = 0; r < RowCount; ++r) {
      const Row row = static_cast<Row>(r);
      const bool toggle = row == Invert || row == Fullscreen;
      if (toggle && BarRect(row).Contains(at.x, at.y)) changed |= Step(row, 1);
      if (!toggle && MinusRect(row).Contains(at.x, at.y)) changed |= Step(row, -1);
      if (!toggle && PlusRect(row).Contains(at.x, at.y)) changed |= Step(row, 1);
      // Only this copy grows, from 12 to 48 high. It stays inside its 64-high row, so neighbouring
      // sliders cannot both take a press.
      UiRect bar = BarRect(row);
      bar.y -= 18;
      bar.height += 36;  // an easier target than the thin track
      if (!toggle && bar.Contains(at.x, at.y)) held_ = r;
    }
  }
  // A held slider follows x alone, even when the pointer leaves the track: x 785 gives 115 / 230 =
  // 0.5.
  if (held_ >= 0 && (held || down)) {
    const UiRect bar = BarRect(static_cast<Row>(held_));
    changed |= SetFromBar(static_cast<Row>(held_), (at.x - bar.x) / bar.width);
  }
  if (up) {
    held_ = -1;
    if (donePressed_ && DoneRect().Contains(at.x, at.y)) Close();
    donePressed_ = false;
  }
  return changed;
}

void SettingsScreen::Draw(Draw2D& draw, TextCache& text, const CanvasView& v) const {
  if (!open_) return;
  const float s = v.scale;
  // Measured in window pixels, because the panel's canvas may not cover the whole window.
  draw.Rect({0, 0, static_cast<float>(draw.width()), static_cast<float>(draw.height())}, {0.02f, 0.03f, 0.05f, 0.72f});
  const Box panel = v.ToWindow({kPanelX, kPanelY, kPanelW, kPanelH});
  draw.Rect({panel.x, panel.y + 8 * s, panel.w, panel.h}, {0, 0, 0, 0.4f}, {18 * s, 18 * s});
  draw.Rect(panel, {0.09f, 0.12f, 0.16f, 0.98f}, {18 * s, 1.0f, 0.15f});
  draw.Rect({panel.x + 18 * s, panel.y, panel.w - 36 * s, 5 * s}, palette::kAccent, {2.5f * s});
  DrawLabel(draw, text, "SETTINGS", v.ToWindow({kPanelX, kPanelY + 24, kPanelW, 64}), 44 * s, TextAlign::Centre, palette::kText, true);

  const char* names[RowCount] = {"Look sensitivity", "Invert look", "Field of view", "Volume", "Fullscreen"};
  for (int r = 0; r < RowCount; ++r) {
    const Row row = static_cast<Row>(r);
    const float y = kRowY + kRowH * static_cast<float>(r);
    DrawLabel(draw, text, names[r], v.ToWindow({kPanelX + 40, y, 290, kRowH}), 28 * s, TextAlign::Left, palette::kText, false);
    if (row == Invert || row == Fullscreen) {
      const bool on = row == Invert ? values_.invertLook : values_.fullscreen;
      const Box b = v.ToWindow(BarRect(row));
      draw.Rect(b, on ? palette::kAccent : Rgba{0.25f, 0.28f, 0.32f, 1.0f}, {b.h * 0.5f, 1.0f, 0.2f});
      const float knob = b.h - 8 * s;
      draw.Circle({on ? b.x + b.w - 4 * s - knob / 2 : b.x + 4 * s + knob / 2, b.y + b.h / 2}, knob / 2, palette::kText);
      // The word takes the side that the knob leaves free.
      DrawLabel(draw, text, on ? "ON" : "OFF", {on ? b.x + 8 * s : b.x + b.w * 0.4f, b.y, b.w * 0.6f - 8 * s, b.h}, 20 * s,
                TextAlign::Centre, on ? Rgba{0.1f, 0.1f, 0.1f, 1} : palette::kText, true);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const Box b = v.ToWindow(side == 0 ? MinusRect(row) : PlusRect(row));
      draw.Rect(b, palette::kButton, {10 * s, 1.0f, 0.25f});
      DrawLabel(draw, text, side == 0 ? "\u2212" : "+", b, 30 * s, TextAlign::Centre, palette::kText, true);
    }
    const Box bar = v.ToWindow(BarRect(row));
    const float f = std::clamp(Fraction(row), 0.0f, 1.0f);
    draw.Rect(bar, {0.04f, 0.05f, 0.07f, 1.0f}, {bar.h * 0.5f});
    draw.Rect({bar.x, bar.y, bar.w * f, bar.h}, palette::kAccent, {bar.h * 0.5f});
    draw.Circle({bar.x + bar.w * f, bar.y + bar.h / 2}, bar.h * 1.1f, palette::kText);
    std::string value = row == Sensitivity ? fmt::format("{:.1f}", values_.lookSensitivity)
                        : row == FieldOfView ? fmt::format("{:.0f}\u00b0", values_.fieldOfView)
                                             : fmt::format("{:.0f}%", values_.volume * 100.0f);
    DrawLabel(draw, text, value, v.ToWindow({BarRect(row).x, y - 4, BarRect(row).width, 30}), 20 * s, TextAlign::Centre,
              {0.8f, 0.84f, 0.9f, 1.0f}, false);
  }
  const Box done = v.ToWindow(DoneRect());
  // Tested in canvas units, as at_ is; the scaled box would not match it.
  const bool hover = DoneRect().Contains(at_.x, at_.y);
  draw.Rect({done.x, done.y + 4 * s, done.w, done.h}, {0, 0, 0, 0.4f}, {14 * s, 7 * s});
  draw.Rect(done, hover ? Rgba{0.98f, 0.62f, 0.22f, 1} : Rgba{0.93f, 0.52f, 0.13f, 1}, {14 * s, 1.0f, 0.3f});
  DrawLabel(draw, text, "DONE", done, 30 * s, TextAlign::Centre, palette::kText, true);
}

}  // namespace rl
