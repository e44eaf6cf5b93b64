// The menu screens as the game ships them (assets/scenes) and with damaged references: what a
// press on the canvas reaches, the lock covers, and screens that are missing parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/LevelSelection.h"
#include "game/flow/MainMenuScript.h"
#include "platform/data/Assets.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiLayout.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

// The centre is in canvas coordinates, the space in which the hit test takes its point. The object
// must have a UiLayout, since the component is used without a null check.
UiVector Centre(const GameObject& o) {
  const UiRect r = CanvasRect(*o.GetComponent<UiLayout>());
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// Loads the real scenes from the asset directory, so these tests depend on the layout and
// references saved there as well as on the scripts.
class ShippedMenus : public ::testing::Test {
 protected:
  ShippedMenus() : assets(RIDGELINE_ASSETS, test::FlowTestTypes()) {
    // The stored values and the recorder are lent to the world before a scene is loaded, so the
    // screens find them when they start.
    Platform::Attach(world, test::LentParts(prefs, calls));
    world.scenes().SetSceneSource(&assets);
  }
  // The frame after the load lets the screens start and set up their buttons and locks. A failed
  // load is reported and ends this helper, but the calling test goes on.
  void Load(const char* scene) {
    ASSERT_TRUE(world.scenes().LoadSceneNow(scene));
    world.RunFrame(0.02f);
  }
  GameObject* At(const std::string& path) {
    GameObject* o = world.FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // The object whose button a press at the centre of `path` reaches, or "" for none.
  std::string PressReaches(const std::string& path) {
    GameObject* o = At(path);
    // A missing object gives "?", which is no object's path, so it cannot be mistaken for the
    // empty string that means no button was hit.
    if (!o) return "?";
    Button* b = ButtonAt(world, Centre(*o));
    return b ? b->gameObject().path() : "";
  }

  // prefs and calls are declared before the world they are lent to, so they are destroyed after
  // it.
  MemoryPrefs prefs;
  test::RecordingScreenCalls calls;
  World world;
  AssetLibrary assets;
  CaptureLogSink log;
  ScopedLogSink sink{&log};
};

// A level opens when the key of the level before it is set, so level 1 needs none and level 10
// needs "L9". A lock is a button of its own lying over the level's button: it takes the press,
// which is why the path reached ends in "/Lock".
TEST_F(ShippedMenus, ALockedLevelCannotBePressedAndAnOpenOneCan) {
  Load("LevelSelection");
  const std::string grid = "Canvas/LevelScreen/Grid/";
  EXPECT_EQ(PressReaches(grid + "Level1"), grid + "Level1");
  for (int level = 2; level <= 10; ++level) {
    const std::string button = grid + "Level" + std::to_string(level);
    EXPECT_EQ(PressReaches(button), button + "/Lock") << "level " << level << " is locked";
    // The cover hides all of the button, not just its centre.
    const UiRect b = CanvasRect(*At(button)->GetComponent<UiLayout>());
    // The centre check alone would pass with a cover smaller than the button, so the four edges
    // are compared too: the lock may be larger but must not leave a strip of the button open.
    const UiRect c = CanvasRect(*At(button + "/Lock")->GetComponent<UiLayout>());
    EXPECT_TRUE(c.x <= b.x && c.y <= b.y && c.x + c.width >= b.x + b.width && c.y + c.height >= b.y + b.height);
  }
  // Nine keys open levels 2 to 10.
  for (int level = 1; level <= 9; ++level) prefs.SetInt("L" + std::to_string(level), 1);
  // The open levels are read again while the screen is running; one frame is enough and the scene
  // is not reloaded.
  world.RunFrame(0.02f);
  for (int level = 1; level <= 10; ++level) {
    const std::string button = grid + "Level" + std::to_string(level);
    EXPECT_EQ(PressReaches(button), button) << "level " << level << " is open";
  }
}

TEST_F(ShippedMenus, EveryShownButtonOfTheMainMenuTakesItsOwnPresses) {
  Load("MainMenu");
  // Each button is pressed at its own centre, so a failure shows another button lying over it or a
  // button that is not active. SoundOn is the sound button shown here because no "Sound" key has
  // been stored.
  for (const char* name : {"SoundOn", "Play", "Leaderboard", "Rate", "MoreGames", "RemoveAds", "Exit"}) {
    const std::string path = std::string("Canvas/MainPanel/") + name;
    EXPECT_EQ(PressReaches(path), path);
  }
  // The handler is called directly; the frame after it brings the exit prompt up before the hit
  // tests look for its buttons.
  world.FindPath("Canvas")->GetComponent<MainMenuScript>()->ExitButton();
  world.RunFrame(0.02f);
  EXPECT_EQ(PressReaches("Canvas/ExitPanel/Dialog/Yes"), "Canvas/ExitPanel/Dialog/Yes");
  EXPECT_EQ(PressReaches("Canvas/ExitPanel/Dialog/No"), "Canvas/ExitPanel/Dialog/No");
  // Around the prompt, presses land on the blocker and do nothing.
  EXPECT_EQ(PressReaches("Canvas/MainPanel/Play"), "Canvas/ExitPanel/Blocker");
}

TEST_F(ShippedMenus, TheDescriptionScreenButtonsAndTheLevelListDoNotOverlap) {
  Load("LevelSelection");
  world.FindPath("Canvas")->GetComponent<LevelSelection>()->Level1();
  world.RunFrame(0.02f);
  EXPECT_EQ(PressReaches("Canvas/DescriptionScreen/Play"), "Canvas/DescriptionScreen/Play");
  EXPECT_EQ(PressReaches("Canvas/DescriptionScreen/Back"), "Canvas/DescriptionScreen/Back");
  // Hidden objects take no presses, and no button of the description screen lies at this point
  // either, so the result is empty.
  EXPECT_EQ(PressReaches("Canvas/LevelScreen/Grid/Level1"), "") << "the level list is hidden";
}

TEST_F(ShippedMenus, EachDescriptionShownCallsOnce) {
  Load("LevelSelection");
  auto* screen = world.FindPath("Canvas")->GetComponent<LevelSelection>();
  // Drops the calls made while the screen started, leaving the ones made by the five steps below.
  calls.calls.clear();
  screen->Level3();
  screen->BackFromDescription();
  screen->Level5();
  screen->BackFromDescription();
  screen->Level10();
  // Showing a description makes one call and going back makes none, so three levels shown give
  // three entries. The steps run without a frame between them, because the handlers act at once.
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"ShowSequence(1)", "ShowSequence(1)", "ShowSequence(1)"}));
  // Levels 3 and 5 were shown earlier, so this also checks that opening level 10 leaves no older
  // description on.
  for (int level = 1; level <= 10; ++level)
    EXPECT_EQ(At("Canvas/DescriptionScreen/Description" + std::to_string(level))->activeSelf(), level == 10);
}

