/*
 * Covers the desktop settings from storage to screen: loading and saving through an in-memory
 * preference store, the rules for key bindings, and the settings screen driven by simulated
 * pointer and key input. The screen works on its own copy, given to Open and read back with
 * values(), and its input calls return whether a value changed. Control positions come from the
 * screen's static rectangle functions, so the tests follow the layout when it moves. Key bindings
 * are part of the settings and are saved with them, each action under its own key.
 */
#include "app/desktop/Settings.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/prefs/Prefs.h"

namespace rl {
namespace {

// Aiming at the middle of a control keeps a click inside it whatever its size.
glm::vec2 Centre(const UiRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(DesktopSettings, SavedUnderTheirOwnKeysAndReadBack) {
  // These two entries stand for the game's own data in the same store; they must come through a
  // save unchanged.
  MemoryPrefs store({{"Sound", 1}, {"Score", 12}});
  EXPECT_EQ(DesktopSettings::Load(store), DesktopSettings{}) << "nothing saved: the defaults";
  // Each value is one that survives storage as an integer, so the reloaded settings can be
  // compared for exact equality below.
  DesktopSettings s{0.25f, true, 85.0f, 0.3f, true, KeyBindings::Defaults()};
  std::string why;
  ASSERT_TRUE(s.keys.Bind(Action::Reload, SDLK_f, why)) << why;
  s.Save(store);
  EXPECT_EQ(DesktopSettings::Load(store), s);
  // 0.25 degrees times 1000 is stored as 250, since the store holds whole numbers.
  EXPECT_EQ(store.GetInt("desktop.lookDegreesPerPixel"), 250) << "thousandths of a degree a pixel";
  EXPECT_EQ(store.GetInt("desktop.keyReload"), SDLK_f);
  const auto all = store.All();
  // Two entries that were there before, five plain settings and seven key bindings. A new setting
  // or action changes this count.
  ASSERT_EQ(all.size(), 2u + 5u + 7u);
  for (const auto& [key, value] : all)
    if (key != "Sound" && key != "Score") {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test.
      EXPECT_EQ(key.rfind("desktop.", 0), 0u) << key;
    }
  EXPECT_EQ(store.GetInt("Sound"), 1);
  EXPECT_EQ(store.GetInt("Score"), 12) << "the game's keys are never touched";
}

TEST(DesktopSettings, StoredValuesOutOfRangeAreTakenAsTheNearestInRange) {
  MemoryPrefs store({{"desktop.lookDegreesPerPixel", -50},
                     {"desktop.fieldOfView", 400},
                     {"desktop.volume", 900},
                     {"desktop.invertLook", 7},
                     {"desktop.fullscreen", 0}});
  const DesktopSettings s = DesktopSettings::Load(store);
  // -50 thousandths would be -0.05 degrees, which is raised to the lower limit. A stored value
  // outside the range is moved to the nearer end, not replaced by the default.
  EXPECT_FLOAT_EQ(s.lookDegreesPerPixel, 0.01f);
  EXPECT_FLOAT_EQ(s.fieldOfView, 100.0f);
  EXPECT_FLOAT_EQ(s.volume, 1.0f);
  // A stored 7 counts as on: nonzero is true.
  EXPECT_TRUE(s.invertLook);
  EXPECT_FALSE(s.fullscreen);
}

TEST(SettingsScreen, ButtonsStepTogglesFlipBarsSetAndDoneCloses) {
  SettingsScreen screen;
  screen.Open(DesktopSettings{});
  // A click is two calls, the press and then the release. The three flags are pressed now, held,
  // and released now; a change may be reported at either call, so the results are joined.
  auto click = [&](glm::vec2 at) {
    bool changed = screen.Pointer(at, true, true, false);
    changed |= screen.Pointer(at, false, false, true);
    return changed;
  };
  using R = SettingsScreen::Row;
  EXPECT_TRUE(click(Centre(SettingsScreen::PlusRect(R::Sensitivity))));
  // One step is 0.01 degrees: the default 0.08 goes to 0.09, and the two steps down that follow
  // end at 0.07.
  EXPECT_NEAR(screen.values().lookDegreesPerPixel, 0.09f, 1e-5f);
  EXPECT_TRUE(click(Centre(SettingsScreen::MinusRect(R::Sensitivity))));
  EXPECT_TRUE(click(Centre(SettingsScreen::MinusRect(R::Sensitivity))));
  EXPECT_NEAR(screen.values().lookDegreesPerPixel, 0.07f, 1e-5f);
  EXPECT_TRUE(click(Centre(SettingsScreen::MinusRect(R::FieldOfView))));
  EXPECT_FLOAT_EQ(screen.values().fieldOfView, 55.0f);
  // Far more clicks than the range has steps, so the value would run well below 50 if it weren't
  // held there.
  for (int i = 0; i < 30; ++i) click(Centre(SettingsScreen::MinusRect(R::FieldOfView)));
  EXPECT_FLOAT_EQ(screen.values().fieldOfView, 50.0f) << "held at the end of its range";
  EXPECT_TRUE(click(Centre(SettingsScreen::BarRect(R::Invert))));
  EXPECT_TRUE(screen.values().invertLook);
  // Dragging the volume's handle from the right end to the left quarter.
  const UiRect bar = SettingsScreen::BarRect(R::Volume);
  // One pixel inside the right edge, so that the point still lies on the bar; the value is
  // expected to be a full 1.0 all the same.
  screen.Pointer({bar.x + bar.width - 1, bar.y}, true, true, false);
  EXPECT_FLOAT_EQ(screen.values().volume, 1.0f);
  // Held but not newly pressed, which makes this a drag of the bar already taken. The point is 26%
  // of the way along and the expected volume is 0.3, the nearest tenth.
  screen.Pointer({bar.x + bar.width * 0.26f, bar.y + 30}, false, true, false);
  screen.Pointer({bar.x + bar.width * 0.26f, bar.y + 30}, false, false, true);
  EXPECT_NEAR(screen.values().volume, 0.3f, 1e-5f);
  EXPECT_FALSE(click({5, 5})) << "outside every control nothing changes";
  EXPECT_TRUE(screen.open());
  // A press that leaves DONE before the release does not close.
  screen.Pointer(Centre(SettingsScreen::DoneRect()), true, true, false);
  // The release happens away from the button. DONE needs both the press and the release on it, so
  // a player can back out by sliding off.
  screen.Pointer({5, 5}, false, false, true);
  EXPECT_TRUE(screen.open());
  click(Centre(SettingsScreen::DoneRect()));
  EXPECT_FALSE(screen.open());
}

// The line naming the replays folder lies in the panel between the help line and DONE, so that
// it covers neither.
TEST(SettingsScreen, TheReplaysLineHasARowOfItsOwn) {
  const UiRect panel = SettingsScreen::PanelRect(), line = SettingsScreen::ReplaysRect();
  EXPECT_GE(line.x, panel.x);
  EXPECT_LE(line.x + line.width, panel.x + panel.width);
  // With y growing downwards, the line's top must be at or below the bottom of the help text, and
  // its bottom at or above the top of DONE.
  EXPECT_GE(line.y, SettingsScreen::HelpRect().y + SettingsScreen::HelpRect().height);
  EXPECT_LE(line.y + line.height, SettingsScreen::DoneRect().y);
  SettingsScreen screen;
  screen.SetReplayFolder("/home/a/.local/share/ridgeline/replays");
  EXPECT_EQ(screen.replayFolder(), "/home/a/.local/share/ridgeline/replays");
}

TEST(DesktopSettings, TheOldSensitivityMultiplierBecomesTheSameMultipleOfTheDefault) {
  // The old setting multiplied a turn of 0.9 degrees a pixel; 100 (hundredths) was its default.
  struct Case {
    std::vector<std::pair<std::string, int32_t>> stored;
    float degreesPerPixel;
  };
  // The old value in hundredths scales the default of 0.08: 150 gives 1.5 * 0.08 = 0.12 and 20
  // gives 0.016. 90000 would give 72 degrees a pixel and is held at 0.5.
  const Case cases[] = {
      {{{"desktop.lookSensitivity", 100}}, 0.08f},
      {{{"desktop.lookSensitivity", 150}}, 0.12f},
      {{{"desktop.lookSensitivity", 20}}, 0.016f},
      {{{"desktop.lookSensitivity", 300}}, 0.24f},
      {{{"desktop.lookSensitivity", 90000}}, 0.5f},                                      // held at the top of the range
      {{{"desktop.lookSensitivity", 150}, {"desktop.lookDegreesPerPixel", 40}}, 0.04f},  // the new key wins
      {{}, 0.08f},
  };
  for (const Case& c : cases) {
    MemoryPrefs store;
    for (const auto& [k, v] : c.stored) store.SetInt(k, v);
    const DesktopSettings s = DesktopSettings::Load(store);
    EXPECT_NEAR(s.lookDegreesPerPixel, c.degreesPerPixel, 1e-6f) << (c.stored.empty() ? "nothing" : c.stored[0].first);
    s.Save(store);
    // Rounded and not truncated, because a product such as 0.016f * 1000 may fall just under 16.
    EXPECT_EQ(store.GetInt("desktop.lookDegreesPerPixel"), std::lround(c.degreesPerPixel * 1000.0f))
        << "saved in the new key";
    // The second load must not scale again: once the new key is saved it decides, even where the
    // old one is still stored.
    EXPECT_NEAR(DesktopSettings::Load(store).lookDegreesPerPixel, c.degreesPerPixel, 1e-6f);
  }
}

TEST(KeyBindings, ConflictsAndReservedKeysAreRefusedWithTheirReason) {
  KeyBindings keys;
  EXPECT_EQ(keys, KeyBindings::Defaults());
  EXPECT_EQ(keys[Action::Forward], SDLK_w);
  EXPECT_EQ(keys[Action::Fire], kLeftMouse);
  EXPECT_EQ(keys[Action::Pause], SDLK_p);
  struct Case {
    Action action;
    BoundKey key;
    bool bound;
    const char* why;
  };
  // The rows run in order on one set of bindings. Left mouse is refused for Pause while Fire holds
  // it, then accepted once Fire has moved to the right button; reordering the rows changes the
  // results.
  const Case cases[] = {
      {Action::Reload, SDLK_w, false, "W is already used for Move forward"},
      {Action::Forward, SDLK_w, true, ""},  // its own key again
      {Action::Fire, SDLK_ESCAPE, false, "Escape is kept for the game's own use"},
      {Action::Pause, SDLK_F3, false, "F3 is kept for the game's own use"},
      {Action::Left, SDLK_LEFT, false, "Left is kept for the game's own use"},
      {Action::Fire, SDLK_LALT, false, "Left Alt is kept for the game's own use"},
      {Action::Pause, kLeftMouse, false, "Left mouse is already used for Fire"},
      {Action::Fire, kRightMouse, true, ""},
      {Action::Pause, kLeftMouse, true, ""},  // free now
      {Action::Reload, SDLK_SPACE, true, ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that a successful Bind is seen to clear the reason and not merely leave
    // it alone.
    std::string why = "untouched";
    EXPECT_EQ(keys.Bind(c.action, c.key, why), c.bound) << ActionName(c.action) << " " << KeyLabel(c.key);
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(keys[Action::Fire], kRightMouse);
  EXPECT_EQ(keys[Action::Pause], kLeftMouse);
  EXPECT_EQ(keys[Action::Reload], SDLK_SPACE);
  EXPECT_EQ(keys.ActionOf(SDLK_SPACE), Action::Reload);
  // Moving Reload to Space gave up its former key, so R belongs to no action.
  EXPECT_EQ(keys.ActionOf(SDLK_r), std::nullopt);
}

TEST(KeyBindings, AStoredSetThatIsNotSoundIsTakenAsTheDefaults) {
  // Each store holds a single entry and the other actions fall back to their defaults, which is
  // how Reload on W meets Forward. One bad entry discards the whole stored set, not just that
  // action.
  const std::vector<std::vector<std::pair<std::string, int32_t>>> bad = {
      {{"desktop.keyReload", SDLK_w}},     // two actions on W
      {{"desktop.keyFire", SDLK_ESCAPE}},  // the back key
      {{"desktop.keyPause", SDLK_UP}},     // an arrow, which always moves
  };
  for (const auto& stored : bad) {
    MemoryPrefs store;
    for (const auto& [k, v] : stored) store.SetInt(k, v);
    EXPECT_EQ(KeyBindings::Load(store), KeyBindings::Defaults()) << stored[0].first;
  }
  // A partial set is accepted when it is free of conflicts: the stored actions take their keys,
  // and Forward, which isn't stored, keeps W.
  MemoryPrefs good({{"desktop.keyReload", SDLK_f}, {"desktop.keyFire", kRightMouse}});
  const KeyBindings k = KeyBindings::Load(good);
  EXPECT_EQ(k[Action::Reload], SDLK_f);
  EXPECT_EQ(k[Action::Fire], kRightMouse);
  EXPECT_EQ(k[Action::Forward], SDLK_w);
}

TEST(SettingsScreen, AKeyBoxTakesTheNextKeyRefusesAConflictAndResetsToTheDefaults) {
  SettingsScreen screen;
  screen.Open(DesktopSettings{});
  auto click = [&](glm::vec2 at) {
    bool changed = screen.Pointer(at, true, true, false);
    changed |= screen.Pointer(at, false, false, true);
    return changed;
  };
  // Starts as true so that the false expected below must have been written by KeyPressed.
  bool taken = true;
  EXPECT_FALSE(screen.KeyPressed(SDLK_f, taken)) << "no key box chosen: keys are not the screen's";
  EXPECT_FALSE(taken);
  // Choosing a box starts the wait for a key but changes no value, hence false.
  EXPECT_FALSE(click(Centre(SettingsScreen::KeyRect(Action::Reload))));
  EXPECT_TRUE(screen.choosingKey());
  // The two results are separate: the return value says whether a binding changed, while taken
  // says the screen used the key. A refused key is still taken, so the caller shouldn't act on it
  // too.
  EXPECT_FALSE(screen.KeyPressed(SDLK_w, taken)) << "W moves forward";
  EXPECT_TRUE(taken);
  EXPECT_EQ(screen.message(), "W is already used for Move forward: choose another key");
  EXPECT_TRUE(screen.choosingKey()) << "still waiting for a key it can have";
  EXPECT_TRUE(screen.KeyPressed(SDLK_f, taken));
  EXPECT_FALSE(screen.choosingKey());
  EXPECT_EQ(screen.values().keys[Action::Reload], SDLK_f);
  EXPECT_EQ(screen.message(), "Reload: F");
  // Escape keeps the key the action had.
  click(Centre(SettingsScreen::KeyRect(Action::Pause)));
  EXPECT_FALSE(screen.KeyPressed(SDLK_ESCAPE, taken));
  EXPECT_TRUE(taken);
  EXPECT_FALSE(screen.choosingKey());
  EXPECT_EQ(screen.values().keys[Action::Pause], SDLK_p);
  EXPECT_TRUE(screen.open()) << "Escape cancelled the choice only";
  // The left button is a key too while one is chosen, and its click presses nothing under it.
  click(Centre(SettingsScreen::KeyRect(Action::Fire)));
  EXPECT_FALSE(click(Centre(SettingsScreen::KeyRect(Action::Pause)))) << "left mouse: Fire's own key again, no change";
  EXPECT_FALSE(screen.choosingKey()) << "the click chose the key and opened no other box";
  // Reload is still on F from earlier, so the reset has something to change and reports it.
  EXPECT_TRUE(click(Centre(SettingsScreen::ResetKeysRect())));
  EXPECT_EQ(screen.values().keys, KeyBindings::Defaults());
}

}  // namespace
}  // namespace rl
