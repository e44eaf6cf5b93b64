/*
 * Checks the desktop settings from both ends: their trip through the preferences store, and the
 * screen that edits them. Storage tests seed a MemoryPrefs, then load or save through it. Screen
 * tests open a SettingsScreen on a copy of the defaults and feed it pointer frames aimed at the
 * rectangles the screen itself reports, so they hold if the layout moves.
 */
#include "app/desktop/Settings.h"

#include <gtest/gtest.h>

#include "platform/prefs/Prefs.h"

namespace rl {
namespace {

glm::vec2 Centre(const UiRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(DesktopSettings, SavedUnderTheirOwnKeysAndReadBack) {
  // Two keys of the game are put in first, so the test can see that Save leaves them as they were.
  MemoryPrefs store({{"Sound", 1}, {"Score", 12}});
  EXPECT_EQ(DesktopSettings::Load(store), DesktopSettings{}) << "nothing saved: the defaults";
  DesktopSettings s{2.5f, true, 85.0f, 0.3f, true};
  s.Save(store);
  EXPECT_EQ(DesktopSettings::Load(store), s);
  const auto all = store.All();
  // The two seeded keys plus one for each of the five settings.
  ASSERT_EQ(all.size(), 7u);
  for (const auto& [key, value] : all)
    if (key != "Sound" && key != "Score") {
      EXPECT_EQ(key.rfind("desktop.", 0), 0u) << key;
    }
  EXPECT_EQ(store.GetInt("Sound"), 1);
  EXPECT_EQ(store.GetInt("Score"), 12) << "the game's keys are never touched";
}

TEST(DesktopSettings, StoredValuesOutOfRangeAreTakenAsTheNearestInRange) {
  MemoryPrefs store({{"desktop.lookSensitivity", -50}, {"desktop.fieldOfView", 400}, {"desktop.volume", 900},
                     {"desktop.invertLook", 7}, {"desktop.fullscreen", 0}});
  const DesktopSettings s = DesktopSettings::Load(store);
  EXPECT_FLOAT_EQ(s.lookSensitivity, 0.2f);
  EXPECT_FLOAT_EQ(s.fieldOfView, 100.0f);
  EXPECT_FLOAT_EQ(s.volume, 1.0f);
  EXPECT_TRUE(s.invertLook);
  EXPECT_FALSE(s.fullscreen);
}

TEST(SettingsScreen, ButtonsStepTogglesFlipBarsSetAndDoneCloses) {
  SettingsScreen screen;
  screen.Open(DesktopSettings{});
  // A click is two frames, press then release. Either may report the change, so the results are
  // joined, and |= still sends the release when the press already returned true.
  auto click = [&](glm::vec2 at) {
    bool changed = screen.Pointer(at, true, true, false);
    changed |= screen.Pointer(at, false, false, true);
    return changed;
  };
  using R = SettingsScreen::Row;
  EXPECT_TRUE(click(Centre(SettingsScreen::PlusRect(R::Sensitivity))));
  EXPECT_NEAR(screen.values().lookSensitivity, 1.1f, 1e-5f);
  EXPECT_TRUE(click(Centre(SettingsScreen::MinusRect(R::FieldOfView))));
  EXPECT_FLOAT_EQ(screen.values().fieldOfView, 55.0f);
  // Thirty more steps of 5 from 55 would end at -95, so the value must stop at 50.
  for (int i = 0; i < 30; ++i) click(Centre(SettingsScreen::MinusRect(R::FieldOfView)));
  EXPECT_FLOAT_EQ(screen.values().fieldOfView, 50.0f) << "held at the end of its range";
  EXPECT_TRUE(click(Centre(SettingsScreen::BarRect(R::Invert))));
  EXPECT_TRUE(screen.values().invertLook);
  // Dragging the volume's handle from the right end to the left quarter.
  const UiRect bar = SettingsScreen::BarRect(R::Volume);
  screen.Pointer({bar.x + bar.width - 1, bar.y}, true, true, false);
  EXPECT_FLOAT_EQ(screen.values().volume, 1.0f);
  // The pointer is now 30 below the bar's top edge, and the drag goes on following its x. The
  // fraction 0.26 comes out as 0.3, the nearest tenth, since the raw fraction would miss the
  // tolerance.
  screen.Pointer({bar.x + bar.width * 0.26f, bar.y + 30}, false, true, false);
  screen.Pointer({bar.x + bar.width * 0.26f, bar.y + 30}, false, false, true);
  EXPECT_NEAR(screen.values().volume, 0.3f, 1e-5f);
  EXPECT_FALSE(click({5, 5})) << "outside every control nothing changes";
  EXPECT_TRUE(screen.open());
  // A press that leaves DONE before the release does not close.
  screen.Pointer(Centre(SettingsScreen::DoneRect()), true, true, false);
  screen.Pointer({5, 5}, false, false, true);
  EXPECT_TRUE(screen.open());
  click(Centre(SettingsScreen::DoneRect()));
  EXPECT_FALSE(screen.open());
}

}  // namespace
}  // namespace rl
