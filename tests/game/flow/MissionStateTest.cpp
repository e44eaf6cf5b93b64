/*
 * Plays a level frame by frame and checks when the mission state declares it won or lost. In each
 * frame the state counts the active, tagged enemies and looks at the health; no enemies or no
 * health starts a wait of one second, and the end of the wait sets a flag on the panel. The first
 * wait started decides the outcome and keeps the other from starting; when both conditions arise
 * in one frame, the health decides. The waits run on game time, so they stand still while the
 * clock is frozen.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"

namespace rl {
namespace {

class MissionState : public test::FlowTest {
 protected:
  bool Lost() const { return scene.panel->isGameOver; }
  bool Won() const { return scene.panel->isLevelCompleted; }
};

TEST_F(MissionState, StartsTheLevelWithFullHealthAndTheChosenGroupsEnemies) {
  LoadGame(3);
  scene.gameMaster->totalHealthBarLength = 40;  // as a scene might save it
  // Health and clock are set to wrong values before the first frame, so the start has something to
  // correct.
  world.SetTimeScale(0.0f);
  Frames(1);
  EXPECT_EQ(scene.gameMaster->totalHealthBarLength, 100);
  EXPECT_EQ(scene.gameMaster->totalEnemiesInt, test::kEnemiesPerLevel);
  EXPECT_EQ(scene.gameMaster->totalEnemies.size(), static_cast<size_t>(test::kEnemiesPerLevel));
  EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(MissionState, TheLevelCompletesOneSecondAfterTheLastEnemyLeaves) {
  LoadGame(3);
  Frames(5);
  RemoveEnemies();
  // The frame that starts the wait does not count towards it, so the flag is set in frame
  // kFramesPerSecond + 1 after the removal.
  Frames(test::kFramesPerSecond);  // the first of these sees the empty count and starts the wait
  EXPECT_EQ(scene.gameMaster->totalEnemiesInt, 0);
  EXPECT_FALSE(Won());
  Frames(1);
  EXPECT_TRUE(Won());
  EXPECT_FALSE(Lost());
}

TEST_F(MissionState, HealthBelowZeroIsRaisedToZeroAndTheGameIsOverOneSecondLater) {
  LoadGame(3);
  Frames(2);
  scene.gameMaster->totalHealthBarLength = -2;
  Frames(1);
  EXPECT_EQ(scene.gameMaster->totalHealthBarLength, 0);
  EXPECT_TRUE(scene.gameMaster->gameOverWaitStarted());
  // The wait began in the frame above, so this stops one frame short of its end.
  Frames(test::kFramesPerSecond - 1);
  EXPECT_FALSE(Lost());
  Frames(1);
  EXPECT_TRUE(Lost());
  EXPECT_FALSE(Won());
}

// What one frame decides from the count and the health, with no wait started before.
struct DecisionCase {
  const char* name;
  bool removeEnemies;
  int32_t health;
  bool gameOverWait;
  bool levelCompleteWait;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class Decisions : public MissionState, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(Decisions, StartTheWaitTheCountAndHealthCallFor) {
  const DecisionCase& c = GetParam();
  LoadGame(5);
  // The start has to be over first, because it sets the health to 100 and would overwrite the
  // value of the case.
  Frames(1);
  if (c.removeEnemies) RemoveEnemies();
  scene.gameMaster->totalHealthBarLength = c.health;
  Frames(1);
  EXPECT_EQ(scene.gameMaster->gameOverWaitStarted(), c.gameOverWait);
  EXPECT_EQ(scene.gameMaster->levelCompleteWaitStarted(), c.levelCompleteWait);
  Frames(test::kFramesPerSecond);
  EXPECT_EQ(Lost(), c.gameOverWait);
  EXPECT_EQ(Won(), c.levelCompleteWait);
}

INSTANTIATE_TEST_SUITE_P(CountAndHealth, Decisions,
                         ::testing::Values(DecisionCase{"EnemiesAndHealthLeft", false, 50, false, false},
                                           DecisionCase{"EnemiesAndNoHealth", false, 0, true, false},
                                           DecisionCase{"EnemiesAndHealthBelowZero", false, -7, true, false},
                                           DecisionCase{"NoEnemiesAndOneHealth", true, 1, false, true},
                                           // The last enemy left in the frame the health ran out: the level is lost
                                           // rather than left on the playing screen for ever.
                                           DecisionCase{"BothRunOutInOneFrame", true, 0, true, false},
                                           DecisionCase{"BothRunOutHealthBelowZero", true, -3, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionState, AStartedLevelCompleteWaitWinsEvenIfTheHealthThenRunsOut) {
  LoadGame(2);
  Frames(1);
  RemoveEnemies();
  Frames(3);
  scene.gameMaster->totalHealthBarLength = -4;
  Frames(test::kFramesPerSecond);
  EXPECT_TRUE(Won());
  EXPECT_FALSE(Lost());
  EXPECT_FALSE(scene.gameMaster->gameOverWaitStarted());
}

TEST_F(MissionState, AStartedGameOverWaitLosesEvenIfTheLastEnemyThenFalls) {
  LoadGame(2);
  Frames(1);
  scene.gameMaster->totalHealthBarLength = 0;
  Frames(3);
  RemoveEnemies();
  Frames(test::kFramesPerSecond);
  EXPECT_TRUE(Lost());
  EXPECT_FALSE(Won());
  EXPECT_FALSE(scene.gameMaster->levelCompleteWaitStarted());
}

TEST_F(MissionState, EachWaitStartsOncePerLoad) {
  LoadGame(2);
  Frames(1);
  RemoveEnemies();
  Frames(test::kFramesPerSecond + 1);
  ASSERT_TRUE(Won());
  // A flag cleared from outside is not set again: there is no second wait.
  scene.panel->isLevelCompleted = false;
  // The complete screen froze the clock, and a wait on game time could not pass while it stands
  // still. Without this line the test would succeed for the wrong reason.
  world.SetTimeScale(1.0f);
  Frames(3 * test::kFramesPerSecond);
  EXPECT_FALSE(Won());
}

TEST_F(MissionState, APauseDuringTheWaitDelaysTheOutcomeByThePausedTime) {
  LoadGame(4);
  Frames(1);
  RemoveEnemies();
  // One frame starts the wait and five advance it. The thirty paused frames add nothing, so five
  // more are needed after Resume.
  Frames(6);  // the wait started in the first of these and has half a second to go
  scene.panel->Pause();
  Frames(30);
  EXPECT_FALSE(Won()) << "the wait does not advance while the game is frozen";
  scene.panel->Resume();
  Frames(test::kFramesPerSecond / 2 - 1);
  EXPECT_FALSE(Won());
  Frames(1);
  EXPECT_TRUE(Won());
}

TEST_F(MissionState, AnActiveEnemyKeepsTheLevelRunningAndAnInactiveOneDoesNot) {
  LoadGame(6);
  Frames(1);
  // Group 5 belongs to level 6. Switching one enemy off lowers the count by one, and removing the
  // tag of the next empties it, so an enemy counts while it is both active and tagged.
  scene.groups[5]->transform().GetChild(0)->gameObject().SetActive(false);
  Frames(3 * test::kFramesPerSecond);
  EXPECT_EQ(scene.gameMaster->totalEnemiesInt, test::kEnemiesPerLevel - 1);
  EXPECT_FALSE(Won());
  scene.groups[5]->transform().GetChild(1)->gameObject().SetTag("Untagged");
  Frames(test::kFramesPerSecond + 1);
  EXPECT_TRUE(Won());
}

TEST_F(MissionState, NoChosenLevelFindsNoEnemyAndCompletesOneSecondAfterTheStart) {
  // Without a stored level the count is empty from the first frame, which therefore starts the
  // wait.
  LoadGame(0, /*writeKey=*/false);
  Frames(test::kFramesPerSecond);
  EXPECT_FALSE(Won());
  Frames(1);
  EXPECT_TRUE(Won());
}

TEST_F(MissionState, WithoutThePanelNoOutcomeIsDeclaredAndTheStartSaysWhy) {
  LoadGame(1);
  scene.gameMaster->functionScript = nullptr;
  RemoveEnemies();
  Frames(3 * test::kFramesPerSecond);
  EXPECT_FALSE(Won());
  // Exactly one line in three seconds of play: the missing reference is reported at the start and
  // not again in each frame.
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{
                              "GameMaster on \"GameMaster\": functionScript is not set; the level can never end"});
}

}  // namespace
}  // namespace rl
