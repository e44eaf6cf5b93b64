// `ridgeline check` over a whole assets folder: every file, in sorted order, each problem once.
#include <gtest/gtest.h>

#include "DataFixtures.h"
#include "TestTypes.h"
#include "platform/data/Assets.h"
#include "platform/engine/World.h"

namespace rl::test {
namespace {

TEST(CheckAssets, SoundAssetsHaveNoProblems) {
  EXPECT_EQ(CheckAssets(kFixtures, DataTestTypes()), std::vector<std::string>{});
  // The assets root is passed along with the file because the templates a scene uses are looked up
  // under it.
  EXPECT_EQ(CheckFile(kFixtures / "scenes" / "Patrol.json", kFixtures, DataTestTypes()), std::vector<std::string>{});
  EXPECT_EQ(CheckFile(kFixtures / "resources" / "Squad.json", kFixtures, DataTestTypes()), std::vector<std::string>{});
}

TEST(CheckAssets, ListsEveryFilesOwnProblemsInPathOrder) {
  TempAssets assets;
  // B is written before A, and scenes before resources, so the expected order has to come from
  // sorting the paths and not from the order of creation.
  assets.Write("scenes/B.json", R"({ "objects": [ { "name": "x", "tag": 1 } ] })");
  assets.Write("scenes/A.json", R"({ "objects": [ { "template": "Crate", "name": "c" } ] })");
  assets.Write("resources/Crate.json", R"({ "object": { "name": "Crate", "layer": "high" } })");
  assets.Write("resources/Lid.json", R"({ "object": { "name": "Lid" } })");
  // Neither this file nor notes.txt may add a problem, whatever they contain: other kinds of file
  // share the folders with the JSON assets.
  assets.Write("resources/FireSound.ogg", "not JSON at all {");
  assets.Write("resources/props/Lid.json", R"({ "object": { "name": "Lid" } })");
  assets.Write("scenes/notes.txt", "ignored");
  // Two files with one template name are each reported, and each line names the other file. A.json
  // has no mistake of its own, so it gets one summary line for the template it uses, while the
  // detail stands under Crate.json.
  std::vector<std::string> expected = {
      "{root}/resources/Crate.json:1: /object/layer: expected an integer, got a string",
      "{root}/resources/Lid.json:1: /: duplicate template name \"Lid\" (also in {root}/resources/props/Lid.json)",
      "{root}/resources/props/Lid.json:1: /: duplicate template name \"Lid\" (also in {root}/resources/Lid.json)",
      "{root}/scenes/A.json:1: /objects/0/template: template \"Crate\" has 1 problem ({root}/resources/Crate.json)",
      "{root}/scenes/B.json:1: /objects/0/tag: expected a string, got an integer",
  };
  // Taken by reference so that {root} is replaced in the list itself; the temporary folder's path
  // is known only at run time.
  for (std::string& line : expected) line = assets.Expand(line);
  EXPECT_EQ(CheckAssets(assets.root(), DataTestTypes()), expected);
}

TEST(CheckAssets, CheckingOneFileListsTheProblemsOfTheTemplatesItUses) {
  TempAssets assets;
  auto scene = assets.Write("scenes/A.json", R"({ "objects": [ { "template": "Crate", "name": "c" } ] })");
  assets.Write("resources/Crate.json",
               R"({ "object": { "name": "Crate", "children": [ { "template": "Lid", "name": "l" } ] } })");
  assets.Write("resources/Lid.json", R"({ "object": { "name": "Lid", "tag": false } })");
  // Here the order follows use, not path: the scene, then Crate, then the Lid that Crate uses.
  // Each count covers a file's own lines only, so Crate has 1 problem, its reference to Lid, and
  // not 2.
  std::vector<std::string> expected = {
      "{root}/scenes/A.json:1: /objects/0/template: template \"Crate\" has 1 problem ({root}/resources/Crate.json)",
      "{root}/resources/Crate.json:1: /object/children/0/template: template \"Lid\" has 1 problem "
      "({root}/resources/Lid.json)",
      "{root}/resources/Lid.json:1: /object/tag: expected a string, got a boolean",
  };
  for (std::string& line : expected) line = assets.Expand(line);
  EXPECT_EQ(CheckFile(scene, assets.root(), DataTestTypes()), expected);
}

TEST(CheckAssets, AMissingFolderOrFileIsSaidSo) {
  TempAssets assets;
  EXPECT_EQ(CheckAssets(assets.root() / "nowhere", DataTestTypes()), std::vector<std::string>{});
  EXPECT_EQ(CheckFile(assets.root() / "scenes" / "Gone.json", assets.root(), DataTestTypes()),
            std::vector<std::string>{assets.Expand("{root}/scenes/Gone.json:1: /: cannot read the file")});
}

}  // namespace
}  // namespace rl::test

namespace rl::test {
namespace {

// A type whose check warns about a setting that runs but is likely a mistake.
class Gauge final : public Component {
 public:
  int32_t level = 0;
};

TEST(CheckAssets, WarningsAreListedApartAndTheFileStillLoads) {
  TypeRegistry registry;
  // The third value marks a problem as a warning; left out, the problem is an error. Level 9
  // therefore warns, -1 is an error, and 0 to 5 pass without a word.
  registry.Add<Gauge>("Gauge").Field("level", &Gauge::level).Validate([](const Gauge& g, std::vector<FieldProblem>& out) {
    if (g.level > 5) out.push_back({"level", "is above 5", true});
    if (g.level < 0) out.push_back({"level", "must not be negative"});
  });
  TempAssets assets;
  assets.Write("scenes/High.json",
               "{ \"objects\": [\n  { \"name\": \"g\", \"components\": [{ \"type\": \"Gauge\", \"fields\": { "
               "\"level\": 9 } }] }\n] }");
  assets.Write("resources/Low.json",
               R"({ "object": { "name": "Low", "components": [{ "type": "Gauge", "fields": { "level": -1 } }] } })");
  std::vector<std::string> warnings;
  // With a list to put them in, warnings go there and the returned problems hold errors only.
  EXPECT_EQ(CheckAssets(assets.root(), registry, &warnings),
            std::vector<std::string>{assets.Expand("{root}/resources/Low.json:1: /object/components/0/fields/level: "
                                                   "must not be negative")});
  EXPECT_EQ(warnings, std::vector<std::string>{assets.Expand(
                          "{root}/scenes/High.json:2: /objects/0/components/0/fields/level: warning: is above 5")});

  // The folder still holds the faulty Low.json. High does not use it, so its error must not stop
  // this load.
  AssetLibrary library(assets.root(), registry);
  World world;
  world.scenes().SetSceneSource(&library);
  ASSERT_TRUE(world.scenes().LoadSceneNow("High")) << "a warning does not stop the load";
  ASSERT_NE(world.FindPath("g"), nullptr);
  // The value arrives as written: a warning neither clamps nor resets the field.
  EXPECT_EQ(world.FindPath("g")->GetComponent<Gauge>()->level, 9);
}

}  // namespace
}  // namespace rl::test