// A level-selection screen whose scene set nothing but a few descriptions.
class BareLevelSelection : public ::testing::Test {
 protected:
  // The other references of the screen stay null. The descriptions are switched off first, so one
  // found active was switched on by the test or the screen.
  BareLevelSelection() {
    Platform::Attach(world, test::LentParts(prefs, calls));
    screen = world.CreateObject("Screen")->AddComponent<LevelSelection>();
    for (int i = 0; i < 3; ++i) {
      GameObject* d = world.CreateObject("Description" + std::to_string(i + 1));
      d->SetActive(false);
      screen->descriptions.push_back(d);
    }
  }
  MemoryPrefs prefs;
  test::RecordingScreenCalls calls;
  World world;
  CaptureLogSink log;
  ScopedLogSink sink{&log};
  LevelSelection* screen = nullptr;
};

TEST_F(BareLevelSelection, ALevelWithoutADescriptionShowsNoneAndSaysSo) {
  world.RunFrame(0.02f);
  EXPECT_TRUE(log.Contains("LevelSelection on \"Screen\": LevelScreen is not set"));
  EXPECT_TRUE(log.Contains("LevelSelection on \"Screen\": level10Upper is not set"));
  EXPECT_TRUE(
      log.Contains("LevelSelection on \"Screen\": descriptions has 3 entries, not 10; a level without one shows none"));
  // Level 2 uses index 1: the list counts from zero and the levels from one.
  screen->Level2();
  EXPECT_TRUE(screen->descriptions[1]->activeSelf());
  // Level 5 needs index 4, past the end of three entries. The description of level 2 is still
  // switched off, so no wrong text stays on the screen.
  screen->Level5();
  for (const Ref<GameObject>& d : screen->descriptions) EXPECT_FALSE(d->activeSelf());
  EXPECT_TRUE(log.Contains("LevelSelection on \"Screen\": no description for level 5 (descriptions has 3 entries)"));
  // The chosen level is stored even without a description, so the game scene would still open
  // level 5.
  EXPECT_EQ(prefs.GetInt("LevelDescription"), 5);
  // The first three calls come from the screen's start. The two after them belong to levels 2 and
  // 5, so the missing description does not suppress its call.
  EXPECT_EQ(calls.calls, (std::vector<std::string>{"HideBanner", "HideAdmobBannerRectangle", "ShowAdsForTimeCheck",
                                                   "ShowSequence(1)", "ShowSequence(1)"}));
  screen->PlayFromDescription();
  world.RunFrame(0.02f);  // no loading bar to fill, no scenes to load: nothing breaks
}

