// The shipped screens (assets/scenes, every panel, shown or not) on windows of several shapes:
// every element that fits the reference screen fits the window, the in-game corner elements sit
// at the window's corners, and no two elements apart on the reference screen overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/data/Assets.h"
#include "platform/data/Registry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Platform.h"
#include "platform/ui/UiLayout.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

// Built once, on the first call, and kept until the program ends, so the worlds and asset
// libraries that refer to it cannot outlive it.
const TypeRegistry& Types() {
  static const TypeRegistry registry = [] {
    TypeRegistry r;
    RegisterGameTypes(r);
    return r;
  }();
  return registry;
}

// The pointers belong to the loaded scene, so a list of these is good only until another scene is
// loaded.
struct Element {
  const UiLayout* layout;
  const UiLayout* parent;  // the nearest ancestor with a layout, or null
  std::string path;
};

// Walks depth first and does not ask whether an object is active, so hidden panels are included.
// An object without a layout hands on its parent's: if A and C have layouts and B between them has
// none, C's parent is A.
void Collect(const Transform& t, const UiLayout* parent, std::vector<Element>& out) {
  const UiLayout* own = t.gameObject().GetComponent<UiLayout>();
  if (own) out.push_back({own, parent, t.gameObject().path()});
  for (const Transform* child : t.children()) Collect(*child, own ? own : parent, out);
}

bool Inside(const UiRect& r, UiVector canvas) {
  // Allows for float rounding: an edge at -0.005 still counts as inside, one at -0.02 does not.
  constexpr float kSlack = 0.01f;
  return r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= canvas.x + kSlack && r.y + r.height <= canvas.y + kSlack;
}

// The comparisons are strict, so touching edges do not overlap: a box from 0 to 10 and one
// starting at 10 are apart.
bool Overlap(const UiRect& a, const UiRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class ShippedScreens : public ::testing::TestWithParam<const char*> {
 protected:
  ShippedScreens() : assets(RIDGELINE_ASSETS, Types()) {
    world.SetTypes(&Types());
    PlatformParts parts;
    parts.store = PlatformPart<PrefsStore>::Lent(prefs);
    Platform::Attach(world, std::move(parts));
    world.scenes().SetSceneSource(&assets);
  }
  // Declared before world and so destroyed after it, because world's platform only borrows this
  // store. In the same way, sink goes before the log it points to.
  MemoryPrefs prefs;
  World world;
  AssetLibrary assets;
  CaptureLogSink log;
  ScopedLogSink sink{&log};
};

const UiVector kScreens[] = {{1280, 720}, {1024, 768},  {800, 600},  {1920, 1080},
                             {720, 1280}, {2560, 1080}, {1280, 1024}};

TEST_P(ShippedScreens, EveryElementFitsAndKeepsApartFromItsSiblingsAtEveryWindowShape) {
  ASSERT_TRUE(world.scenes().LoadSceneNow(GetParam()));
  std::vector<Element> elements;
  for (const GameObject* root : world.Roots()) Collect(root->transform(), nullptr, elements);
  // With an empty list the loops below would pass without checking anything.
  ASSERT_GT(elements.size(), 3u);
  const UiVector reference{kCanvasWidth, kCanvasHeight};
  for (const UiVector screen : kScreens) {
    const UiVector canvas = CanvasSizeFor(screen.x, screen.y);
    SCOPED_TRACE(::testing::Message() << GetParam() << " at " << screen.x << "x" << screen.y);
    for (const Element& e : elements) {
      // An element that already reaches past the reference screen is not held to the window
      // either.
      if (Inside(CanvasRect(*e.layout, reference), reference)) {
        EXPECT_TRUE(Inside(CanvasRect(*e.layout, canvas), canvas)) << e.path << " leaves the window";
      }
      for (const Element& other : elements) {
        // Compares only elements with the same parent, and each pair once: A is checked against B,
        // while B skips A because its path sorts earlier.
        if (&other == &e || other.parent != e.parent || other.path < e.path) continue;
        // Elements that overlap on the reference screen, such as a label on its button, are meant
        // to.
        if (Overlap(CanvasRect(*e.layout, reference), CanvasRect(*other.layout, reference))) continue;
        EXPECT_FALSE(Overlap(CanvasRect(*e.layout, canvas), CanvasRect(*other.layout, canvas)))
            << e.path << " and " << other.path;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedScreens,
                         ::testing::Values("Splash", "MainMenu", "LevelSelection", "MainGameScene"));

// Uses the fixture without a parameter, so it runs once, names its scene itself and must not call
// GetParam.
TEST_F(ShippedScreens, TheInGameCornersAreTheWindowsCorners) {
  ASSERT_TRUE(world.scenes().LoadSceneNow("MainGameScene"));
  auto rect = [&](const char* path, UiVector canvas) {
    const GameObject* o = world.FindPath(path);
    // ASSERT_NE cannot be used in a lambda that returns a value, so a missing object is reported
    // here and an empty rectangle stands in for it.
    EXPECT_NE(o, nullptr) << path;
    return o ? CanvasRect(*o->GetComponent<UiLayout>(), canvas) : UiRect{};
  };
  for (const UiVector screen : kScreens) {
    const UiVector c = CanvasSizeFor(screen.x, screen.y);
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    const UiRect health = rect("Canvas/GamePanel/HealthIcon", c);
    EXPECT_FLOAT_EQ(health.x, 24);
    EXPECT_FLOAT_EQ(health.y, 24);
    const UiRect pause = rect("Canvas/GamePanel/Pause", c);
    // The right edge is measured from the canvas width: on a canvas 1280 wide it must be at 1256.
    EXPECT_FLOAT_EQ(pause.x + pause.width, c.x - 24);
    EXPECT_FLOAT_EQ(pause.y, 24);
    // The end screens' backdrops cover the whole window; their buttons stay in the middle.
    for (const char* backdrop :
         {"Canvas/PausePanel/Backdrop", "Canvas/CompletePanel/Backdrop", "Canvas/FailPanel/Backdrop"}) {
      const UiRect b = rect(backdrop, c);
      EXPECT_TRUE(b.x == 0 && b.y == 0 && b.width == c.x && b.height == c.y) << backdrop;
    }
    const UiRect resume = rect("Canvas/PausePanel/Resume", c);
    EXPECT_FLOAT_EQ(resume.x + resume.width / 2, c.x / 2);
  }
}

}  // namespace
}  // namespace rl
