// Lookups by name, by path and by behaviour type.

#include <gtest/gtest.h>

#include "support/Recording.h"

namespace rl::test {
namespace {

// Creation order stands in for scene order: the walk takes a root, then its children, then the
// next root. The first twin is made earliest but is asleep, so the search passes over it and
// settles on the child of "parent".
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
  // Destroy only marks the object: the search still returns it until RunFrame finishes the frame.
  // After that the pointer must not be followed, so the next check compares the result with null
  // alone.
  world.Destroy(thirdTwin);
  EXPECT_EQ(world.Find("twin"), thirdTwin) << "found until the end of the frame";
  world.RunFrame(0.02f);
  EXPECT_EQ(world.Find("twin"), nullptr);
  EXPECT_EQ(world.Find("nobody"), nullptr);
  EXPECT_EQ(world.Find(""), nullptr);
}

// A slash turns Find into a path lookup in which an inactive object on the way hides what lies
// below it. An index in brackets counts from zero among siblings of the same name, so Panel[1] is
// the second Panel.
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
  // Creation order decides the indexes the cases rely on, so a new object with a repeated name
  // belongs after its namesakes. The inactive first Panel still takes index 0, which is why the
  // active one is Panel[1].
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
    // The inner call runs first and returns Level1, which then becomes the parent of Deep.
    Make("Deep", Make("Level1", levels, "level1"), "deep");
    levels->SetActive(false);
  }
  // Names repeat in this tree, so each object gets a tag of its own to tell it apart. A null
  // parent makes a root.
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
    // The message is evaluated only when the check fails, and then found is not null, so calling
    // path() on it here is sound.
    EXPECT_EQ(found, nullptr) << found->path();
  } else {
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag(), tag);
  }
}

// Each step of a path commits to one object: Canvas/Extra finds nothing because Canvas means the
// first root, and Extra hangs under the second. A lone Panel fails too, as paths start at the
// roots. An empty part, a malformed or negative index, or one too large for a 64-bit integer names
// nothing, while gun[2] matches by its literal name.
INSTANTIATE_TEST_SUITE_P(
    Paths, FindPathCases,
    ::testing::Values(
        std::pair{"Canvas", "canvas0"}, std::pair{"Canvas[0]", "canvas0"}, std::pair{"Canvas[1]", "canvas1"},
        std::pair{"Canvas[1]/Extra", "extra"}, std::pair{"Canvas/Extra", ""}, std::pair{"Canvas/Panel", "panel0"},
        std::pair{"Canvas/Panel/Label", "p0.label"}, std::pair{"Canvas/Panel[1]", "panel1"},
        std::pair{"Canvas/Panel[1]/Button[1]", "p1.button1"}, std::pair{"Canvas/Panel[1]/Button", "p1.button0"},
        std::pair{"Canvas/Panel[2]", ""}, std::pair{"Canvas/Panel[1]/Button[2]", ""}, std::pair{"Canvas[2]", ""},
        std::pair{"Canvas[7]", ""}, std::pair{"Canvas/gun[2]", "literal gun"}, std::pair{"Canvas/gun", ""},
        std::pair{"Levels/Level1", "level1"}, std::pair{"Levels/Level1/Deep", "deep"}, std::pair{"Canvas/Panel[x]", ""},
        std::pair{"Canvas/Panel[-1]", ""}, std::pair{"Canvas/Panel[]", ""},
        std::pair{"Canvas/Panel[99999999999999999999999]", ""}, std::pair{"Canvas/", ""}, std::pair{"/Canvas", ""},
        std::pair{"Canvas//Panel", ""}, std::pair{"", ""}, std::pair{"Panel", ""}, std::pair{"Nobody/Panel", ""}));

