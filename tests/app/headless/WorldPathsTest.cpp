/*
 * Checks that an object's path and the lookup by path undo each other even where siblings share a
 * name, both on the world itself and through WorldRefContext.
 */
#include "app/headless/WorldPaths.h"

#include <gtest/gtest.h>

namespace rl {
namespace {

// Two roots named "Group", each with children, some sharing names.
class WorldPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    group0 = world.CreateObject("Group");
    world.CreateObject("Other");
    group1 = world.CreateObject("Group");
    door0 = world.CreateObject("Door", &group1->transform());
    door1 = world.CreateObject("Door", &group1->transform());
    handle = world.CreateObject("Handle", &door1->transform());
    // Switched off so that the lookups below must also find an inactive object and the child
    // beneath it.
    door1->SetActive(false);
  }
  World world;
  GameObject *group0, *group1, *door0, *door1, *handle;
};

// The index counts from 0 among siblings of the same name, and 0 is left out. "Other" stands
// between the two groups but is not counted, so the second is Group[1], not Group[2].
TEST_F(WorldPathsTest, IndexesOnlyRepeatedNamesAndResolvesBack) {
  struct Case {
    GameObject* object;
    const char* path;
  };
  for (const Case& c : {Case{group0, "Group"}, Case{group1, "Group[1]"}, Case{door0, "Group[1]/Door"},
                        Case{door1, "Group[1]/Door[1]"}, Case{handle, "Group[1]/Door[1]/Handle"}}) {
    EXPECT_EQ(c.object->path(), c.path);
    EXPECT_EQ(world.FindPath(c.path), c.object) << c.path;
  }
}

TEST_F(WorldPathsTest, RefContextReadsAndWritesThroughPaths) {
  WorldRefContext ctx(world);
  EXPECT_EQ(ctx.Resolve("Group[1]/Door[1]/Handle"), handle);
  // There are two groups, so index 2 is one past the last and resolves to null.
  EXPECT_EQ(ctx.Resolve("Group[2]"), nullptr);
  EXPECT_EQ(ctx.PathOf(*door1), "Group[1]/Door[1]");
}

}  // namespace
}  // namespace rl
