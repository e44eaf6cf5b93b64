// Lookups by name, by path and by behaviour type.

#include <gtest/gtest.h>

#include "CoreSupport.h"

namespace rl::coretest {
namespace {

// Two roots named "Canvas" (the first with three "Panel" children and one child named
// "Button[2]" as written, the second with a child "Other"), and an inactive root "Levels".
class CoreFindPath : public ::testing::Test {
 protected:
  CoreFindPath() {
    GameObject* canvas = world.CreateObject("Canvas");
    for (const char* name : {"Panel", "Button[2]", "Panel", "Panel"}) made.push_back(Make(name, canvas));
    GameObject* second = world.CreateObject("Canvas");
    made.push_back(Make("Other", second));
    GameObject* levels = world.CreateObject("Levels");
    made.push_back(Make("Level1", levels));
    // made.back() is Level1 at this point, so this line must directly follow the push above. Deep
    // itself is not recorded, which keeps the indexes into made as listed below.
    Make("Deep", made.back());
    // Deactivating the root hides its whole branch from Find, but FindPath must still reach it.
    levels->SetActive(false);
    roots = {canvas, second, levels};
  }

  // The parent is dereferenced, so it must not be null; roots are made with CreateObject directly.
  GameObject* Make(const char* name, GameObject* parent) { return world.CreateObject(name, &parent->transform()); }

  World world;
  std::vector<GameObject*> made;  // panel, button, panel, panel, other, level1
  std::vector<GameObject*> roots;
};

TEST_F(CoreFindPath, NamesObjectsByPathAndSiblingIndex) {
  struct Case {
    const char* path;
    GameObject* expected;
  };
  GameObject* deep = made[5]->transform().GetChild(0) ? &made[5]->transform().GetChild(0)->gameObject() : nullptr;
  // A name without an index means the first sibling of that name, with no second try:
  // "Canvas/Other" fails because Other is under the second Canvas. The index counts siblings of
  // the same name, not child positions, so Panel[1] is made[2], the third child. "Button[2]"
  // matches as a literal name. Bad or overflowing indexes and empty path parts give null.
  const Case cases[] = {
      {"Canvas", roots[0]},
      {"Canvas[0]", roots[0]},
      {"Canvas[1]", roots[1]},
      {"Canvas[1]/Other", made[4]},
      {"Canvas/Other", nullptr},
      {"Canvas/Panel", made[0]},
      {"Canvas/Panel[1]", made[2]},
      {"Canvas/Panel[2]", made[3]},
      {"Canvas/Panel[3]", nullptr},
      {"Canvas/Button[2]", made[1]},
      {"Canvas/Button", nullptr},
      {"Levels/Level1", made[5]},
      {"Levels/Level1/Deep", deep},
      {"Canvas[2]", nullptr},
      {"Canvas/Panel[-1]", nullptr},
      {"Canvas/Panel[x]", nullptr},
      {"Canvas/Panel[]", nullptr},
      {"Canvas/Panel[99999999999999999999999]", nullptr},
      {"", nullptr},
      {"/Canvas", nullptr},
      {"Canvas/", nullptr},
      {"Canvas//Panel", nullptr},
      {"Panel", nullptr},
      {"Nowhere", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(world.FindPath(c.path), c.expected) << '"' << c.path << '"';
}

TEST_F(CoreFindPath, FindWithAPathSeesActiveObjectsOnly) {
  EXPECT_EQ(world.Find("Canvas/Panel[1]"), made[2]);
  EXPECT_EQ(world.Find("Levels/Level1"), nullptr);
  made[2]->SetActive(false);
  // The index still counts the inactive panel. If it were skipped, Panel[1] would slide on to
  // made[3] and the lookup would find the wrong object.
  EXPECT_EQ(world.Find("Canvas/Panel[1]"), nullptr);
  EXPECT_EQ(world.FindPath("Canvas/Panel[1]"), made[2]);
}

TEST(CoreFind, FirstActiveObjectWithTheNameInSceneOrder) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  GameObject* hiddenTwin = world.CreateObject("twin", &parent->transform());
  GameObject* shownTwin = world.CreateObject("twin");
  GameObject* thirdTwin = world.CreateObject("twin");
  // Scene order follows the hierarchy: the twin under the first root comes before the twins that
  // are later roots.
  EXPECT_EQ(world.Find("twin"), hiddenTwin);
  parent->SetActive(false);
  EXPECT_EQ(world.Find("twin"), shownTwin) << "an inactive parent hides its children";
  shownTwin->SetActive(false);
  EXPECT_EQ(world.Find("twin"), thirdTwin);
  world.Destroy(thirdTwin);
  EXPECT_EQ(world.Find("twin"), thirdTwin) << "found until the end of the frame";
  world.RunFrame(0.02f);
  // Two twins still exist here, one under an inactive parent and one inactive itself, so the null
  // comes from the active check and not from an empty world.
  EXPECT_EQ(world.Find("twin"), nullptr);
  EXPECT_EQ(world.Find(""), nullptr);
}

struct Marker : Behaviour {};
struct OtherMarker : Behaviour {};

TEST(CoreFind, ObjectsOfATypeOnActiveObjectsInSceneOrder) {
  HookLog log;
  World world;
  GameObject* sleeping = world.CreateObject("sleeping");
  Marker* asleep = sleeping->AddComponent<Marker>();
  sleeping->SetActive(false);
  GameObject* a = world.CreateObject("a");
  // Placed before the Marker on the same object, so a lookup that took the first behaviour without
  // checking its type would fail.
  a->AddComponent<OtherMarker>();
  Marker* first = a->AddComponent<Marker>();
  Marker* second = world.CreateObject("b")->AddComponent<Marker>();
  AddProbe(world, log, "probe");

  EXPECT_EQ(world.FindObjectOfType<Marker>(), first);
  EXPECT_EQ(world.FindObjectsOfType<Marker>(), (std::vector<Marker*>{first, second}));
  // The four are the OtherMarker, first, second and the probe. The Marker on the sleeping object
  // is left out.
  EXPECT_EQ(world.FindObjectsOfType<Behaviour>().size(), 4u) << "base types find every derived one";
  sleeping->SetActive(true);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), asleep);
  // Destroys the behaviour alone. Its object stays active, so the next lookup must pass over an
  // object that no longer has a Marker.
  world.Destroy(asleep);
  world.RunFrame(0.02f);
  EXPECT_EQ(world.FindObjectOfType<Marker>(), first);
  EXPECT_EQ(world.FindObjectOfType<Probe>()->name(), "probe");
}

TEST(CoreFind, NullComponentIsNotAdded) {
  World world;
  GameObject* o = world.CreateObject("o");
  EXPECT_EQ(o->AddComponent(std::unique_ptr<Component>()), nullptr);
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(world.FindObjectOfType<Component>(), nullptr);
  // A null entry kept in the object's list would be met when the frame walks the components.
  world.RunFrame(0.02f);
}

}  // namespace
}  // namespace rl::coretest
