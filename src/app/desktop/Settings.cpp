/*
 * Keeps the player's settings as whole numbers in a store and runs the panel that edits them.
 * Loading brings the numbers back into range, and saving writes only what is absent or differs.
 * The panel edits its own copy, values_: presses, slider drags and chosen keys change it, and the
 * methods return true when it really differs. The static rectangles are in reference-canvas units
 * and serve both hit tests and drawing, so what is seen and what can be clicked stay together.
 */
#include "app/desktop/Settings.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <fmt/format.h>

#include "platform/prefs/Prefs.h"

namespace rl {
namespace {

struct Range {
  float min, max, step;
};
constexpr Range kFieldOfView{50.0f, 100.0f, 5.0f};
constexpr Range kVolume{0.0f, 1.0f, 0.1f};

// The finite test comes first because std::clamp hands a NaN straight back; NaN and both
// infinities become the minimum.
float Held(float v, Range r) { return std::isfinite(v) ? std::clamp(v, r.min, r.max) : r.min; }
float Snap(float v, Range r) { return Held(r.min + std::round((v - r.min) / r.step) * r.step, r); }

// Sensitivity: the minus and plus buttons step through these; the slider is on a log scale
// (each step of the bar the same ratio), its value held to thousandths.
constexpr float kSensitivitySteps[] = {0.01f, 0.015f, 0.02f, 0.025f, 0.03f, 0.035f, 0.04f, 0.045f, 0.05f,
                                       0.06f, 0.07f,  0.08f, 0.09f,  0.1f,  0.12f,  0.14f, 0.16f,  0.18f,
                                       0.2f,  0.25f,  0.3f,  0.35f,  0.4f,  0.45f,  0.5f};
float HeldSensitivity(float v) {
  if (!std::isfinite(v)) return kDefaultDegreesPerPixel;
  return std::clamp(std::round(v * 1000.0f) / 1000.0f, kMinDegreesPerPixel, kMaxDegreesPerPixel);
}
// Place of a value on the bar, 0 to 1, as the inverse of SensitivityAt. The default 0.08 is 8
// times the minimum in a range of 50 times, so log 8 / log 50 puts it at about 0.53.
float SensitivityFraction(float v) {
  return std::log(HeldSensitivity(v) / kMinDegreesPerPixel) / std::log(kMaxDegreesPerPixel / kMinDegreesPerPixel);
}
// The middle of the bar gives 0.01 * sqrt(50), about 0.0707, held to 0.071.
float SensitivityAt(float fraction) {
  return HeldSensitivity(kMinDegreesPerPixel *
                         std::pow(kMaxDegreesPerPixel / kMinDegreesPerPixel, std::clamp(fraction, 0.0f, 1.0f)));
}
// Goes to the next listed value beyond v, even when a drag left v between two: 0.083 steps up to
// 0.09 and down to 0.08. The slack of half a thousandth keeps float error from finding the current
// entry again, which would leave the button stuck. Past either end of the list the limit is
// returned.
float SensitivityStep(float v, int direction) {
  constexpr float kSlack = 0.0005f;
  if (direction > 0) {
    for (float s : kSensitivitySteps)
      if (s > v + kSlack) return s;
    return kMaxDegreesPerPixel;
  }
  for (auto it = std::rbegin(kSensitivitySteps); it != std::rend(kSensitivitySteps); ++it)
    if (*it < v - kSlack) return *it;
  return kMinDegreesPerPixel;
}

// The panel keeps clear of a standard banner at the top or the bottom of the reference canvas
// (80 pixels each): the settings never hide under an ad.
constexpr float kPanelX = 100, kPanelY = 88, kPanelW = 1080, kPanelH = 544;
// Two columns share the panel: the rows span x 136 to 716 and the keys 760 to 1144, which leaves
// 36 free at both panel edges.
constexpr float kLeftX = kPanelX + 36, kLeftW = 580;
constexpr float kRowY = kPanelY + 76, kRowH = 56;
constexpr float kKeysX = kPanelX + 660, kKeysW = kPanelW - 660 - 36;
constexpr float kKeyRowH = 40;

}  // namespace

// A key that is absent leaves the default of its field. The current sensitivity key wins over the
// old one, which is read only when the current one is missing: an old 150 gives 1.5 * 0.08 = 0.12.
DesktopSettings DesktopSettings::Load(const PrefsStore& s) {
  DesktopSettings d;
  if (s.HasKey(kSettingsKeys[0]))
    d.lookDegreesPerPixel = HeldSensitivity(static_cast<float>(s.GetInt(kSettingsKeys[0])) / 1000.0f);
  else if (s.HasKey(kOldSensitivityKey))
    d.lookDegreesPerPixel =
        HeldSensitivity(static_cast<float>(s.GetInt(kOldSensitivityKey)) / 100.0f * kDefaultDegreesPerPixel);
  if (s.HasKey(kSettingsKeys[1])) d.invertLook = s.GetInt(kSettingsKeys[1]) != 0;
  // Clamped but not snapped to the step of 5, so a stored 63 stays 63 until a control moves it.
  if (s.HasKey(kSettingsKeys[2])) d.fieldOfView = Held(static_cast<float>(s.GetInt(kSettingsKeys[2])), kFieldOfView);
  if (s.HasKey(kSettingsKeys[3])) d.volume = Held(static_cast<float>(s.GetInt(kSettingsKeys[3])) / 100.0f, kVolume);
  if (s.HasKey(kSettingsKeys[4])) d.fullscreen = s.GetInt(kSettingsKeys[4]) != 0;
  d.keys = KeyBindings::Load(s);
  return d;
}

// Compares with what a load would give now, so an unchanged setting causes no write. The snapshot
// is taken before the first write.
void DesktopSettings::Save(PrefsStore& s) const {
  const DesktopSettings stored = Load(s);
  auto put = [&](const char* key, int32_t v, bool same) {
    // The HasKey test matters when a value equals its default or came from the old sensitivity
    // key: it compares as the same, yet its own key has still to be written.
    if (!same || !s.HasKey(key)) s.SetInt(key, v);
  };
  // Rounded, not cut off: a product that lands just under a whole number would otherwise lose one
  // unit.
  put(kSettingsKeys[0], static_cast<int32_t>(std::lround(lookDegreesPerPixel * 1000.0f)),
      stored.lookDegreesPerPixel == lookDegreesPerPixel);
  put(kSettingsKeys[1], invertLook ? 1 : 0, stored.invertLook == invertLook);
  put(kSettingsKeys[2], static_cast<int32_t>(std::lround(fieldOfView)), stored.fieldOfView == fieldOfView);
  put(kSettingsKeys[3], static_cast<int32_t>(std::lround(volume * 100.0f)), stored.volume == volume);
  put(kSettingsKeys[4], fullscreen ? 1 : 0, stored.fullscreen == fullscreen);
  keys.Save(s);
}

UiRect SettingsScreen::OpenButtonRect() { return {32, 192, 220, 64}; }
UiRect SettingsScreen::PanelRect() { return {kPanelX, kPanelY, kPanelW, kPanelH}; }
// The 44-high buttons sit 6 below the top of a 56-high row, so they are centred in it. Row values
// index the layout directly, and reordering the enum moves the controls.
UiRect SettingsScreen::MinusRect(Row r) { return {kLeftX + 240, kRowY + kRowH * static_cast<float>(r) + 6, 44, 44}; }
UiRect SettingsScreen::PlusRect(Row r) {
  return {kLeftX + kLeftW - 44, kRowY + kRowH * static_cast<float>(r) + 6, 44, 44};
}
UiRect SettingsScreen::BarRect(Row r) {
  if (r == Invert || r == Fullscreen)
    return {kLeftX + kLeftW - 110, kRowY + kRowH * static_cast<float>(r) + 8, 110, 40};
  // The track fills the space between the two buttons with a gap of 14 on each side: x 434 to 658,
  // with plus starting at 672. It lies low in the row to leave room for the value text above it.
  return {kLeftX + 240 + 44 + 14, kRowY + kRowH * static_cast<float>(r) + 28, kLeftW - 240 - 2 * 44 - 28, 10};
}
UiRect SettingsScreen::KeyRect(Action a) {
  return {kKeysX + 200, kRowY + kKeyRowH * static_cast<float>(a) + 3, kKeysW - 200, kKeyRowH - 6};
}
// Placed one row after the last action, so it moves down as kActionCount grows, while the help,
// replay and done lines are measured from the panel's bottom.
UiRect SettingsScreen::ResetKeysRect() { return {kKeysX + 120, kRowY + kKeyRowH * kActionCount + 6, kKeysW - 120, 36}; }
UiRect SettingsScreen::HelpRect() { return {kPanelX + 36, kPanelY + kPanelH - 118, kPanelW - 72, 28}; }
UiRect SettingsScreen::ReplaysRect() { return {kPanelX + 36, kPanelY + kPanelH - 90, kPanelW - 72, 24}; }
UiRect SettingsScreen::DoneRect() { return {kPanelX + (kPanelW - 220) / 2, kPanelY + kPanelH - 62, 220, 48}; }
const char* SettingsScreen::HelpText() {
  return "In play, hold Alt to free the pointer and click the pause button. P or Start pauses; Esc goes back.";
}

float SettingsScreen::Fraction(Row row) const {
  switch (row) {
    case Sensitivity: return SensitivityFraction(values_.lookDegreesPerPixel);
    case FieldOfView: return (values_.fieldOfView - kFieldOfView.min) / (kFieldOfView.max - kFieldOfView.min);
    // Volume already runs from 0 to 1, so it is its own fraction.
    case Volume: return values_.volume;
    default: return 0.0f;
  }
}

// One press of minus or plus, or a flip of a toggle, which ignores the direction. At the end of a
// range the value stays put and the result is false.
bool SettingsScreen::Step(Row row, int direction) {
  const DesktopSettings before = values_;
  const float d = static_cast<float>(direction);
  switch (row) {
    case Sensitivity: values_.lookDegreesPerPixel = SensitivityStep(values_.lookDegreesPerPixel, direction); break;
    case FieldOfView: values_.fieldOfView = Snap(values_.fieldOfView + d * kFieldOfView.step, kFieldOfView); break;
    case Volume: values_.volume = Snap(values_.volume + d * kVolume.step, kVolume); break;
    case Invert: values_.invertLook = !values_.invertLook; break;
    case Fullscreen: values_.fullscreen = !values_.fullscreen; break;
    default: break;
  }
  return !(before == values_);
}

// Clamping the fraction lets a drag run past the ends of the track. Because the result is snapped,
// small movements within one step report no change: 0.47 of the field of view is 73.5 degrees and
// gives 75, as does 0.5.
bool SettingsScreen::SetFromBar(Row row, float f) {
  const DesktopSettings before = values_;
  f = std::clamp(f, 0.0f, 1.0f);
  auto at = [&](Range r) { return Snap(r.min + f * (r.max - r.min), r); };
  if (row == Sensitivity) values_.lookDegreesPerPixel = SensitivityAt(f);
  if (row == FieldOfView) values_.fieldOfView = at(kFieldOfView);
  if (row == Volume) values_.volume = at(kVolume);
  return !(before == values_);
}

// The result and `taken` answer different questions: Escape or a refused key is used up here,
// though no value changes. When no action is waiting, `taken` is false and the key is left to the
// caller.
bool SettingsScreen::KeyPressed(BoundKey key, bool& taken) {
  taken = false;
  if (!open_ || choosing_ < 0) return false;
  taken = true;
  const Action action = static_cast<Action>(choosing_);
  // Tested before Bind, so Escape cancels and cannot be chosen as a key on this screen.
  if (key == SDLK_ESCAPE) {
    choosing_ = -1;
    message_.clear();
    return false;
  }
  // Copied before Bind so that a choice which leaves the bindings as they were returns false.
  const KeyBindings before = values_.keys;
  std::string why;
  if (!values_.keys.Bind(action, key, why)) {
    message_ = why + ": choose another key";
    return false;  // still waiting for a key the action can have
  }
  choosing_ = -1;
  message_ = fmt::format("{}: {}", ActionName(action), KeyLabel(key));
  return !(before == values_.keys);
}

// One pointer frame, handled in a fixed order: the rest of a swallowed click, a button press as
// the key being chosen, a new press, a drag, then the release. The position is stored even while
// the screen is closed, since Draw uses it for hovering.
bool SettingsScreen::Pointer(glm::vec2 at, bool down, bool held, bool up) {
  at_ = at;
  if (!open_) return false;
  bool changed = false;
  if (swallowUp_) {
    // The press that chose a key is no click on what lies under it.
    if (up) swallowUp_ = false;
    return false;
  }
  if (down && choosing_ >= 0) {
    // The left button is a key like any other while a key is being chosen.
    bool taken = false;
    changed = KeyPressed(kLeftMouse, taken);
    // With press and release in the same frame there is no later release to wait for; setting the
    // flag then would swallow the next click.
    swallowUp_ = !up;
    return changed;
  }
  if (down) {
    // Only remembers that the press began on DONE; the release decides.
    donePressed_ = DoneRect().Contains(at.x, at.y);
    for (int r = 0; r < RowCount; ++r) {
      const Row row = static_cast<Row>(r);
      const bool toggle = row == Invert || row == Fullscreen;
      if (toggle && BarRect(row).Contains(at.x, at.y)) changed |= Step(row, 1);
      if (!toggle && MinusRect(row).Contains(at.x, at.y)) changed |= Step(row, -1);
      if (!toggle && PlusRect(row).Contains(at.x, at.y)) changed |= Step(row, 1);
      // A local copy grown by 18 above and below, making the target 46 high; the drawn track and
      // the drag's arithmetic keep the real rectangle.
      UiRect bar = BarRect(row);
      bar.y -= 18;
      bar.height += 36;  // an easier target than the thin track
      if (!toggle && bar.Contains(at.x, at.y)) held_ = r;
    }
    for (int a = 0; a < kActionCount; ++a)
      if (KeyRect(static_cast<Action>(a)).Contains(at.x, at.y)) {
        choosing_ = a;
        message_ = fmt::format("Press the key for {} (Esc: keep {})", ActionName(static_cast<Action>(a)),
                               KeyLabel(values_.keys[static_cast<Action>(a)]));
        swallowUp_ = !up;
      }
    // No action is waiting at this point, because a press during a choice has already returned
    // above.
    if (ResetKeysRect().Contains(at.x, at.y)) {
      const KeyBindings before = values_.keys;
      values_.keys = KeyBindings::Defaults();
      message_ = "Every key is back to its default";
      changed |= !(before == values_.keys);
    }
  }
  // `down` is included so that the slider jumps to the pointer on the very press. After that only
  // x counts, so the pointer may leave the track: x 546 is (546 - 434) / 224 = 0.5.
  if (held_ >= 0 && (held || down)) {
    const UiRect bar = BarRect(static_cast<Row>(held_));
    changed |= SetFromBar(static_cast<Row>(held_), (at.x - bar.x) / bar.width);
  }
  if (up) {
    held_ = -1;
    // Closes only if the press and the release were both on DONE, so sliding off the button
    // cancels it.
    if (donePressed_ && DoneRect().Contains(at.x, at.y)) Close();
    donePressed_ = false;
  }
  return changed;
}

// Paints from back to front, as later shapes cover earlier ones: dim, shadow, panel, then
// controls. Rectangles pass through ToWindow, while bare sizes such as radii and text heights are
// multiplied by the scale `s`.
void SettingsScreen::Draw(Draw2D& draw, TextCache& text, const CanvasView& v) const {
  if (!open_) return;
  const float s = v.scale;
  draw.Rect({0, 0, static_cast<float>(draw.width()), static_cast<float>(draw.height())}, {0.02f, 0.03f, 0.05f, 0.72f});
  const Box panel = v.ToWindow(PanelRect());
  draw.Rect({panel.x, panel.y + 8 * s, panel.w, panel.h}, {0, 0, 0, 0.4f}, {18 * s, 18 * s});
  draw.Rect(panel, {0.09f, 0.12f, 0.16f, 0.98f}, {18 * s, 1.0f, 0.15f});
  draw.Rect({panel.x + 18 * s, panel.y, panel.w - 36 * s, 5 * s}, palette::kAccent, {2.5f * s});
  DrawLabel(draw, text, "SETTINGS", v.ToWindow({kPanelX, kPanelY + 14, kPanelW, 52}), 38 * s, TextAlign::Centre,
            palette::kText, true);
  const Rgba soft{0.8f, 0.84f, 0.9f, 1.0f};

  const char* names[RowCount] = {"Look sensitivity", "Invert look", "Field of view", "Volume", "Fullscreen"};
  for (int r = 0; r < RowCount; ++r) {
    const Row row = static_cast<Row>(r);
    const float y = kRowY + kRowH * static_cast<float>(r);
    DrawLabel(draw, text, names[r], v.ToWindow({kLeftX, y, 236, kRowH}), 24 * s, TextAlign::Left, palette::kText,
              false);
    if (row == Invert || row == Fullscreen) {
      const bool on = row == Invert ? values_.invertLook : values_.fullscreen;
      const Box b = v.ToWindow(BarRect(row));
      draw.Rect(b, on ? palette::kAccent : Rgba{0.25f, 0.28f, 0.32f, 1.0f}, {b.h * 0.5f, 1.0f, 0.2f});
      const float knob = b.h - 8 * s;
      // The knob sits at the right end when on and at the left when off, and the label takes the
      // side it leaves free.
      draw.Circle({on ? b.x + b.w - 4 * s - knob / 2 : b.x + 4 * s + knob / 2, b.y + b.h / 2}, knob / 2,
                  palette::kText);
      DrawLabel(draw, text, on ? "ON" : "OFF", {on ? b.x + 8 * s : b.x + b.w * 0.4f, b.y, b.w * 0.6f - 8 * s, b.h},
                18 * s, TextAlign::Centre, on ? Rgba{0.1f, 0.1f, 0.1f, 1} : palette::kText, true);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const Box b = v.ToWindow(side == 0 ? MinusRect(row) : PlusRect(row));
      draw.Rect(b, palette::kButton, {10 * s, 1.0f, 0.25f});
      DrawLabel(draw, text, side == 0 ? "\u2212" : "+", b, 28 * s, TextAlign::Centre, palette::kText, true);
    }
    const Box bar = v.ToWindow(BarRect(row));
    const float f = std::clamp(Fraction(row), 0.0f, 1.0f);
    draw.Rect(bar, {0.04f, 0.05f, 0.07f, 1.0f}, {bar.h * 0.5f});
    draw.Rect({bar.x, bar.y, bar.w * f, bar.h}, palette::kAccent, {bar.h * 0.5f});
    draw.Circle({bar.x + bar.w * f, bar.y + bar.h / 2}, bar.h * 1.1f, palette::kText);
    // Toggles have left the loop by now, so the last case is volume. Three decimals show the
    // thousandths to which sensitivity is held.
    std::string value = row == Sensitivity   ? fmt::format("{:.3f}\u00b0 per pixel", values_.lookDegreesPerPixel)
                        : row == FieldOfView ? fmt::format("{:.0f}\u00b0", values_.fieldOfView)
                                             : fmt::format("{:.0f}%", values_.volume * 100.0f);
    DrawLabel(draw, text, value, v.ToWindow({BarRect(row).x, y - 2, BarRect(row).width, 26}), 18 * s, TextAlign::Centre,
              soft, false);
  }

  DrawLabel(draw, text, "KEYS", v.ToWindow({kKeysX, kRowY - 36, 80, 30}), 20 * s, TextAlign::Left, palette::kAccent,
            true);
  DrawLabel(draw, text, "click one, then press the new key", v.ToWindow({kKeysX + 70, kRowY - 36, kKeysW - 70, 30}),
            16 * s, TextAlign::Right, soft, false);
  for (int a = 0; a < kActionCount; ++a) {
    const Action action = static_cast<Action>(a);
    const UiRect r = KeyRect(action);
    DrawLabel(draw, text, ActionName(action), v.ToWindow({kKeysX, r.y, 196, r.height}), 21 * s, TextAlign::Left,
              palette::kText, false);
    const Box b = v.ToWindow(r);
    // Hover is tested against the canvas rectangle `r`, not the window box `b`, because at_ is in
    // canvas coordinates.
    const bool waiting = choosing_ == a, hover = r.Contains(at_.x, at_.y);
    draw.Rect(b,
              waiting ? Rgba{0.3f, 0.22f, 0.08f, 1.0f}
              : hover ? palette::kButtonHover
                      : palette::kButton,
              {8 * s, 1.0f, 0.2f});
    if (waiting) draw.Rect(b, palette::kAccent, {8 * s, 1.0f, 0.0f, std::max(1.5f, 2.0f * s)});
    DrawLabel(draw, text, waiting ? "press a key\u2026" : KeyLabel(values_.keys[action]), b, 20 * s, TextAlign::Centre,
              waiting ? palette::kAccent : palette::kText, !waiting);
  }
  const Box reset = v.ToWindow(ResetKeysRect());
  draw.Rect(reset, ResetKeysRect().Contains(at_.x, at_.y) ? palette::kButtonHover : palette::kButton,
            {8 * s, 1.0f, 0.2f});
  DrawLabel(draw, text, "Reset to defaults", reset, 20 * s, TextAlign::Centre, palette::kText, true);
  // The same line shows the prompt, a refusal or a confirmation; the accent colour marks that a
  // key is still awaited.
  if (!message_.empty())
    DrawLabel(draw, text, message_, v.ToWindow({kKeysX, ResetKeysRect().y + 40, kKeysW, 24}), 17 * s, TextAlign::Left,
              choosing_ >= 0 ? palette::kAccent : soft, false);

  DrawLabel(draw, text, HelpText(), v.ToWindow(HelpRect()), 18 * s, TextAlign::Centre, soft, false);
  if (!replayFolder_.empty())
    DrawLabel(draw, text, "Replays of your last runs, to attach to a bug report: " + replayFolder_,
              v.ToWindow(ReplaysRect()), 16 * s, TextAlign::Centre, soft, false);
  const Box done = v.ToWindow(DoneRect());
  const bool hover = DoneRect().Contains(at_.x, at_.y);
  draw.Rect({done.x, done.y + 4 * s, done.w, done.h}, {0, 0, 0, 0.4f}, {14 * s, 7 * s});
  draw.Rect(done, hover ? Rgba{0.98f, 0.62f, 0.22f, 1} : Rgba{0.93f, 0.52f, 0.13f, 1}, {14 * s, 1.0f, 0.3f});
  DrawLabel(draw, text, "DONE", done, 28 * s, TextAlign::Centre, palette::kText, true);
}

}  // namespace rl
