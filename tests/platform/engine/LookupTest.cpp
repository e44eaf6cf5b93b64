// Lookups by name, by path and by behaviour type.

#include <gtest/gtest.h>

#include "support/Recording.h"

namespace rl::test {
namespace {

TEST(Find, FirstActiveObjectWithTheNameInSceneOrder) {
  World world;
  GameObject* asleep = world.CreateObject("twin");
  asleep->SetActive(false);
  GameObject* parent = world.CreateObject("parent");
  GameObject* childTwin = world.CreateObject("twin", &parent->transform());
  GameObject* shownTwin = world.CreateObject("twin");
  GameObject* thirdTwin = world.CreateObject("twin");
  EXPECT_EQ(world.Find("twin"), childTwin) << "a child of an earlier root comes before a later root";
  parent->SetActive(false);
  EXPECT_EQ(world.Find("twin"), shownTwin) << "an inactive parent hides its children";
  EXPECT_EQ(world.Find("parent"), nullptr) << "and an inactive object itself is not found";
  shownTwin->SetActive(false);
  EXPECT_EQ(world.Find("twin"), thirdTwin);
  world.Destroy(thirdTwin);
  EXPECT_EQ(world.Find("twin"), thirdTwin) << "found until the end of the frame";
  world.RunFrame(0.02f);
  EXPECT_EQ(world.Find("twin"), nullptr);
  EXPECT_EQ(world.Find("nobody"), nullptr);
  EXPECT_EQ(world.Find(""), nullptr);
}

TEST(Find, NameWithASlashIsAPathOfActiveObjects) {
  World world;
  GameObject* canvas = world.CreateObject("Canvas");
  GameObject* panel = world.CreateObject("Panel", &canvas->transform());
  GameObject* label = world.CreateObject("Label", &panel->transform());
  GameObject* second = world.CreateObject("Panel", &canvas->transform());
  EXPECT_EQ(world.Find("Canvas/Panel/Label"), label);
  EXPECT_EQ(world.Find("Canvas/Panel[1]"), second);
  panel->SetActive(false);
  EXPECT_EQ(world.Find("Canvas/Panel/Label"), nullptr);
  EXPECT_EQ(world.FindPath("Canvas/Panel/Label"), label) << "FindPath also finds inactive objects";
  second->SetActive(false);
  EXPECT_EQ(world.Find("Canvas/Panel[1]"), nullptr);
  EXPECT_EQ(world.FindPath("Canvas/Panel[1]"), second);
}

// One small tree; each case is a path and the tag of the object it names (empty: none).
//   Canvas
//     Panel (inactive)  Button  Label
//     Panel             Button  Button
//     gun[2]            (the brackets are part of its name)
//   Canvas
//     Extra
//   Levels (inactive)
//     Level1            Deep
class FindPathCases : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
 protected:
  void SetUp() override {
    GameObject* canvas = Make("Canvas", nullptr, "canvas0");
    GameObject* p0 = Make("Panel", canvas, "panel0");
    p0->SetActive(false);
    Make("Button", p0, "p0.button0");
    Make("Label", p0, "p0.label");
    GameObject* p1 = Make("Panel", canvas, "panel1");
    Make("Button", p1, "p1.button0");
    Make("Button", p1, "p1.button1");
    Make("gun[2]", canvas, "literal gun");
    GameObject* second = Make("Canvas", nullptr, "canvas1");
    Make("Extra", second, "extra");
    GameObject* levels = Make("Levels", nullptr, "levels");
    Make("Deep", Make("Level1", levels, "level1"), "deep");
    levels->SetActive(false);
  }
  GameObject* Make(const char* name, GameObject* parent, const char* tag) {
    GameObject* o = world_.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetTag(tag);
    return o;
  }
  World world_;
};

TEST_P(FindPathCases, NamesTheRightObject) {
  const auto& [path, tag] = GetParam();
  GameObject* found = world_.FindPath(path);
  if (*tag == '\0') {
    EXPECT_EQ(found, nullptr) << found->path();
  } else {
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag(), tag);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FindPathCases,
    ::testing::Values(std::pair{"Canvas", "canvas0"}, std::pair{"Canvas[0]", "canvas0"},
                      std::pair{"Canvas[1]", "canvas1"}, std::pair{"Canvas[1]/Extra", "extra"},
                      std::pair{"Canvas/Extra", ""}, std::pair{"Canvas/Panel", "panel0"},
                      std::pair{"Canvas/Panel/Label", "p0.label"}, std::pair{"Canvas/Panel[1]", "panel1"},
                      std::pair{"Canvas/Panel[1]/Button[1]", "p1.button1"},
                      std::pair{"Canvas/Panel[1]/Button", "p1.button0"}, std::pair{"Canvas/Panel[2]", ""},
                      std::pair{"Canvas/Panel[1]/Button[2]", ""}, std::pair{"Canvas[2]", ""},
                      std::pair{"Canvas[7]", ""}, std::pair{"Canvas/gun[2]", "literal gun"},
                      std::pair{"Canvas/gun", ""}, std::pair{"Levels/Level1", "level1"},
                      std::pair{"Levels/Level1/Deep", "deep"}, std::pair{"Canvas/Panel[x]", ""},
                      std::pair{"Canvas/Panel[-1]", ""}, std::pair{"Canvas/Panel[]", ""},
                      std::pair{"Canvas/Panel[99999999999999999999999]", ""}, std::pair{"Canvas/", ""},
                      std::pair{"/Canvas", ""}, std::pair{"Canvas//Panel", ""}, std::pair{"", ""},
                      std::pair{"Panel", ""}, std::pair{"Nobody/Panel", ""}));

class Marker : public Behaviour {};
class Special : public Marker {};
class OtherMarker : public Behaviour {};

TEST(FindObjectOfType, FirstBehaviourOfTheTypeOnAnActiveObjectInSceneOrder) {
  HookLog log;
  World world;
  GameObject* sleeping = world.CreateObject("sleeping");
  Marker* asleep = sleeping->AddComponent<Marker>();
  sleeping->SetActive(false);
  GameObject* a = world.CreateObject("a");
  a->AddComponent<OtherMarker>();
  auto* special = a->AddComponent<Special>();
  auto* marker = world.CreateObject("b")->AddComponent<Marker>();
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  AddRecorded(world, log, "recorder");

  EXPECT_EQ(world.FindObjectOfType<Marker>(), special) << "a derived type counts";
  EXPECT_EQ(world.FindObjectOfType<Special>(), special);
  EXPECT_EQ(world.FindObjectsOfType<Marker>(), (std::vector<Marker*>{special, marker}));
  EXPECT_EQ(world.FindObjectsOfType<Behaviour>().size(), 4u) << "base types find every derived one";

  a->SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), marker);
  EXPECT_EQ(world.FindObjectOfType<Special>(), nullptr);
  a->SetActive(true);
  sleeping->SetActive(true);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), asleep);
  world.Destroy(asleep);
  world.Destroy(special);
  world.RunFrame(0.02f);
  EXPECT_EQ(world.FindObjectOfType<Special>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), marker);
  EXPECT_EQ(world.FindObjectOfType<Recorder>()->name(), "recorder");
}

TEST(FindObjectOfType, NullComponentIsNotAdded) {
  World world;
  GameObject* o = world.CreateObject("o");
  EXPECT_EQ(o->AddComponent(std::unique_ptr<Component>()), nullptr);
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(world.FindObjectOfType<Component>(), nullptr);
  world.RunFrame(0.02f);
}

}  // namespace
}  // namespace rl::test