// No frame runs in this test, so the screen has not started, its start calls are absent, and the
// three recorded calls come from the three direct calls of DescriptionSetter.
TEST_F(BareLevelSelection, AStoredLevelOutsideOneToTenLeavesTheDescriptionsAsTheyAre) {
  screen->descriptions[0]->SetActive(true);
  for (int32_t stored : {0, 11, -1}) {
    prefs.SetInt("LevelDescription", stored);
    screen->DescriptionSetter();
    EXPECT_TRUE(screen->descriptions[0]->activeSelf()) << stored;
  }
  EXPECT_EQ(calls.calls.size(), 3u) << "each description screen still makes its call";
}

TEST(BareMainMenu, RunsWithoutItsPartsAndSaysWhatIsMissing) {
  MemoryPrefs prefs;
  World world;
  // Only the store is lent here, with no receiver for the screen calls, so the menu also has to
  // start and run without one.
  Platform::Attach(world, test::LentStore(prefs));
  CaptureLogSink log;
  ScopedLogSink sink{&log};
  auto* menu = world.CreateObject("Menu")->AddComponent<MainMenuScript>();
  world.RunFrame(0.02f);
  EXPECT_TRUE(log.Contains("MainMenuScript on \"Menu\": totalScoreText is not set"));
  menu->SoundOn();
  // A stored 1 means muted. SoundOn handles the press on the button shown while the sound is on,
  // so it switches the sound off.
  EXPECT_EQ(prefs.GetInt("Sound"), 1);
  menu->Rate();
  EXPECT_TRUE(log.Contains("MainMenuScript on \"Menu\": no StoreLinks on the object; no page to open"));
  world.input().PressKey(KeyCode::Escape);
  world.RunFrame(0.02f);
  EXPECT_TRUE(menu->isExit);
}

}  // namespace
}  // namespace rl

namespace rl {
namespace {

// Looks at the screen at the moment its first banner call arrives.
class SnoopingCalls final : public ScreenCalls {
 public:
  // Runs at each HideBanner call. It may stay unset, and is tested before use because calling an
  // empty std::function throws.
  std::function<void()> onHideBanner;
  void HideBanner() override {
    if (onHideBanner) onHideBanner();
  }
};

TEST(ScreenStartOrder, TheMainMenuMakesItsBannerStepBeforeItsOwnStartUp) {
  MemoryPrefs prefs;
  SnoopingCalls calls;
  World world;
  Platform::Attach(world, test::LentParts(prefs, calls));
  auto* menu = world.CreateObject("Menu")->AddComponent<MainMenuScript>();
  // The objects begin in the opposite state to what the start-up leaves: "On" is active, "Off" is
  // not and isExit is true. With "Sound" at 1 the start-up has to change all three, so the
  // callback can tell whether it has run yet.
  GameObject* on = world.CreateObject("On");
  GameObject* off = world.CreateObject("Off");
  off->SetActive(false);
  menu->soundOnButton = on;
  menu->soundOffButton = off;
  menu->isExit = true;
  prefs.SetInt("Sound", 1);
  bool seen = false;
  calls.onHideBanner = [&] {
    seen = true;
    EXPECT_TRUE(menu->isExit) << "not cleared yet";
    EXPECT_TRUE(on->activeSelf()) << "the sound buttons are not set yet";
  };
  world.RunFrame(0.02f);
  // Without this, the expectations inside the callback would pass unnoticed if the callback never
  // ran.
  EXPECT_TRUE(seen);
  EXPECT_FALSE(menu->isExit);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
}

TEST(ScreenStartOrder, LevelSelectionShowsItsLevelListBeforeItsBannerStep) {
  MemoryPrefs prefs;
  SnoopingCalls calls;
  World world;
  Platform::Attach(world, test::LentParts(prefs, calls));
  auto* screen = world.CreateObject("Screen")->AddComponent<LevelSelection>();
  GameObject* list = world.CreateObject("LevelScreen");
  // The list begins hidden, so finding it active inside the callback shows that the screen
  // switched it on before making the call.
  list->SetActive(false);
  screen->LevelScreen = list;
  bool seen = false;
  calls.onHideBanner = [&] {
    seen = true;
    EXPECT_TRUE(list->activeSelf());
  };
  world.RunFrame(0.02f);
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace rl
