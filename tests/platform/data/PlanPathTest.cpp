// The loader's plan writes object paths that its own path resolution reads back, in short
// sibling lists and in the long ones it indexes by name.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "TestTypes.h"
#include "platform/data/DataFile.h"
#include "platform/data/Plan.h"

namespace rl::test {
namespace {

// Checks that PathInPlan and ResolvePath undo each other over one generated scene full of repeated
// names. SetUp takes the text through DataFile, ReadBlueprint and ExpandBlueprint into a Plan, and
// the tests then work with indexes into plan.objects. The scene uses no templates, so this
// provider answers any request with a problem, which SetUp would catch.
struct NoTemplates final : TemplateProvider {
  TemplateVerdict Template(std::string_view name) override {
    TemplateVerdict none;
    none.problem = fmt::format("no template \"{}\" here", name);
    return none;
  }
};

// Roots: 18 "Point" (an indexed list) with "Gate" among them twice; the second Gate holds
// "Post", "Post[1]" (a literal name), "Post", and 20 "Bar" (indexed too), one with a child.
std::string SceneText() {
  std::string objects;
  auto add = [&](std::string entry) { objects += (objects.empty() ? "" : ",\n") + entry; };
  for (int i = 0; i < 9; ++i) add(R"({ "name": "Point" })");
  add(R"({ "name": "Gate" })");
  for (int i = 0; i < 9; ++i) add(R"({ "name": "Point" })");
  std::string children = R"({ "name": "Post" }, { "name": "Post[1]" }, { "name": "Post" })";
  // The Bar at i = 13 gets a child that is also called Bar, so a name repeats down the tree as
  // well as among siblings.
  for (int i = 0; i < 20; ++i)
    children += i == 13 ? R"(, { "name": "Bar", "children": [ { "name": "Bar" } ] })" : R"(, { "name": "Bar" })";
  add(R"({ "name": "Gate", "children": [ )" + children + " ] }");
  return R"({ "scene": "Paths", "objects": [ )" + objects + " ] }";
}

class PlanPathTest : public testing::Test {
 protected:
  void SetUp() override {
    plan.file = std::make_shared<DataFile>("Paths.json");
    ASSERT_TRUE(plan.file->LoadText(SceneText()));
    FileBlueprint blueprint = ReadBlueprint(*plan.file, false, DataTestTypes());
    NoTemplates templates;
    ExpandBlueprint(blueprint, templates, plan);
    ASSERT_FALSE(plan.file->hasProblems()) << plan.file->Problems().front().Text();
    // 18 Points, 2 Gates, 3 Posts, 20 Bars and the inner Bar make 44. A change to SceneText has to
    // change this number too.
    ASSERT_EQ(plan.objects.size(), 44u);
  }
  int32_t Named(std::string_view path) { return ResolvePath(plan, kSceneRoots, path); }
  Plan plan;
};

TEST_F(PlanPathTest, EveryObjectsPathResolvesBackToIt) {
  for (int32_t i = 0; i < static_cast<int32_t>(plan.objects.size()); ++i) {
    const std::string path = PathInPlan(plan, i);
    // Two objects given the same path would fail here, since a path resolves to one index only.
    EXPECT_EQ(Named(path), i) << path;
  }
}

TEST_F(PlanPathTest, PathsFromAnObjectAboveResolveFromThere) {
  const int32_t gate = Named("Gate[1]");
  ASSERT_GE(gate, 0);
  for (int32_t i = 0; i < static_cast<int32_t>(plan.objects.size()); ++i) {
    // Roots have a negative parent and are skipped. Every other object lies below the second Gate,
    // so each has a path from it.
    if (plan.objects[static_cast<size_t>(i)].parent < 0) continue;
    const std::string path = PathInPlan(plan, i, gate);
    EXPECT_EQ(ResolvePath(plan, gate, path), i) << path;
  }
}

TEST_F(PlanPathTest, PathsIndexOnlyWhereNeeded) {
  const int32_t gate = Named("Gate[1]");
  ASSERT_GE(gate, 0);
  const std::vector<int32_t>& children = plan.objects[static_cast<size_t>(gate)].children;
  ASSERT_EQ(children.size(), 23u);
  EXPECT_EQ(PathInPlan(plan, plan.roots[0]), "Point");
  EXPECT_EQ(PathInPlan(plan, plan.roots[9]), "Gate");
  // Roots 0 to 8 are Points and root 9 is a Gate, so root 10 is the tenth Point, index 9.
  EXPECT_EQ(PathInPlan(plan, plan.roots[10]), "Point[9]");
  EXPECT_EQ(PathInPlan(plan, children[0]), "Gate[1]/Post");
  // Written bare, this literal name would be read as the second Post, so it gets an index of its
  // own.
  EXPECT_EQ(PathInPlan(plan, children[1]), "Gate[1]/Post[1][0]");
  EXPECT_EQ(PathInPlan(plan, children[2]), "Gate[1]/Post[1]");
  // Three Posts come first, so child 16 is Bar number 13.
  EXPECT_EQ(PathInPlan(plan, children[16]), "Gate[1]/Bar[13]");
  const int32_t deep = plan.objects[static_cast<size_t>(children[16])].children.at(0);
  EXPECT_EQ(PathInPlan(plan, deep), "Gate[1]/Bar[13]/Bar");
  EXPECT_EQ(PathInPlan(plan, deep, children[16]), "Bar");
  EXPECT_EQ(Named("Gate[1]/Post[1]"), children[2]) << "an index before the literal name";
  // One past the last of 20 Bars; the 18 Points below are tried the same way.
  EXPECT_EQ(Named("Gate[1]/Bar[20]"), -1);
  EXPECT_EQ(Named("Point[18]"), -1);
}

}  // namespace
}  // namespace rl::test
