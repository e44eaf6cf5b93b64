// Broken files: each case is a few small files, the file to check, and every line the check
// (and a load of it) must report, with line and pointer.
#include <gtest/gtest.h>

#include "DataFixtures.h"
#include "TestTypes.h"
#include "platform/data/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace rl::test {
namespace {

// Puts each set of broken files through two routes, CheckFile and a real load into a World, and
// expects the same problems from both. Cases() holds the table; BrokenFileTest writes one case's
// files to a fresh temporary folder and fills that folder into the expected lines. Whole lists are
// compared, so a missing, extra or misplaced line fails. A new row in the table is run both ways
// without further code.
struct BrokenCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  // A file that is named but not listed here is truly absent: MissingTemplate relies on nothing
  // having written "Ghost".
  std::vector<std::pair<std::string, std::string>> files;  // path below the assets root, text
  // Its folder picks the kind of load: below scenes it is loaded as a scene, otherwise it is
  // instantiated as a template. The file name without extension is the name asked for.
  std::string check;                                       // the file checked and loaded
  // Order counts. In these cases the checked file's problems come first, by line, then those of
  // the templates it uses. A broken template is listed once however often it is used:
  // BrokenTemplateInUse has one line for each of the two instances, then a single line for
  // Crate.json.
  std::vector<std::string> expected;                       // "{root}" stands for the assets root
};

