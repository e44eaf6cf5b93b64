// Finding objects by name, by path and by behaviour type.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace rl::test {
namespace {

TEST(Find, FirstActiveObjectInSceneOrder) {
  World world;
  // Both decoys come before firstActive in scene order: this twin is inactive itself, and the next
  // one is active itself but sits under the inactive shelf. Find must pass over both.
  GameObject* hiddenTwin = world.CreateObject("twin");
  hiddenTwin->SetActive(false);
  GameObject* shelf = world.CreateObject("shelf");
  shelf->SetActive(false);
  world.CreateObject("twin", &shelf->transform());
  GameObject* firstActive = world.CreateObject("twin");
  world.CreateObject("twin");
  EXPECT_EQ(world.Find("twin"), firstActive);
  EXPECT_EQ(world.Find("shelf"), nullptr);
  EXPECT_EQ(world.Find("nobody"), nullptr);
  EXPECT_EQ(world.Find(""), nullptr);

  world.Destroy(firstActive);
  EXPECT_EQ(world.Find("twin"), firstActive) << "found until the end of the frame";
  world.RunFrame(0.02f);
  // With firstActive gone, the twin created last is the only one still active, so the search has
  // to move on to it.
  EXPECT_NE(world.Find("twin"), nullptr);
  EXPECT_NE(world.Find("twin"), hiddenTwin);
}

TEST(Find, NameWithASlashIsAPathOfActiveObjects) {
  World world;
  GameObject* canvas = world.CreateObject("Canvas");
  GameObject* panel = world.CreateObject("Panel", &canvas->transform());
  GameObject* label = world.CreateObject("Label", &panel->transform());
  EXPECT_EQ(world.Find("Canvas/Panel/Label"), label);
  // Only the middle object is switched off. The label's own flag stays true, but an inactive
  // ancestor is enough for Find to refuse it.
  panel->SetActive(false);
  EXPECT_EQ(world.Find("Canvas/Panel/Label"), nullptr);
  EXPECT_EQ(world.FindPath("Canvas/Panel/Label"), label) << "FindPath also finds inactive objects";
}

// One small tree; each case is a path and the object it names (empty: none).
//   Canvas
//     Panel (inactive)  Button  Label
//     Panel             Button  Button
//     gun[2]
//   Canvas
//     Extra
class FindPathCases : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
 protected:
  void SetUp() override {
    // Names repeat in this tree, so each object carries a unique tag that tells the cases which
    // one was found.
    GameObject* canvas = Make("Canvas", nullptr, "canvas0");
    GameObject* p0 = Make("Panel", canvas, "panel0");
    // The first Panel is inactive yet still takes index 0: "Canvas/Panel" names it, and
    // "Canvas/Panel[1]" names the active one.
    p0->SetActive(false);
    Make("Button", p0, "p0.button0");
    Make("Label", p0, "p0.label");
    GameObject* p1 = Make("Panel", canvas, "panel1");
    Make("Button", p1, "p1.button0");
    Make("Button", p1, "p1.button1");
    // This name itself looks like an index. "Canvas/gun[2]" must match it literally, although no
    // object is called plain gun.
    Make("gun[2]", canvas, "literal gun");
    GameObject* second = Make("Canvas", nullptr, "canvas1");
    Make("Extra", second, "extra");
  }
  // A null parent makes a root object.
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
    // The message is evaluated only when the check fails, and found is then not null, so calling
    // path() on it is valid.
    EXPECT_EQ(found, nullptr) << found->path();
  } else {
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag(), tag);
  }
}

// A segment without an index means the first match, and the search does not fall back to later
// siblings: "Canvas/Extra" finds nothing because Extra is under the second Canvas, while
// "Canvas[1]/Extra" finds it. Indexes count from 0 among siblings of the same name, so with two
// Buttons, Button[2] is one too far. A malformed, negative or overflowing index names nothing, and
// neither does a path with a leading, trailing or doubled slash.
INSTANTIATE_TEST_SUITE_P(
    Paths, FindPathCases,
    ::testing::Values(std::pair{"Canvas", "canvas0"}, std::pair{"Canvas[0]", "canvas0"},
                      std::pair{"Canvas[1]", "canvas1"}, std::pair{"Canvas[1]/Extra", "extra"},
                      std::pair{"Canvas/Extra", ""}, std::pair{"Canvas/Panel", "panel0"},
                      std::pair{"Canvas/Panel/Label", "p0.label"}, std::pair{"Canvas/Panel[1]", "panel1"},
                      std::pair{"Canvas/Panel[1]/Button[1]", "p1.button1"},
                      std::pair{"Canvas/Panel[1]/Button", "p1.button0"}, std::pair{"Canvas/Panel[2]", ""},
                      std::pair{"Canvas/Panel[1]/Button[2]", ""}, std::pair{"Canvas[7]", ""},
                      std::pair{"Canvas/gun[2]", "literal gun"}, std::pair{"Canvas/Panel[x]", ""},
                      std::pair{"Canvas/Panel[-1]", ""}, std::pair{"Canvas/Panel[]", ""},
                      std::pair{"Canvas/Panel[99999999999999999999999]", ""}, std::pair{"Canvas/", ""},
                      std::pair{"/Canvas", ""}, std::pair{"Canvas//Panel", ""}, std::pair{"", ""},
                      std::pair{"Nobody/Panel", ""}));

TEST(FindObjectOfType, FirstBehaviourOfTheTypeOnAnActiveObjectInSceneOrder) {
  class Marker : public Behaviour {};
  class Special : public Marker {};
  World world;
  // Comes first in scene order, so a search that ignored activity would return its Marker.
  GameObject* off = world.CreateObject("off");
  off->SetActive(false);
  off->AddComponent<Marker>();
  GameObject* a = world.CreateObject("a");
  auto* special = a->AddComponent<Special>();
  auto* marker = world.CreateObject("b")->AddComponent<Marker>();
  EXPECT_EQ(world.FindObjectOfType<Marker>(), special) << "a derived type counts";
  EXPECT_EQ(world.FindObjectOfType<Special>(), special);
  EXPECT_EQ(world.FindObjectsOfType<Marker>(), (std::vector<Marker*>{special, marker}));
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);

  a->SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), marker);
  EXPECT_EQ(world.FindObjectOfType<Special>(), nullptr);
  a->SetActive(true);
  // Only the behaviour is destroyed, and a stays active. The frame has to run before the searches
  // stop finding it.
  world.Destroy(special);
  world.RunFrame(0.02f);
  EXPECT_EQ(world.FindObjectOfType<Special>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), marker);
}

}  // namespace
}  // namespace rl::test
