/*
 * Asks ButtonAt which button a canvas point falls on, with overlapping squares in the top-left
 * corner. Among those under the point the one drawn last wins: children over their parent, later
 * roots over whole earlier trees. Buttons that are hidden, disabled or without a layout are passed
 * over.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiHitTest.h"
#include "platform/ui/UiLayout.h"

namespace rl {
namespace {

class HitTest : public ::testing::Test {
 protected:
  // A button at the canvas's top-left corner, `size` square, under `parent` (a root when null).
  Button* Add(const char* name, float size, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto* layout = o->AddComponent<UiLayout>();
    layout->anchor = UiAnchor::TopLeft;
    layout->size = {size, size};
    return o->AddComponent<Button>();
  }
  World world;
};

TEST_F(HitTest, APressGoesToTheTopmostButtonUnderIt) {
  Button* back = Add("Back", 200);
  Button* front = Add("Front", 100);  // drawn later, on top
  EXPECT_EQ(ButtonAt(world, {50, 50}), front);
  EXPECT_EQ(ButtonAt(world, {150, 150}), back);
  EXPECT_EQ(ButtonAt(world, {250, 50}), nullptr);
  EXPECT_EQ(ButtonAt(world, {200, 10}), nullptr) << "the right edge is outside";
}

TEST_F(HitTest, AChildIsDrawnOverItsParentAndOverEarlierSiblingsOfIt) {
  Button* level = Add("Level", 100);
  Button* cover = Add("Cover", 100, &level->gameObject());
  Add("Later", 50);  // a later root is drawn after the whole earlier tree
  // (80, 80) lies outside Later's 50 square, leaving Level and its child; (10, 10) lies in all
  // three.
  EXPECT_EQ(ButtonAt(world, {80, 80}), cover);
  EXPECT_EQ(ButtonAt(world, {10, 10})->gameObject().name(), "Later");
}

TEST_F(HitTest, HiddenAndDisabledButtonsTakeNoPressesButANonInteractableOneDoes) {
  Button* level = Add("Level", 100);
  Button* cover = Add("Cover", 100, &level->gameObject());
  // Each state is undone before the next is tried, so every answer comes from one cause.
  cover->gameObject().SetActive(false);
  EXPECT_EQ(ButtonAt(world, {50, 50}), level);
  cover->gameObject().SetActive(true);
  cover->SetEnabled(false);
  EXPECT_EQ(ButtonAt(world, {50, 50}), level);
  cover->SetEnabled(true);
  cover->interactable = false;
  EXPECT_EQ(ButtonAt(world, {50, 50}), cover) << "it still lies over the level and swallows the press";
  level->gameObject().SetActive(false);
  EXPECT_EQ(ButtonAt(world, {50, 50}), nullptr) << "a cover goes with its hidden parent";
}

TEST_F(HitTest, AButtonWithoutALayoutIsNeverHit) {
  world.CreateObject("Loose")->AddComponent<Button>();
  EXPECT_EQ(ButtonAt(world, {0, 0}), nullptr);
}

TEST_F(HitTest, PressesReachButtonsWhereTheWindowsCanvasPutsThem) {
  GameObject* o = world.CreateObject("Pause");
  auto* layout = o->AddComponent<UiLayout>();
  layout->anchor = UiAnchor::TopRight;
  layout->size = {72, 72};
  // On the 1280 canvas the button spans x 1184 to 1256 and y 24 to 96, so (1220, 60) hits it. On
  // the wider canvas it starts at about 1610.7, which leaves 1220 empty.
  layout->offset = {-24, 24};
  Button* pause = o->AddComponent<Button>();
  EXPECT_EQ(ButtonAt(world, {1280 - 60, 60}), pause);
  world.input().SetCanvasSize({1706.6666f, 720});  // a 21:9 window
  EXPECT_EQ(ButtonAt(world, {1280 - 60, 60}), nullptr) << "the button went with the window's corner";
  EXPECT_EQ(ButtonAt(world, {1706.6666f - 60, 60}), pause);
}

}  // namespace
}  // namespace rl