// GoogleTest finds this by the argument's type and uses it to print the parameter, so a failure
// shows the case's name instead of its raw contents.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<BrokenCase>& Cases() {
  static const std::vector<BrokenCase> cases = {
      {"MalformedJson",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A" }
    { "name": "B" }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:4: /objects/1: syntax error while parsing array - unexpected '{'; expected ']'"}},

      {"NotAnObject",
       {{"scenes/S.json", "[1, 2]"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:1: /: expected an object, got a list"}},

      {"UnknownKey",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A",
      "postion": [1, 2, 3] }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:4: /objects/0/postion: unknown key \"postion\""}},

      {"UnknownComponentType",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A", "components": [
      { "type": "Nope", "fields": { "x": 1 } }
    ] }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:4: /objects/0/components/0/type: unknown component type \"Nope\""}},

      {"UnknownField",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A", "components": [
      { "type": "Probe", "fields": {
        "cuont": 1 } }
    ] }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:5: /objects/0/components/0/fields/cuont: Probe has no field \"cuont\""}},

      {"WrongTypes",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A", "position": [1, 2],
      "components": [
      { "type": "Probe", "fields": {
        "count": "three",
        "offset": [1, 2],
        "mode": "Sideways",
        "names": ["a", 2] } },
      { "type": "Probe", "fields": { "mode": 2 } }
    ] }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:3: /objects/0/position: expected [x, y, z], got a list of 2",
        "{root}/scenes/S.json:6: /objects/0/components/0/fields/count: expected an integer, got a string",
        "{root}/scenes/S.json:7: /objects/0/components/0/fields/offset: expected [x, y, z], got a list of 2",
        // One message on two lines, not two with a comma missing:
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "{root}/scenes/S.json:8: /objects/0/components/0/fields/mode: expected one of \"Slow\", \"Fast\", got "
        "\"Sideways\"",
        "{root}/scenes/S.json:9: /objects/0/components/0/fields/names: entry 1: expected a string, got an integer",
        "{root}/scenes/S.json:10: /objects/0/components/1/fields/mode: expected one of \"Slow\", \"Fast\", got 2"}},

      {"UnresolvedReferences",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A", "components": [
      { "type": "Probe", "fields": {
        "target": "Nobody",
        "targets": ["A", "A/Deeper"] } }
    ] }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:5: /objects/0/components/0/fields/target: no object at path \"Nobody\"",
        "{root}/scenes/S.json:6: /objects/0/components/0/fields/targets: entry 1: no object at path \"A/Deeper\""}},

      {"ComponentReferenceToAnObjectWithoutIt",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A", "components": [
      { "type": "Probe", "fields": {
        "partner": "Plain" } }
    ] },
    { "name": "Plain" }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:5: /objects/0/components/0/fields/partner: object \"Plain\" has no Probe"}},

      {"MissingTemplate",
       {{"scenes/S.json", R"({
  "objects": [
    { "template": "Ghost", "name": "G" }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:3: /objects/0/template: template \"Ghost\" not found in {root}/resources"}},

      {"FollowOnProblemsAreNotRepeated",
       {{"scenes/S.json", R"({
  "objects": [
    { "template": "Ghost", "name": "G" },
    { "name": "A", "components": [
      { "type": "Nope" },
      { "type": "Probe", "fields": { "partner": "G", "target": "G/Inside", "targets": ["A"] } } ] },
    { "name": "B", "components": [
      { "type": "Probe", "fields": { "partner": "A" } } ] }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:3: /objects/0/template: template \"Ghost\" not found in {root}/resources",
        "{root}/scenes/S.json:5: /objects/1/components/0/type: unknown component type \"Nope\""}},

      {"TemplateCycle",
       {{"resources/A.json", R"({ "template": "A", "object": { "name": "A",
  "children": [ { "template": "B", "name": "b" } ] } })"},
        {"resources/B.json", R"({ "template": "B", "object": { "name": "B",
  "children": [ { "template": "A", "name": "a" } ] } })"},
        {"scenes/S.json", R"({
  "objects": [ { "template": "A", "name": "a1" } ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:2: /objects/0/template: template \"A\" has 1 problem ({root}/resources/A.json)",
        "{root}/resources/A.json:2: /object/children/0/template: template cycle: \"A\" -> \"B\" -> \"A\"",
        "{root}/resources/B.json:2: /object/children/0/template: template cycle: \"B\" -> \"A\" -> \"B\""}},

      {"TemplateIncludingItself",
       {{"resources/Loop.json", R"({ "object": { "name": "L",
  "children": [ { "template": "Loop", "name": "again" } ] } })"}},
       "resources/Loop.json",
       {"{root}/resources/Loop.json:2: /object/children/0/template: template cycle: \"Loop\" -> \"Loop\""}},

      {"BrokenTemplateInUse",
       {{"resources/Crate.json", R"({ "template": "Crate",
  "object": { "name": "Crate", "colour": "red" } })"},
        {"scenes/S.json", R"({
  "objects": [
    { "template": "Crate", "name": "c1" },
    { "template": "Crate", "name": "c2" }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:3: /objects/0/template: template \"Crate\" has 1 problem ({root}/resources/Crate.json)",
        "{root}/scenes/S.json:4: /objects/1/template: template \"Crate\" has 1 problem ({root}/resources/Crate.json)",
        "{root}/resources/Crate.json:2: /object/colour: unknown key \"colour\""}},

      {"SeveralProblemsInOneFile",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A", "colour": "red", "components": [
      { "type": "Probe", "fields": { "count": 1.5, "target": "B/C" } },
      { "type": "Nope" }
    ] },
    { "name": "B", "layer": 40 },
    { "position": [0, 0, 0] }
  ],
  "lights": []
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:3: /objects/0/colour: unknown key \"colour\"",
        "{root}/scenes/S.json:4: /objects/0/components/0/fields/count: expected an integer, got a number",
        "{root}/scenes/S.json:4: /objects/0/components/0/fields/target: no object at path \"B/C\"",
        "{root}/scenes/S.json:5: /objects/0/components/1/type: unknown component type \"Nope\"",
        "{root}/scenes/S.json:7: /objects/1/layer: 40 is out of range (0 to 31)",
        "{root}/scenes/S.json:8: /objects/2: missing \"name\"",
        "{root}/scenes/S.json:10: /lights: unknown key \"lights\""}},

      {"TypesOwnChecks",
       {{"scenes/S.json", R"({
  "objects": [
    { "name": "A", "components": [
      { "type": "Needy", "fields": {
        "points": [],
        "limit": -1 } }
    ] },
    { "name": "B", "components": [ { "type": "Needy" } ] },
    { "name": "C", "components": [ { "type": "Needy", "fields": { "points": ["C"], "limit": "x" } } ] }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:5: /objects/0/components/0/fields/points: needs at least 1 entry, has 0",
        "{root}/scenes/S.json:6: /objects/0/components/0/fields/limit: must not be negative",
        "{root}/scenes/S.json:8: /objects/1/components/0: points: needs at least 1 entry, has 0",
        "{root}/scenes/S.json:9: /objects/2/components/0/fields/limit: expected an integer, got a string"}},

      {"ChecksOfTemplateFieldsAreReportedAtTheInstance",
       {{"resources/Post.json", R"({ "template": "Post", "object": { "name": "Post",
  "children": [ { "name": "Spot" },
                { "name": "Guard", "components": [ { "type": "Needy", "fields": { "points": ["Spot"] } } ] } ] } })"},
        {"scenes/S.json", R"({
  "objects": [
    { "template": "Post", "name": "Post 1",
      "overrides": { "Spot": { "name": "Moved" } } },
    { "template": "Post", "name": "Post 2",
      "components": [ { "type": "Needy" } ],
      "overrides": { "Guard": { "components": [ { "type": "Needy", "fields": { "limit": -3 } } ] } } }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:3: /objects/0: Guard: Needy.points: entry 0: no object at path \"Spot\"",
        "{root}/scenes/S.json:6: /objects/1/components/0: points: needs at least 1 entry, has 0",
        "{root}/scenes/S.json:7: /objects/1/overrides/Guard/components/0/fields/limit: must not be negative"}},

      {"InstanceMistakes",
       {{"resources/Gun.json",
         R"({ "template": "Gun", "object": { "name": "Gun", "children": [ { "name": "Muzzle" } ] } })"},
        {"scenes/S.json", R"({
  "objects": [
    { "template": "Gun", "name": "g",
      "overrides": {
        "Nope": { "active": false },
        "Muzzle": { "template": "Gun", "overrides": {} } } },
    { "name": "Plain", "overrides": {},
      "children": [ { "name": "C", "persistent": true } ] }
  ]
})"}},
       "scenes/S.json",
       {"{root}/scenes/S.json:5: /objects/0/overrides/Nope: no object at path \"Nope\" in template \"Gun\"",
        "{root}/scenes/S.json:6: /objects/0/overrides/Muzzle/template: \"template\" is not allowed in an override",
        "{root}/scenes/S.json:6: /objects/0/overrides/Muzzle/overrides: \"overrides\" is not allowed in an override",
        "{root}/scenes/S.json:7: /objects/1/overrides: \"overrides\" needs a \"template\" to apply to",
        "{root}/scenes/S.json:8: /objects/1/children/0/persistent: only a root object can be persistent"}},

      {"NamesAndRepeatedKeys",
       {{"scenes/Named.json", R"({ "scene": "Other",
  "objects": [ { "name": "A",
                 "name": "B" } ] })"}},
       "scenes/Named.json",
       {"{root}/scenes/Named.json:1: /scene: scene name \"Other\" does not match the file name \"Named\"",
        "{root}/scenes/Named.json:3: /objects/0/name: duplicate key \"name\""}},

      {"TemplateFileShape",
       {{"resources/T.json", R"({ "template": "U",
  "objects": [] })"}},
       "resources/T.json",
       {"{root}/resources/T.json:1: /: missing \"object\"",
        "{root}/resources/T.json:1: /template: template name \"U\" does not match the file name \"T\"",
        "{root}/resources/T.json:2: /objects: unknown key \"objects\""}},
  };
  // One case is easy to misread: in ChecksOfTemplateFieldsAreReportedAtTheInstance the template is
  // sound by itself. Renaming Spot to Moved in the first instance breaks Guard's path, so the
  // problem is placed at that instance and the text names Guard. The limit of -3 is written in the
  // second instance's override, so it is reported right there.
  return cases;
}

