/*
 * Checks the arithmetic that turns an anchor, a size and an offset into a canvas rectangle.
 * CanvasSizeFor derives the canvas from the window, PlaceInParent places one element in its
 * parent's rectangle, and CanvasRect does so through the ancestors that have a layout. An axis
 * laid out as large as the parent's stretches with it, while other elements keep their size and
 * hang from their anchor. Unless given a canvas, CanvasRect takes the size held by the world's
 * input.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/UiLayout.h"

namespace rl {
namespace {

struct AnchorCase {
  UiAnchor anchor;
  UiVector size;
  UiVector offset;
  UiRect expected;
};

class CanvasRectTest : public ::testing::TestWithParam<AnchorCase> {};

// The element's own matching point is put on the anchor: on the 1280x720 canvas, Top with width
// 200 gives x = 640 - 100 = 540, and TopRight with offset -10 gives 1280 - 200 - 10 = 1070.
// Positive y points down, so Center with height 40 and offset -100 gives 360 - 20 - 100 = 240.
TEST_P(CanvasRectTest, PlacesThePivotOnTheAnchorPointMovedByTheOffset) {
  World world;
  auto* layout = world.CreateObject("Element")->AddComponent<UiLayout>();
  layout->anchor = GetParam().anchor;
  layout->size = GetParam().size;
  layout->offset = GetParam().offset;
  const UiRect r = CanvasRect(*layout);
  const UiRect& e = GetParam().expected;
  EXPECT_FLOAT_EQ(r.x, e.x);
  EXPECT_FLOAT_EQ(r.y, e.y);
  EXPECT_FLOAT_EQ(r.width, e.width);
  EXPECT_FLOAT_EQ(r.height, e.height);
}

INSTANTIATE_TEST_SUITE_P(Anchors, CanvasRectTest,
                         ::testing::Values(AnchorCase{UiAnchor::TopLeft, {200, 50}, {10, 20}, {10, 20, 200, 50}},
                                           AnchorCase{UiAnchor::Top, {200, 50}, {0, 0}, {540, 0, 200, 50}},
                                           AnchorCase{UiAnchor::TopRight, {200, 50}, {-10, 10}, {1070, 10, 200, 50}},
                                           AnchorCase{UiAnchor::Left, {100, 100}, {0, 0}, {0, 310, 100, 100}},
                                           AnchorCase{UiAnchor::Center, {100, 40}, {0, -100}, {590, 240, 100, 40}},
                                           AnchorCase{UiAnchor::Right, {100, 100}, {0, 0}, {1180, 310, 100, 100}},
                                           AnchorCase{UiAnchor::BottomLeft, {100, 40}, {0, 0}, {0, 680, 100, 40}},
                                           AnchorCase{UiAnchor::Bottom, {300, 60}, {0, -20}, {490, 640, 300, 60}},
                                           AnchorCase{UiAnchor::BottomRight, {100, 40}, {0, 0}, {1180, 680, 100, 40}},
                                           // A value outside the enumeration counts as Center.
                                           AnchorCase{
                                               static_cast<UiAnchor>(42), {100, 40}, {0, 0}, {590, 340, 100, 40}}));

TEST(CanvasRect, NestsInsideTheNearestAncestorWithALayout) {
  World world;
  GameObject* panel = world.CreateObject("Panel");
  auto* panelLayout = panel->AddComponent<UiLayout>();
  panelLayout->anchor = UiAnchor::TopLeft;
  panelLayout->size = {400, 300};
  panelLayout->offset = {100, 50};
  // A plain object between the two has no layout and is looked through.
  GameObject* group = world.CreateObject("Group", &panel->transform());
  auto* button = world.CreateObject("Button", &group->transform())->AddComponent<UiLayout>();
  button->anchor = UiAnchor::BottomRight;
  button->size = {80, 30};
  // Negative offsets move inwards from the bottom-right corner, which puts the button at (410,
  // 310) in canvas units.
  button->offset = {-10, -10};

  const UiRect r = CanvasRect(*button);
  EXPECT_FLOAT_EQ(r.x, 100 + 400 - 10 - 80);
  EXPECT_FLOAT_EQ(r.y, 50 + 300 - 10 - 30);
  // The left and top edges belong to the rectangle, the right edge does not, so neighbours that
  // touch never share a point.
  EXPECT_TRUE(r.Contains(r.x, r.y));
  EXPECT_FALSE(r.Contains(r.x + r.width, r.y));
}

// The window is divided by the smaller of w/1280 and h/720, so neither canvas side falls below the
// reference. For 1024x768 the ratios are 0.8 and 1.07, giving 1280x960; for 2560x1080 they are 2
// and 1.5, giving 1706.67x720.
TEST(CanvasSizeFor, KeepsTheReferenceOnTheShorterSideAndGrowsTheOther) {
  struct Case {
    float w, h;
    UiVector canvas;
  };
  for (const Case c : {Case{1280, 720, {1280, 720}}, Case{1920, 1080, {1280, 720}}, Case{640, 360, {1280, 720}},
                       Case{1024, 768, {1280, 960}}, Case{800, 600, {1280, 960}}, Case{720, 1280, {1280, 2275.5557f}},
                       Case{2560, 1080, {1706.6666f, 720}}, Case{1280, 1024, {1280, 1024}},
                       // A window with no area (minimised) lays out as the reference.
                       Case{0, 0, {1280, 720}}, Case{1280, 0, {1280, 720}}}) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const UiVector canvas = CanvasSizeFor(c.w, c.h);
    EXPECT_FLOAT_EQ(canvas.x, c.canvas.x);
    EXPECT_FLOAT_EQ(canvas.y, c.canvas.y);
  }
}

// The in-game screen's shape: a canvas object and a full-screen panel laid out as large as the
// reference screen, a health icon and a pause button hung from the panel's top corners, a centred
// sight, a bottom-centre caption, and a small card whose own child is as large as the card.
struct Hud {
  // Members are initialised in the order they are declared, so the world must stay first and each
  // parent above its children.
  World world;
  UiLayout* canvas = Add("Canvas", nullptr, UiAnchor::TopLeft, {1280, 720});
  UiLayout* panel = Add("Panel", canvas, UiAnchor::Center, {1280, 720});
  UiLayout* health = Add("Health", panel, UiAnchor::TopLeft, {48, 48}, {24, 24});
  UiLayout* pause = Add("Pause", panel, UiAnchor::TopRight, {72, 72}, {-24, 24});
  UiLayout* sight = Add("Sight", panel, UiAnchor::Center, {40, 40});
  UiLayout* caption = Add("Caption", panel, UiAnchor::Bottom, {600, 40}, {0, -60});
  UiLayout* card = Add("Card", panel, UiAnchor::Center, {600, 320}, {0, -20});
  UiLayout* cover = Add("Cover", card, UiAnchor::Center, {600, 320});

  // A null parent makes a root, which is then placed on the canvas itself.
  UiLayout* Add(const char* name, UiLayout* parent, UiAnchor anchor, UiVector size, UiVector offset = {}) {
    auto* l = world.CreateObject(name, parent ? &parent->transform() : nullptr)->AddComponent<UiLayout>();
    l->anchor = anchor;
    l->size = size;
    l->offset = offset;
    return l;
  }
};

// Failures are reported at these lines whichever rectangle was wrong, so callers that loop add a
// SCOPED_TRACE to name the case.
void ExpectRect(const UiRect& r, const UiRect& e) {
  EXPECT_FLOAT_EQ(r.x, e.x);
  EXPECT_FLOAT_EQ(r.y, e.y);
  EXPECT_FLOAT_EQ(r.width, e.width);
  EXPECT_FLOAT_EQ(r.height, e.height);
}

TEST(CanvasRect, CornerElementsStayAtTheCornersOfEveryCanvasAndTheRestKeepsItsPlace) {
  Hud hud;
  for (const UiVector screen : {UiVector{1280, 720}, UiVector{1024, 768}, UiVector{800, 600}, UiVector{1920, 1080},
                                UiVector{720, 1280}, UiVector{2560, 1080}}) {
    const UiVector c = CanvasSizeFor(screen.x, screen.y);
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y << ", canvas " << c.x << "x" << c.y);
    ExpectRect(CanvasRect(*hud.canvas, c), {0, 0, c.x, c.y});
    // The panel's anchor is Center, yet it starts at (0, 0) with the canvas's full size: it was
    // laid out as large as its parent on both axes, and so fills both.
    ExpectRect(CanvasRect(*hud.panel, c), {0, 0, c.x, c.y});
    ExpectRect(CanvasRect(*hud.health, c), {24, 24, 48, 48});
    ExpectRect(CanvasRect(*hud.pause, c), {c.x - 24 - 72, 24, 72, 72});
    ExpectRect(CanvasRect(*hud.sight, c), {c.x / 2 - 20, c.y / 2 - 20, 40, 40});
    ExpectRect(CanvasRect(*hud.caption, c), {c.x / 2 - 300, c.y - 60 - 40, 600, 40});
    // A card keeps its size; what was laid out as large as the card still covers it.
    const UiRect card = CanvasRect(*hud.card, c);
    ExpectRect(card, {c.x / 2 - 300, c.y / 2 - 20 - 160, 600, 320});
    // The cover is compared with the card, not the canvas, because filling is judged against the
    // direct parent's laid-out size of 600x320.
    ExpectRect(CanvasRect(*hud.cover, c), card);
  }
}

TEST(CanvasRect, FollowsTheCanvasOfItsWorldsScreen) {
  Hud hud;
  EXPECT_EQ(hud.world.input().canvasSize(), glm::vec2(1280, 720))
      << "the reference screen until a window says otherwise";
  ExpectRect(CanvasRect(*hud.pause), {1280 - 96, 24, 72, 72});
  hud.world.input().SetCanvasSize({1280, 960});
  // Only the height grew, so the pause button in the top corner stays, while the centred sight
  // moves down to 960 / 2 - 20 = 460.
  ExpectRect(CanvasRect(*hud.pause), {1280 - 96, 24, 72, 72});
  ExpectRect(CanvasRect(*hud.sight), {620, 460, 40, 40});
  hud.world.input().SetCanvasSize({1920, 720});
  ExpectRect(CanvasRect(*hud.pause), {1920 - 96, 24, 72, 72});
}

TEST(PlaceInParent, FillsEachAxisItWasLaidOutToFillAndHangsFromTheAnchorOnTheOther) {
  const UiRect parent{100, 50, 800, 400};
  // The size the parent was laid out with, as opposed to the 800x400 it has now. A child's size is
  // compared with this one to decide which axes it fills.
  const UiVector reference{600, 300};
  // As wide as the reference parent, shorter: fills the width, hangs from the bottom.
  ExpectRect(PlaceInParent(parent, reference, UiAnchor::Bottom, {600, 40}, {5, -10}),
             {105, 50 + 400 - 10 - 40, 800, 40});
  // As tall, narrower: fills the height, hangs from the right.
  ExpectRect(PlaceInParent(parent, reference, UiAnchor::Right, {100, 300}, {-10, 0}),
             {100 + 800 - 10 - 100, 50, 100, 400});
  // Neither: its own size at the anchor.
  ExpectRect(PlaceInParent(parent, reference, UiAnchor::TopLeft, {200, 100}, {10, 10}), {110, 60, 200, 100});
  // A parent laid out as nothing (size 0) has no axis to fill: a child of size 0 sits at the anchor.
  ExpectRect(PlaceInParent(parent, {0, 0}, UiAnchor::Center, {0, 0}, {}), {500, 250, 0, 0});
}

TEST(UiLayoutFields, ReadSizeAndOffsetAsPairsAndRefuseAnythingElse) {
  World world;
  test::WorldPaths paths(world);
  auto* layout = world.CreateObject("Element")->AddComponent<UiLayout>();

  // Whole and fractional numbers may be mixed in a pair.
  EXPECT_EQ(test::SetField(*layout, "size", Value::List{320, 48.5}, paths), "");
  EXPECT_EQ(layout->size, (UiVector{320.0f, 48.5f}));
  EXPECT_EQ(test::SetField(*layout, "anchor", "BottomLeft", paths), "");
  EXPECT_EQ(layout->anchor, UiAnchor::BottomLeft);

  // The errors tell a wrong shape from a wrong element: a list of three or a bare number is no
  // pair, while a pair holding a string is refused for that element.
  const struct {
    const char* field;
    Value value;
    const char* error;
  } bad[] = {
      {"size", Value::List{1, 2, 3}, "expected [x, y], got a list of 3"},
      {"offset", 5, "expected [x, y], got an integer"},
      {"offset", Value::List{1, "a"}, "expected a number, got a string"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(test::SetField(*layout, c.field, c.value, paths), c.error);
  }
  EXPECT_EQ(layout->size, (UiVector{320.0f, 48.5f})) << "a refused value leaves the field as it was";
}

TEST(UiLayoutFields, ValidationRefusesNegativeSizes) {
  World world;
  auto* layout = world.CreateObject("Element")->AddComponent<UiLayout>();
  EXPECT_EQ(test::Problems(*layout), "");
  // Assigned directly, past the field's reader, so validation alone has to catch it. One negative
  // side is enough, even though the height is fine.
  layout->size = {-1, 10};
  EXPECT_EQ(test::Problems(*layout), "size: must not be negative");
}

}  // namespace
}  // namespace rl
