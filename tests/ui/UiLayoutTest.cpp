/*
 * Checks how a UiLayout becomes a rectangle on the canvas and how its fields are read and
 * validated. The expected numbers fit a canvas of 1280 by 720 with y growing downwards. The anchor
 * picks a point of the surrounding area and the same point of the element, the two are laid
 * together, and the offset then moves the element. The field tests go through the type registry,
 * so the UI types must be registered before they run.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/UiLayout.h"

namespace rl {
namespace {

// The expected rectangle gives the upper-left corner and the size, in canvas units, after anchor
// and offset are applied.
struct AnchorCase {
  UiAnchor anchor;
  UiVector size;
  UiVector offset;
  UiRect expected;
};

class CanvasRectTest : public ::testing::TestWithParam<AnchorCase> {};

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

// For Bottom, 300 by 60 with offset (0, -20), x = (1280 - 300) / 2 = 490 and y = 720 - 60 - 20 =
// 640. A negative y lifts the element, and a negative x pulls it in from the right edge: TopRight
// gives 1280 - 200 - 10 = 1070.
INSTANTIATE_TEST_SUITE_P(
    Anchors, CanvasRectTest,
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
                      AnchorCase{static_cast<UiAnchor>(42), {100, 40}, {0, 0}, {590, 340, 100, 40}}));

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
  button->offset = {-10, -10};

  const UiRect r = CanvasRect(*button);
  // The panel spans x 100 to 500 and y 50 to 350, so the button's corner starts at (500, 350) and
  // its upper-left ends at (410, 310). Measured from the canvas instead, that would be (1190,
  // 680).
  EXPECT_FLOAT_EQ(r.x, 100 + 400 - 10 - 80);
  EXPECT_FLOAT_EQ(r.y, 50 + 300 - 10 - 30);
  // The left edge belongs to the rectangle and the right edge does not, so elements placed side by
  // side do not both claim the shared line.
  EXPECT_TRUE(r.Contains(r.x, r.y));
  EXPECT_FALSE(r.Contains(r.x + r.width, r.y));
}

TEST(UiLayoutFields, ReadSizeAndOffsetAsPairsAndRefuseAnythingElse) {
  World world;
  test::WorldPaths paths(world);
  auto* layout = world.CreateObject("Element")->AddComponent<UiLayout>();

  // A whole number and a fraction may be mixed in one pair.
  EXPECT_EQ(test::SetField(*layout, "size", Value::List{320, 48.5}, paths), "");
  EXPECT_EQ(layout->size, (UiVector{320.0f, 48.5f}));
  EXPECT_EQ(test::SetField(*layout, "anchor", "BottomLeft", paths), "");
  EXPECT_EQ(layout->anchor, UiAnchor::BottomLeft);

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
  // One negative side is enough for a refusal, even though the other is valid.
  layout->size = {-1, 10};
  EXPECT_EQ(test::Problems(*layout), "size: must not be negative");
}

}  // namespace
}  // namespace rl