class BrokenFileTest : public testing::TestWithParam<BrokenCase> {
 protected:
  void SetUp() override {
    // Paths are relative to the temporary root, so a case decides by "scenes/" or "resources/"
    // what each file is.
    for (const auto& [path, text] : GetParam().files) assets_.Write(path, text);
  }
  // The root differs for each TempAssets, so "{root}" can be replaced only once the fixture
  // exists, not in the static table.
  std::vector<std::string> Expected() const {
    std::vector<std::string> out;
    for (const std::string& line : GetParam().expected) out.push_back(assets_.Expand(line));
    return out;
  }
  TempAssets assets_;
};

TEST_P(BrokenFileTest, CheckListsEveryProblem) {
  // The root is passed beside the file because templates are looked up in its resources folder.
  EXPECT_EQ(CheckFile(assets_.root() / GetParam().check, assets_.root(), DataTestTypes()), Expected());
}

TEST_P(BrokenFileTest, LoadLogsTheSameProblemsAndCreatesNothing) {
  std::filesystem::path file = assets_.root() / GetParam().check;
  // Taken from the file, not from its content: Named.json is loaded as "Named" although its
  // "scene" key says "Other", and that mismatch is one of the problems expected.
  const std::string name = file.stem().string();
  AssetLibrary library(assets_.root(), DataTestTypes());
  World world;
  world.scenes().SetSceneSource(&library);
  // The sink is in place before the load, so nothing the load logs is missed.
  CaptureLogSink log;
  ScopedLogSink scoped(&log);
  // A copy that may change, since the template branch below replaces it with a single line.
  std::vector<std::string> expected = Expected();
  if (file.parent_path().filename() == "scenes") {
    // A scene load logs every problem as a line of its own, so the expected list stays as it is.
    EXPECT_FALSE(world.scenes().LoadSceneNow(name));
  } else {
    // A template made at run time says one line: its first problem.
    EXPECT_EQ(world.Instantiate(name, {0, 0, 0}, IdentityQuat()), nullptr);
    // Every case has to expect at least one line: with an empty list this unsigned subtraction
    // would wrap round.
    size_t more = expected.size() - 1;
    // TemplateFileShape has three problems, so its line ends in "(and 2 more)";
    // TemplateIncludingItself has one and gets no ending. The new text is complete before the
    // assignment replaces the list, so front() still reads the first problem.
    expected = {"template \"" + name + "\" cannot be used: " + expected.front() +
                (more ? " (and " + std::to_string(more) + " more)" : "")};
  }
  // Holds also for cases with sound objects beside the broken ones, such as "Plain" in
  // ComponentReferenceToAnObjectWithoutIt: one problem stops the whole file.
  EXPECT_EQ(world.objectCount(), 0u);
  // Only errors are compared, so lines of other levels may appear in the log without failing the
  // test.
  std::vector<std::string> errors;
  for (const auto& line : log.lines)
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  EXPECT_EQ(errors, expected);
}

// The last argument names each test after its case. Without it GoogleTest would number them, and a
// new row in the middle would rename all that follow.
INSTANTIATE_TEST_SUITE_P(Data, BrokenFileTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rl::test
