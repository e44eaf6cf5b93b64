/*
 * Tests how LevelManager turns the saved level number into a level ready to play, and what the
 * registered validation says about references it could not use. A set-up test loads the fixture
 * scene, may alter it, and then runs frames; the set-up happens in those frames and not in the
 * load, which leaves room for the alteration. Results are read from the active groups and start
 * points, the player's transform and the logged errors. The validation tests call the registered
 * check directly and run no frames.
 */
#include <gtest/gtest.h>

#include <optional>

#include "FlowFixture.h"

namespace rl {
namespace {

class LevelSetUp : public test::FlowTest {
 protected:
  // Returns level numbers, not indices: an active entry 2 is listed as 3. Active means active in
  // the hierarchy, so a group under an inactive parent would not count.
  std::vector<int> ActiveGroups() const {
    std::vector<int> out;
    for (size_t i = 0; i < scene.groups.size(); ++i)
      if (Active(scene.groups[i])) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  std::vector<int> ActiveStarts() const {
    std::vector<int> out;
    for (size_t i = 0; i < scene.starts.size(); ++i)
      if (Active(scene.starts[i])) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  // Where a start point of the fixture scene stands.
  static Vec3 StartPosition(int level) { return {10.0f * static_cast<float>(level), 0.0f, 5.0f}; }
};

// A key that was never written and a stored 0 are separate cases, though both must set up no
// level.
struct ChoiceCase {
  std::optional<int32_t> chosen;  // "LevelDescription"; empty: never written
  int level;                      // the level set up, 0 for none
};

class Choices : public LevelSetUp, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choices, OnlyTheChosenLevelsGroupAndStartPointBecomeActive) {
  const ChoiceCase& c = GetParam();
  // The 0 only fills the argument for an empty choice; nothing is written then, because the second
  // argument is false.
  LoadGame(c.chosen.value_or(0), c.chosen.has_value());
  // No start point stands here (theirs have y 0 and z 5), so the player staying put can be told
  // from a move to any of them.
  scene.player->transform().SetPosition({1.0f, 2.0f, 3.0f});
  // Time is stopped before the first frame, which must set the scale back to 1 even when no level
  // is chosen.
  world.SetTimeScale(0.0f);
  Frames(1);
  EXPECT_EQ(world.time().timeScale, 1.0f);
  const std::vector<int> expected = c.level ? std::vector<int>{c.level} : std::vector<int>{};
  EXPECT_EQ(ActiveGroups(), expected);
  EXPECT_EQ(ActiveStarts(), expected);
  const Vec3 at = scene.player->transform().position();
  const Vec3 want = c.level ? StartPosition(c.level) : Vec3{1.0f, 2.0f, 3.0f};
  EXPECT_FLOAT_EQ(at.x, want.x);
  EXPECT_FLOAT_EQ(at.y, want.y);
  EXPECT_FLOAT_EQ(at.z, want.z);
  EXPECT_TRUE(ErrorLines().empty());
}

// 1 and 10 are the ends of the valid range; 0, 11 and -1 lie outside it and must leave the scene
// untouched without logging an error.
INSTANTIATE_TEST_SUITE_P(LevelDescription, Choices,
                         ::testing::Values(ChoiceCase{std::nullopt, 0}, ChoiceCase{0, 0}, ChoiceCase{1, 1},
                                           ChoiceCase{3, 3}, ChoiceCase{10, 10}, ChoiceCase{11, 0}, ChoiceCase{-1, 0}));

TEST_F(LevelSetUp, OnLevelsOneToNineThePlayerKeepsTheStartPointsLocalRotation) {
  LoadGame(3);
  // The player hangs under a turned parent: local rotations are copied, not world ones.
  GameObject* rig = world.CreateObject("Rig");
  // The parent's 90 degrees make local and world rotation differ: with level 3's local 30 degrees
  // the player faces 120 in the world and the start point 30. Quaternions 90 degrees apart have a
  // dot product of about 0.71, well under the 0.99 limit below.
  rig->transform().SetLocalRotation(EulerDegrees({0.0f, 90.0f, 0.0f}));
  scene.player->transform().SetParent(&rig->transform(), false);
  Frames(1);
  const Quat startLocal = scene.starts[2]->transform().localRotation();
  EXPECT_NEAR(glm::dot(scene.player->transform().localRotation(), startLocal), 1.0f, 1e-5f);
  EXPECT_LT(std::abs(glm::dot(scene.player->transform().rotation(), scene.starts[2]->transform().rotation())), 0.99f);
  // A turn given between frames is replaced at the next one, paused or not.
  scene.player->transform().Rotate({0.0f, 45.0f, 0.0f});
  scene.panel->Pause();
  Frames(1);
  EXPECT_NEAR(glm::dot(scene.player->transform().localRotation(), startLocal), 1.0f, 1e-5f);
}

TEST_F(LevelSetUp, OnLevelTenThePlayerKeepsWhateverRotationItIsGiven) {
  LoadGame(10);
  // The set-up takes place in this frame, so the turn given next comes after it and could only be
  // undone by a later frame.
  Frames(1);
  // Start10 is turned 100 degrees, so a copy of its rotation would miss this one by 67 degrees and
  // show up in the check.
  const Quat turned = EulerDegrees({0.0f, 33.0f, 0.0f});
  scene.player->transform().SetLocalRotation(turned);
  Frames(3);
  // The absolute value accepts both signs, since q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(scene.player->transform().localRotation(), turned)), 1.0f, 1e-5f);
}

// Group and start point must both be found before either is activated: the last two cases have a
// sound group, yet it stays inactive. Cutting the list to 3 leaves entries 0 to 2, while level 4
// needs entry 3.
TEST_F(LevelSetUp, AMissingGroupOrStartPointIsReportedAndNothingIsActivated) {
  const struct {
    const char* name;
    std::function<void(LevelManager&)> breakIt;
    const char* error;
  } cases[] = {
      {"empty list", [](LevelManager& m) { m.level4.clear(); },
       "LevelManager on \"Levels\": level 4 has no group in level4; the level is not set up"},
      {"destroyed group", [](LevelManager& m) { m.level4.front() = nullptr; },
       "LevelManager on \"Levels\": level 4 has no group in level4; the level is not set up"},
      {"short start list", [](LevelManager& m) { m.playerPosition.resize(3); },
       "LevelManager on \"Levels\": level 4 has no start point at playerPosition entry 3; the level is not set up"},
      {"no start lists", [](LevelManager& m) { m.playerPosition.clear(); },
       "LevelManager on \"Levels\": level 4 has no start point at playerPosition entry 3; the level is not set up"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log lives as long as the test, so the previous case's error has to be dropped. The load
    // below builds a fresh scene, which undoes that case's damage.
    log.lines.clear();
    LoadGame(4);
    c.breakIt(*scene.levels);
    // Two frames with exactly one expected error show that the problem is reported once and not
    // again on each frame.
    Frames(2);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{c.error});
    EXPECT_TRUE(ActiveGroups().empty());
    EXPECT_TRUE(ActiveStarts().empty());
  }
}

// Unlike a missing group or start point, a missing player does not stop the set-up; it is logged
// once over the two frames.
TEST_F(LevelSetUp, WithoutThePlayerTheLevelIsStillActivated) {
  LoadGame(2);
  scene.levels->player = nullptr;
  Frames(2);
  EXPECT_EQ(ActiveGroups(), std::vector<int>{2});
  EXPECT_EQ(ErrorLines(),
            std::vector<std::string>{"LevelManager on \"Levels\": player is not set; it stays where the scene put it"});
}

// Looks only at the registered field descriptions, so no scene is loaded.
TEST_F(LevelSetUp, EveryLevelListNeedsAGroup) {
  const TypeInfo* type = test::FlowTestTypes().Find("LevelManager");
  ASSERT_NE(type, nullptr);
  for (int level = 1; level <= 10; ++level) {
    const FieldInfo* list = type->Field("level" + std::to_string(level));
    ASSERT_NE(list, nullptr) << level;
    EXPECT_EQ(list->minEntries, 1u) << level;
  }
  EXPECT_EQ(type->Field("playerPosition")->minEntries, 0u) << "its exact count is checked by the validation";
}

// The problems the registered validation finds in a LevelManager, as "field: message".
std::vector<std::string> Problems(const LevelManager& m) {
  std::vector<FieldProblem> problems;
  // The check appends its findings to the list, and their order is kept, so the tests below depend
  // on the order in which fields are checked.
  test::FlowTestTypes().Of(m)->validate(m, problems);
  std::vector<std::string> out;
  for (const FieldProblem& p : problems) out.push_back(p.field + ": " + p.message);
  return out;
}

TEST_F(LevelSetUp, ValidationNamesEveryListTheSetUpCouldNotUse) {
  LoadGame(1);
  LevelManager& m = *scene.levels;
  EXPECT_TRUE(Problems(m).empty()) << "the fixture scene is sound";
  // Level 7 already has its group as entry 0, so the unset one is reported as entry 1.
  m.level7.push_back(nullptr);
  m.level9.front()->SetActive(true);
  // Nine entries remain, so entry 4, cleared next, still exists; the wrong count and the unset
  // entry are each reported.
  m.playerPosition.pop_back();
  m.playerPosition[4] = nullptr;
  m.player = nullptr;
  EXPECT_EQ(Problems(m), (std::vector<std::string>{
                             "level7: entry 1 is not set",
                             "level9: the group \"Level9\" must be saved inactive",
                             "playerPosition: needs 10 entries, has 9",
                             "playerPosition: entry 4 is not set",
                             "player: is not set",
                         }));
}

TEST_F(LevelSetUp, ValidationOfTheMissionStateAndPanelNamesTheirUnsetReferences) {
  LoadGame(1);
  // Both checks add to this one list, so the mission state's problem comes before the panel's two.
  std::vector<FieldProblem> problems;
  scene.gameMaster->functionScript = nullptr;
  test::FlowTestTypes().Of(*scene.gameMaster)->validate(*scene.gameMaster, problems);
  scene.panel->next = nullptr;
  // The camera object is set but carries no Text, which gives a different message from an unset
  // reference.
  scene.panel->TimeLabel = scene.camera;
  test::FlowTestTypes().Of(*scene.panel)->validate(*scene.panel, problems);
  std::vector<std::string> lines;
  for (const FieldProblem& p : problems) lines.push_back(p.field + ": " + p.message);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"functionScript: is not set: no outcome could be declared", "next: is not set",
                                      "TimeLabel: object \"ActionCamera\" has no Text label"}));
}

}  // namespace
}  // namespace rl
