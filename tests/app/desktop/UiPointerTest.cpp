/*
 * Drives UiPointer one frame at a time over a small canvas and checks which buttons run their
 * actions and how each one looks. The fixture builds the objects, and each button's action calls a
 * recorder on the same object, which adds the object's name to gClicks. A test moves the pointer
 * with Frame, then reads gClicks and LookOf. UiPointer remembers the pressed button between
 * frames, so the order of the Frame calls matters.
 */
#include "app/desktop/UiElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/World.h"

namespace rl {
namespace {

// Names of the clicked objects in click order. It outlives each test's world, so SetUp has to
// empty it.
std::vector<std::string> gClicks;

class ClickRecorder final : public Component {
 public:
  void Hit() { gClicks.push_back(gameObject().name()); }
};

// A canvas with two buttons side by side, a cover (a button without actions) over the right one
// when shown, and a hidden panel with a third button over the left one.
class UiPointerTest : public testing::Test {
 protected:
  void SetUp() override {
    gClicks.clear();
    // Button actions name their target by type and action, so both names are registered before any
    // button is made.
    types.Add<ClickRecorder>("ClickRecorder").Action("Hit", &ClickRecorder::Hit);
    world.SetTypes(&types);
    canvas = world.CreateObject("Canvas");
    Layout(canvas, UiAnchor::TopLeft, {1280, 720}, {0, 0});
    left = MakeButton("Left", canvas, {100, 100});
    right = MakeButton("Right", canvas, {400, 100});
    // Cover is created after Left and Right under the same parent, which puts it later in drawing
    // order and so above them. Its rectangle is exactly Right's.
    cover = world.CreateObject("Cover", &canvas->transform());
    Layout(cover, UiAnchor::TopLeft, {200, 100}, {400, 100});
    cover->AddComponent<Image>();
    cover->AddComponent<Button>();
    cover->SetActive(false);
    panel = world.CreateObject("Panel", &canvas->transform());
    Layout(panel, UiAnchor::TopLeft, {1280, 720}, {0, 0});
    top = MakeButton("Top", panel, {100, 100});
    // Hiding the panel hides Top as well, though Top itself stays active.
    panel->SetActive(false);
  }

  static void Layout(GameObject* o, UiAnchor anchor, UiVector size, UiVector offset) {
    auto* l = o->AddComponent<UiLayout>();
    l->anchor = anchor;
    l->size = size;
    l->offset = offset;
  }

  // Makes a 200 x 100 button whose action points back at its own object, so a click records the
  // button's name. Left, for example, covers x 100 to 300 and y 100 to 200.
  Button* MakeButton(const char* name, GameObject* parent, UiVector at) {
    GameObject* o = world.CreateObject(name, &parent->transform());
    Layout(o, UiAnchor::TopLeft, {200, 100}, at);
    o->AddComponent<ClickRecorder>();
    auto* b = o->AddComponent<Button>();
    b->onClick.push_back(ButtonAction{Ref<GameObject>(o), "ClickRecorder", "Hit"});
    return b;
  }

  // One frame of the pointer at (x, y) with the button's edges.
  void Frame(float x, float y, bool down, bool up, bool enabled = true) {
    pointer.Update(world, {x, y}, down, up, enabled);
  }

  // The world keeps a pointer to the registry, so types is declared first and destroyed last.
  TypeRegistry types;
  World world;
  UiPointer pointer;
  GameObject *canvas = nullptr, *cover = nullptr, *panel = nullptr;
  Button *left = nullptr, *right = nullptr, *top = nullptr;
};

TEST_F(UiPointerTest, ElementsComeInDrawingOrderAndHiddenOnesAreLeftOut) {
  std::vector<std::string> names;
  for (const UiElement& e : CollectUi(world)) names.push_back(e.object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Left", "Right"}));
  panel->SetActive(true);
  cover->SetActive(true);
  names.clear();
  for (const UiElement& e : CollectUi(world)) names.push_back(e.object->name());
  // A parent comes before its children and siblings follow in creation order, so what is later in
  // the list is drawn on top.
  EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Left", "Right", "Cover", "Panel", "Top"}));
}

TEST_F(UiPointerTest, AButtonRunsItsActionsOnReleaseOverIt) {
  Frame(150, 150, false, false);
  EXPECT_EQ(pointer.LookOf(left), ButtonLook::Hover);
  EXPECT_EQ(pointer.LookOf(right), ButtonLook::Normal);
  Frame(150, 150, true, false);
  EXPECT_EQ(pointer.LookOf(left), ButtonLook::Pressed);
  EXPECT_TRUE(gClicks.empty()) << "nothing runs while the button is held";
  // The release is at another point than the press, but still inside Left, and that is enough for
  // a click.
  Frame(160, 160, false, true);
  EXPECT_EQ(gClicks, std::vector<std::string>{"Left"});
  EXPECT_EQ(pointer.LookOf(left), ButtonLook::Hover);
}

TEST_F(UiPointerTest, PressAndReleaseInOneFrameIsAClick) {
  Frame(450, 150, true, true);
  EXPECT_EQ(gClicks, std::vector<std::string>{"Right"});
}

TEST_F(UiPointerTest, ReleasingElsewhereOrOverAnotherButtonRunsNothing) {
  Frame(150, 150, true, false);
  Frame(700, 500, false, false);
  EXPECT_EQ(pointer.LookOf(left), ButtonLook::Hover) << "held but not under the pointer";
  // Two attempts in a row: released over empty canvas, then pressed on Left and released on Right.
  // Neither button may run in the second one.
  Frame(700, 500, false, true);
  Frame(150, 150, true, false);
  Frame(450, 150, false, true);
  EXPECT_TRUE(gClicks.empty());
}

TEST_F(UiPointerTest, WhatIsOnTopTakesThePointer) {
  panel->SetActive(true);
  Frame(150, 150, true, true);
  cover->SetActive(true);
  // Cover has no actions, yet as the topmost button at this point it takes the click, and Right
  // below it gets nothing.
  Frame(450, 150, true, true);
  EXPECT_EQ(gClicks, std::vector<std::string>{"Top"}) << "the panel's button over Left; the cover over Right";
}

TEST_F(UiPointerTest, DisabledButtonsAndACapturedPointerClickNothing) {
  left->interactable = false;
  Frame(150, 150, true, true);
  EXPECT_EQ(pointer.LookOf(left), ButtonLook::Disabled);
  Frame(450, 150, true, false);
  // The release arrives with the pointer disabled, as when something else has captured it. The
  // press from the frame before is dropped, and Right loses its hover look although the pointer is
  // over it.
  Frame(450, 150, false, true, false);
  EXPECT_TRUE(gClicks.empty());
  EXPECT_EQ(pointer.LookOf(right), ButtonLook::Normal);
}

TEST_F(UiPointerTest, AButtonGoneBeforeTheReleaseIsForgotten) {
  Frame(150, 150, true, false);
  // The button component is destroyed, not its object. The frame run afterwards lets the removal
  // happen before the release arrives, so the pointer must not hold on to the button it saw
  // pressed.
  world.Destroy(left);
  world.RunFrame(0.02f);
  Frame(150, 150, false, true);
  EXPECT_TRUE(gClicks.empty());
}

}  // namespace
}  // namespace rl
