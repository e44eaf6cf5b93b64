// Object paths: reading one part, picking the sibling it names (in a list and through the
// by-name index, which must agree), writing a part, and paths of a world that resolve back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ObjectPath.h"
#include "platform/engine/World.h"

namespace rl {
namespace {

TEST(ParsePathStep, ReadsATrailingIndexAndNothingElse) {
  struct Case {
    const char* part;
    const char* name;
    size_t index;
    bool indexed;
  };
  const Case cases[] = {
      {"a", "a", 0, false},
      {"a[0]", "a", 0, true},
      {"a[12]", "a", 12, true},
      {"Soldier 2[3]", "Soldier 2", 3, true},
      {"a[1][2]", "a[1]", 2, true},  // the last brackets are the index
      {"a[]", "a[]", 0, false},
      {"[3]", "[3]", 0, false},  // no name before the index
      {"a[x]", "a[x]", 0, false},
      {"a[-1]", "a[-1]", 0, false},
      {"a[+1]", "a[+1]", 0, false},
      {"a[ 1]", "a[ 1]", 0, false},
      {"a[1]b", "a[1]b", 0, false},
      {"a[1", "a[1", 0, false},
      {"a]", "a]", 0, false},
      {"a[99999999999999999999999]", "a[99999999999999999999999]", 0, false},  // past size_t
      {"", "", 0, false},
  };
  for (const Case& c : cases) {
    const PathStep step = ParsePathStep(c.part);
    EXPECT_EQ(step.name, c.name) << c.part;
    EXPECT_EQ(step.index, c.index) << c.part;
    EXPECT_EQ(step.indexed, c.indexed) << c.part;
  }
}

// Siblings in order, by position: gun, gun[2], gun, Door, gun, Door. Each case is a part and
// the position it names (-1: none); the list search and the by-name index must both give it.
TEST(PickNamed, TheIthNamesakeThenTheLiteralName) {
  const std::vector<std::string> names = {"gun", "gun[2]", "gun", "Door", "gun", "Door"};
  std::vector<int> siblings;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) siblings.push_back(i);
  auto nameOf = [&](int i) -> const std::string& { return names[static_cast<size_t>(i)]; };
  const SiblingIndex<int> index(siblings, nameOf);

  struct Case {
    const char* part;
    int expected;
  };
  const Case cases[] = {
      {"gun", 0},        {"gun[0]", 0},   {"gun[1]", 2},
      {"gun[2]", 4},  // an index before the literal name
      {"gun[3]", -1},    {"Door", 3},     {"Door[1]", 5},
      {"Door[2]", -1},   {"Door[7]", -1}, {"gun[2][0]", 1},  // the literal "gun[2]", as the writer spells it
      {"gun[2][1]", -1}, {"Nobody", -1},  {"Nobody[0]", -1},
      {"", -1},          {"gu", -1},      {"gun[99999999999999999999999]", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PickNamed(siblings, c.part, nameOf, -1), c.expected) << c.part;
    EXPECT_EQ(index.Pick(c.part, -1), c.expected) << c.part << " (by-name index)";
  }

  // With fewer than three "gun", "gun[2]" falls back to the sibling called that, as written.
  const std::vector<int> fewer = {0, 1, 3};
  const SiblingIndex<int> fewerIndex(fewer, nameOf);
  EXPECT_EQ(PickNamed(fewer, "gun[2]", nameOf, -1), 1);
  EXPECT_EQ(fewerIndex.Pick("gun[2]", -1), 1);
  EXPECT_EQ(PickNamed(fewer, "gun[1]", nameOf, -1), -1) << "no literal \"gun[1]\" either";
}

TEST(WriteStep, IndexesRepeatedNamesAndNamesThatLookIndexed) {
  struct Case {
    const char* name;
    size_t before;
    const char* written;
  };
  const Case cases[] = {
      {"a", 0, "a"},
      {"a", 1, "a[1]"},
      {"Soldier 2", 12, "Soldier 2[12]"},
      {"gun[2]", 0, "gun[2][0]"},
      {"gun[2]", 1, "gun[2][1]"},
      {"a[]", 0, "a[]"},
      {"[3]", 0, "[3]"},
      {"a[x]", 0, "a[x]"},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteStep(c.name, c.before), c.written) << c.name;
}

// Repeated names at the root and below, a literal "gun[2]" among three "gun", and inactive
// objects:
//   Group                 Door
//   Other
//   Group (inactive)      Door, Door (inactive) / Handle, gun, gun[2], gun, gun
//   Group                 Group / Group
class WorldPaths : public testing::Test {
 protected:
  void SetUp() override {
    GameObject* g0 = Make("Group");
    Make("Door", g0);
    Make("Other");
    GameObject* g1 = Make("Group");
    g1->SetActive(false);
    Make("Door", g1);
    GameObject* door = Make("Door", g1);
    door->SetActive(false);
    Make("Handle", door);
    for (const char* name : {"gun", "gun[2]", "gun", "gun"}) Make(name, g1);
    Make("Group", Make("Group", Make("Group")));
  }
  GameObject* Make(const char* name, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    all.push_back(o);
    return o;
  }
  World world;
  std::vector<GameObject*> all;
};

TEST_F(WorldPaths, EveryObjectsPathResolvesBackToIt) {
  for (GameObject* o : all) {
    const std::string path = o->path();
    EXPECT_EQ(world.FindPath(path), o) << path;
    // The same path read below the root, by the root's transform.
    const size_t slash = path.find('/');
    if (slash != std::string::npos) {
      EXPECT_EQ(o->transform().root()->Find(path.substr(slash + 1)), &o->transform()) << path;
    }
  }
}

TEST_F(WorldPaths, PathsIndexOnlyWhereNeeded) {
  std::vector<std::string> paths;
  for (GameObject* o : all) paths.push_back(o->path());
  EXPECT_EQ(paths, (std::vector<std::string>{"Group", "Group/Door", "Other", "Group[1]", "Group[1]/Door",
                                             "Group[1]/Door[1]", "Group[1]/Door[1]/Handle", "Group[1]/gun",
                                             "Group[1]/gun[2][0]", "Group[1]/gun[1]", "Group[1]/gun[2]", "Group[2]",
                                             "Group[2]/Group", "Group[2]/Group/Group"}));
}

TEST_F(WorldPaths, TransformFindPicksTheIthNamesake) {
  Transform& g1 = *all[3]->transform().root();
  struct Case {
    const char* path;
    GameObject* expected;
  };
  const Case cases[] = {
      {"Door", all[4]},     {"Door[0]", all[4]},      {"Door[1]", all[5]}, {"Door[1]/Handle", all[6]},
      {"Door[2]", nullptr}, {"Door/Handle", nullptr}, {"gun[2]", all[10]}, {"gun[2][0]", all[8]},
      {"gun[3]", nullptr},  {"Door[1]/", nullptr},    {"/Door", nullptr},  {"", nullptr},
      {"Door[x]", nullptr}, {"Handle", nullptr},
  };
  for (const Case& c : cases) {
    Transform* found = g1.Find(c.path);
    EXPECT_EQ(found, c.expected ? &c.expected->transform() : nullptr) << c.path;
  }
}

}  // namespace
}  // namespace rl