// FindKept gives Find's answer after every kind of change that could move it. Each step changes
// the world with the answer kept from the step before. The scene "Level" holds one "twin";
// a persistent, inactive "keeper" holds another.
TEST(FindKept, AnswersAsFindAfterEveryChange) {
  World world;
  FakeScenes scenes;
  GameObject* built = nullptr;
  // Every load of the scene runs this builder again, so built moves to the new twin after a
  // reload. The first one is copied below to keep it apart.
  scenes.Add("Level", [&](World& w) { built = w.CreateObject("twin"); });
  world.scenes().SetSceneSource(&scenes);
  ASSERT_TRUE(world.scenes().LoadSceneNow("Level"));
  GameObject* first = built;
  GameObject* keeper = world.CreateObject("keeper");
  world.DontDestroyOnLoad(keeper);
  keeper->SetActive(false);
  GameObject* kept = world.CreateObject("twin", &keeper->transform());
  GameObject* other = world.CreateObject("other");
  GameObject* later = nullptr;
  // A Ref tests false once its object is gone, whereas a raw pointer would dangle after the
  // reload.
  Ref<GameObject> unloaded;  // the answer before the reload

  // The expected answer is a function because later and built get their values only while the
  // steps run; it is called after change.
  struct Step {
    const char* what;
    std::function<void()> change;
    std::function<GameObject*()> expected;
  };
  // The steps build on each other, so their order matters. For example, other was created before
  // later, so renaming it to "twin" puts it ahead of later.
  const std::vector<Step> steps{
      {"a later object of that name", [&] { later = world.CreateObject("twin"); }, [&] { return first; }},
      {"the answer deactivated", [&] { first->SetActive(false); }, [&] { return later; }},
      {"an earlier one's parent activated", [&] { keeper->SetActive(true); }, [&] { return kept; }},
      {"the answer's parent deactivated", [&] { keeper->SetActive(false); }, [&] { return later; }},
      {"an earlier one activated", [&] { first->SetActive(true); }, [&] { return first; }},
      {"the answer renamed away", [&] { first->SetName("renamed"); }, [&] { return later; }},
      {"an earlier one renamed to the name", [&] { first->SetName("twin"); }, [&] { return first; }},
      {"the answer destroyed, at the end of the frame",
       [&] {
         // The frame must run for the destruction to take effect; no later step may use first.
         world.Destroy(first);
         world.RunFrame(0.02f);
       },
       [&] { return later; }},
      {"the answer renamed to its own name", [&] { later->SetName("twin"); }, [&] { return later; }},
      {"another earlier one renamed to the name", [&] { other->SetName("twin"); }, [&] { return other; }},
      {"the scene reloaded: the new scene's object",
       [&] {
         // Here later serves as a sample object of the scene being unloaded. Once the frame has
         // run, neither it nor other may be followed, and only the persistent keeper and its child
         // remain from before.
         unloaded = later;
         world.scenes().ReloadScene();
         world.RunFrame(0.02f);
       },
       [&] { return built; }},
      {"the survivor's parent activated: it comes first", [&] { keeper->SetActive(true); }, [&] { return kept; }},
  };
  // Asking once before the loop gives the first step an earlier answer to overturn.
  EXPECT_EQ(world.FindKept("twin"), first);
  for (const Step& step : steps) {
    step.change();
    GameObject* expected = step.expected();
    ASSERT_NE(expected, nullptr) << step.what;
    // Checking plain Find first separates a mistake in the table from a wrong kept answer.
    // FindKept is then asked twice: once with the answer from before the change, once with the one
    // just given.
    EXPECT_EQ(world.Find("twin"), expected) << step.what << " (the table's own expectation)";
    EXPECT_EQ(world.FindKept("twin"), expected) << step.what;
    EXPECT_EQ(world.FindKept("twin"), expected) << step.what << ", asked again";
  }
  EXPECT_FALSE(unloaded) << "the reload removed the objects of the scene";
  // Destroying keeper takes its child twin along, and built is the only other twin left after the
  // reload, so no answer remains.
  world.Destroy(keeper);
  world.Destroy(built);
  world.RunFrame(0.02f);
  EXPECT_EQ(world.FindKept("twin"), nullptr);
  EXPECT_EQ(world.FindKept("nobody"), nullptr);
  GameObject* nobody = world.CreateObject("nobody");
  EXPECT_EQ(world.FindKept("nobody"), nobody) << "a name nothing answered is asked anew";
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", &parent->transform());
  EXPECT_EQ(world.FindKept("parent/child"), child) << "a path is looked up as Find does";
  parent->SetActive(false);
  EXPECT_EQ(world.FindKept("parent/child"), nullptr);
}

// Two worlds in one process keep their own answers.
TEST(FindKept, EachWorldKeepsItsOwn) {
  // The calls alternate between the worlds, so an answer stored by name alone for the whole
  // process would return the wrong world's object.
  World first, second;
  GameObject* a = first.CreateObject("GameMaster");
  GameObject* b = second.CreateObject("GameMaster");
  EXPECT_EQ(first.FindKept("GameMaster"), a);
  EXPECT_EQ(second.FindKept("GameMaster"), b);
  EXPECT_EQ(first.FindKept("GameMaster"), a);
}

class Marker : public Behaviour {};
// Special checks that a search for Marker accepts derived types; OtherMarker, a sibling type, must
// not match it.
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
  // The four are OtherMarker and Special on "a", Marker on "b" and the Recorder; the Marker on the
  // inactive object is left out.
  EXPECT_EQ(world.FindObjectsOfType<Behaviour>().size(), 4u) << "base types find every derived one";

  a->SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), marker);
  EXPECT_EQ(world.FindObjectOfType<Special>(), nullptr);
  a->SetActive(true);
  sleeping->SetActive(true);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), asleep);
  // Destroy is given components here, not their objects. With both gone after the frame, the
  // Marker on "b" is the first one left.
  world.Destroy(asleep);
  world.Destroy(special);
  world.RunFrame(0.02f);
  EXPECT_EQ(world.FindObjectOfType<Special>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), marker);
  EXPECT_EQ(world.FindObjectOfType<Recorder>()->name(), "recorder");
}

// A null component is handed back as null and leaves the list empty, so neither the search nor the
// frame that follows meets a null entry.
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
