// Banners never cover what a player reads or presses: every screen of the shipped scenes, laid
// out with the banners that screen shows (the positions the ad manager is configured with), and
// the frontend's own panels and HUD with theirs, at the reference canvas and at other window
// shapes: no button and no text rectangle meets a banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/mediation/AdManager.h"
#include "app/GameTypes.h"
#include "app/desktop/Hud.h"
#include "app/desktop/ServiceScreens.h"
#include "app/desktop/Settings.h"
#include "app/desktop/UiElements.h"
#include "platform/data/Assets.h"
#include "platform/data/Registry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Platform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

const TypeRegistry& Types() {
  static const TypeRegistry registry = [] {
    TypeRegistry r;
    RegisterGameTypes(r);
    return r;
  }();
  return registry;
}

bool Meet(const UiRect& a, const UiRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A rectangle of the frontend's centred screens (drawn on the reference canvas in the middle of
// the window's) on the window's canvas.
UiRect OnCanvas(UiRect r, UiVector canvas) {
  r.x += (canvas.x - kCanvasWidth) * 0.5f;
  r.y += (canvas.y - kCanvasHeight) * 0.5f;
  return r;
}

const UiVector kScreens[] = {{1280, 720}, {1024, 768},  {800, 600},  {1920, 1080},
                             {720, 1280}, {2560, 1080}, {1280, 1024}};

// Which banner a screen shows: the first in play, the second on the menus, the pause screen and
// both end screens.
enum class Slot { First, Second };

struct Screen {
  const char* scene;
  const char* panel;  // its buttons and texts, shown or not (a screen may show any of them)
  Slot banner;
};

const Screen kShipped[] = {
    {"MainMenu", "Canvas/MainPanel", Slot::Second},
    {"MainMenu", "Canvas/ExitPanel", Slot::Second},
    {"LevelSelection", "Canvas/LevelScreen", Slot::Second},
    {"LevelSelection", "Canvas/DescriptionScreen", Slot::Second},
    {"MainGameScene", "Canvas/GamePanel", Slot::First},
    {"MainGameScene", "Canvas/PausePanel", Slot::Second},
    {"MainGameScene", "Canvas/CompletePanel", Slot::Second},
    {"MainGameScene", "Canvas/FailPanel", Slot::Second},
};

class BannerLayout : public ::testing::Test {
 protected:
  BannerLayout() : assets(RIDGELINE_ASSETS, Types()) {
    world.SetTypes(&Types());
    PlatformParts parts;
    parts.store = PlatformPart<PrefsStore>::Lent(prefs);
    Platform::Attach(world, std::move(parts));
    world.scenes().SetSceneSource(&assets);
  }

  // The banner positions the shipped ad manager is configured with.
  void ReadPositions() {
    ASSERT_TRUE(world.scenes().LoadSceneNow("MainMenu"));
    const AdManager* ads = world.FindObjectOfType<AdManager>();
    ASSERT_NE(ads, nullptr);
    first = ads->admobBannerPosition;
    second = ads->admobBannerPosition02;
  }

  UiRect BannerOf(Slot slot, UiVector canvas) const {
    return BannerRect(AdSize::Banner, slot == Slot::First ? first : second, canvas);
  }

  MemoryPrefs prefs;
  World world;
  AssetLibrary assets;
  CaptureLogSink log;
  ScopedLogSink sink{&log};
  AdPosition first = AdPosition::Top, second = AdPosition::Top;
};

// Buttons, texts and the cards and pictures they sit on; not the screen-wide backdrops and
// blockers, which lie under everything (a banner over a blocker is dimmed with it: see below).
void CollectReadable(const Transform& t, std::vector<const GameObject*>& out) {
  const GameObject& o = t.gameObject();
  if (const UiLayout* l = o.GetComponent<UiLayout>()) {
    const UiRect r = CanvasRect(*l);
    const bool screenWide = r.width >= kCanvasWidth && r.height >= kCanvasHeight;
    if (!screenWide && (o.GetComponent<Button>() || o.GetComponent<Text>() || o.GetComponent<Image>()))
      out.push_back(&o);
  }
  for (const Transform* child : t.children()) CollectReadable(*child, out);
}

TEST_F(BannerLayout, NoButtonOrTextOfAShippedScreenMeetsItsBanner) {
  ReadPositions();
  for (const Screen& screen : kShipped) {
    ASSERT_TRUE(world.scenes().LoadSceneNow(screen.scene)) << screen.scene;
    const GameObject* panel = world.FindPath(screen.panel);
    ASSERT_NE(panel, nullptr) << screen.panel;
    std::vector<const GameObject*> readable;
    CollectReadable(panel->transform(), readable);
    ASSERT_FALSE(readable.empty()) << screen.panel;
    for (const UiVector size : kScreens) {
      const UiVector canvas = CanvasSizeFor(size.x, size.y);
      const UiRect banner = BannerOf(screen.banner, canvas);
      for (const GameObject* o : readable)
        EXPECT_FALSE(Meet(CanvasRect(*o->GetComponent<UiLayout>(), canvas), banner))
            << o->path() << " meets the banner at " << size.x << "x" << size.y;
    }
  }
}

TEST_F(BannerLayout, APromptsBlockerIsWhereBannersGoUnderTheModal) {
  ASSERT_TRUE(world.scenes().LoadSceneNow("MainMenu"));
  for (const UiVector size : kScreens) {
    const UiVector canvas = CanvasSizeFor(size.x, size.y);
    world.input().SetCanvasSize({canvas.x, canvas.y});
    world.FindPath("Canvas/ExitPanel")->SetActive(false);
    std::vector<UiElement> shown = CollectUi(world);
    EXPECT_EQ(ModalStart(shown, canvas), shown.size()) << "the menu alone has no modal";
    world.FindPath("Canvas/ExitPanel")->SetActive(true);
    shown = CollectUi(world);
    const size_t at = ModalStart(shown, canvas);
    ASSERT_LT(at, shown.size());
    EXPECT_EQ(shown[at].object->path(), "Canvas/ExitPanel/Blocker");
    // The whole prompt comes from it on, so the banners drawn before it are dimmed with the menu.
    for (size_t i = 0; i < shown.size(); ++i)
      if (shown[i].object->path().rfind("Canvas/ExitPanel/", 0) == 0) {
        EXPECT_GE(i, at) << shown[i].object->path();
      }
  }
}

TEST_F(BannerLayout, TheFrontendsPanelsAndHudKeepClearOfTheBanners) {
  ReadPositions();
  // The settings and the end-of-level stats show where the second banner does; the HUD in play
  // with the first.
  for (const UiVector size : kScreens) {
    const UiVector canvas = CanvasSizeFor(size.x, size.y);
    SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
    const UiRect secondBanner = BannerOf(Slot::Second, canvas), firstBanner = BannerOf(Slot::First, canvas);
    EXPECT_FALSE(Meet(OnCanvas(SettingsScreen::PanelRect(), canvas), secondBanner)) << "settings";
    EXPECT_FALSE(Meet(SettingsScreen::OpenButtonRect(), secondBanner)) << "the SETTINGS button";
    EXPECT_FALSE(Meet(OnCanvas(StatsCardRect(), canvas), secondBanner)) << "the end-of-level stats";
    for (const UiRect& r : HudRects(canvas)) EXPECT_FALSE(Meet(r, firstBanner)) << "a HUD element";
    // Wherever a banner may be put, the settings keep clear of a standard one at the top or the
    // bottom.
    for (const AdPosition p : {AdPosition::Top, AdPosition::Bottom, AdPosition::TopLeft, AdPosition::BottomRight})
      EXPECT_FALSE(Meet(OnCanvas(SettingsScreen::PanelRect(), canvas), BannerRect(AdSize::Banner, p, canvas)))
          << AdPositionName(p);
  }
}

}  // namespace
}  // namespace rl
