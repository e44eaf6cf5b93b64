/*
 * Drives the panel of the running level through its flags, its buttons and the mission state, and
 * checks the screen shown, the clock, the volume and the ordered list of outgoing calls. In each
 * frame the panel picks one screen from its three flags; any screen but the playing one freezes
 * the clock and mutes the sound. Button handlers act at once on flags, clock and calls, while the
 * panels follow in the next frame, as does a requested scene. The end-of-level step runs once per
 * load, and abAds goes from 1 to 2 with it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "FlowFixture.h"
#include "platform/ui/Button.h"

namespace rl {
namespace {

using Calls = std::vector<std::string>;

const Calls kPanelStartCalls{"HideBanner02", "HideAdmobBannerRectangle", "ShowAdsForTimeCheck"};
// The same four calls are expected after a won level, a lost level and a press of the pause
// button, so a change here affects all of them.
const Calls kEndOfLevelAdStep{"HideBanner", "HideAdmobBannerRectangle", "ShowSequence(2)", "ShowAdsForTimeCheck"};

class Panel : public test::FlowTest {
 protected:
  // Loads the level, lets the panel start, and forgets the start-up calls.
  void Play(int32_t level) {
    LoadGame(level);
    Frames(1);
    // The panel makes its start calls in the first frame, so they are dropped after it; clearing
    // earlier would leave them in the list.
    calls.calls.clear();
  }
  void Press(const char* path) {
    GameObject* o = world.FindPath(path);
    ASSERT_NE(o, nullptr) << path;
    // Goes through the button and not the handler, so the button's wiring in the scene is tested
    // as well and a hidden button ignores the press.
    o->GetComponent<Button>()->Click();
  }
  void Win() {
    RemoveEnemies();
    // One frame sees the empty count and starts the wait, kFramesPerSecond more bring it to its
    // end, and the last one lets the panel show the result whichever of the two components is
    // updated first.
    Frames(test::kFramesPerSecond + 2);
  }
  void Lose() {
    // Must come after the first frame, since the start of the mission state sets the health back
    // to 100.
    scene.gameMaster->totalHealthBarLength = 0;
    Frames(test::kFramesPerSecond + 2);
  }
};

// What the panel shows for each combination of its three flags.
struct DisplayCase {
  bool gameOver, levelCompleted, paused;
  const char* shown;  // "fail", "complete", "pause" or "game"
};

class DisplayStates : public Panel, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayStates, TheFlagsChooseOneStateByPrecedence) {
  const DisplayCase& c = GetParam();
  Play(2);
  // The volume starts at 1, so a 0 afterwards comes from the chosen screen, while the playing
  // state has to leave it alone.
  platform.volume().SetVolume(1.0f);
  scene.panel->isGameOver = c.gameOver;
  scene.panel->isLevelCompleted = c.levelCompleted;
  scene.panel->isPause = c.paused;
  Frames(1);
  const std::string shown = c.shown;
  EXPECT_EQ(Active(scene.failPanel), shown == "fail");
  EXPECT_EQ(Active(scene.completePanel), shown == "complete");
  EXPECT_EQ(Active(scene.pausePanel), shown == "pause");
  EXPECT_EQ(Active(scene.gamePanel), shown == "game");
  EXPECT_EQ(Active(scene.camera), shown == "game");
  EXPECT_EQ(world.time().timeScale, shown == "game" ? 1.0f : 0.0f);
  EXPECT_EQ(platform.volume().volume(), shown == "game" ? 1.0f : 0.0f);
}

// All eight combinations are listed. Game over beats completion and completion beats pause; the
// playing screen is left for the case with no flag set.
INSTANTIATE_TEST_SUITE_P(
    Flags, DisplayStates,
    ::testing::Values(DisplayCase{false, false, false, "game"}, DisplayCase{false, false, true, "pause"},
                      DisplayCase{false, true, false, "complete"}, DisplayCase{false, true, true, "complete"},
                      DisplayCase{true, false, false, "fail"}, DisplayCase{true, false, true, "fail"},
                      DisplayCase{true, true, false, "fail"}, DisplayCase{true, true, true, "fail"}));

TEST_F(Panel, TheLabelShowsTheHealthAsADecimalNumber) {
  Play(2);
  scene.gameMaster->totalHealthBarLength = 57;
  Frames(1);
  EXPECT_EQ(scene.label->text, "57");
  // Without the clamp of the mission state the label shows the value as it stands.
  scene.gameMaster->SetEnabled(false);
  scene.gameMaster->totalHealthBarLength = -7;
  Frames(1);
  EXPECT_EQ(scene.label->text, "-7");
}

// One frame is enough, so the health is raised before the label is written; in the other order the
// label would show -3 for a frame.
TEST_F(Panel, HealthBelowZeroShowsAsZeroOnceTheMissionStateHasRaisedIt) {
  Play(2);
  scene.gameMaster->totalHealthBarLength = -3;
  Frames(1);
  EXPECT_EQ(scene.label->text, "0");
}

TEST_F(Panel, StartingSetsTheVolumeFromTheSoundKeyAndMakesTheStartCalls) {
  const struct {
    std::optional<int32_t> sound;
    // Only a stored 1 mutes: a missing key, 0 and 2 all give full volume.
    float volume;
  } cases[] = {{std::nullopt, 1.0f}, {0, 1.0f}, {1, 0.0f}, {2, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sound.value_or(-1));
    // Assigning a fresh store empties the same object that the world was lent, so no new
    // attachment is needed.
    prefs = MemoryPrefs();
    if (c.sound) prefs.SetInt("Sound", *c.sound);
    // Half volume matches neither expected result, so the start has to set the volume in each
    // case.
    platform.volume().SetVolume(0.5f);
    calls.calls.clear();
    LoadGame(1);
    Frames(1);
    EXPECT_EQ(platform.volume().volume(), c.volume);
    EXPECT_EQ(scene.panel->abAds, 1);
    EXPECT_EQ(calls.calls, kPanelStartCalls);
  }
}

TEST_F(Panel, CompletingALevelWritesItsKeyAndRunsTheEndOfLevelStepOnce) {
  prefs.SetInt("Score", 17);
  Play(4);
  EXPECT_TRUE(scene.next->activeSelf());
  Win();
  EXPECT_TRUE(Active(scene.completePanel));
  // The key of level 4 is the one that opens level 5 in the level list.
  EXPECT_EQ(prefs.GetInt("L4"), 1);
  EXPECT_EQ(scene.panel->abAds, 2);
  // The score is posted before the ad calls; comparing whole lists checks the order and also that
  // nothing was added.
  Calls expected{"postScore(17)"};
  expected.insert(expected.end(), kEndOfLevelAdStep.begin(), kEndOfLevelAdStep.end());
  EXPECT_EQ(calls.calls, expected);
  Frames(5 * test::kFramesPerSecond);
  EXPECT_EQ(calls.calls, expected) << "however long the complete screen stays";
  EXPECT_TRUE(Active(scene.next));
}

TEST_F(Panel, LevelTenHidesNextThroughoutAndWritesNoKeyButStillPostsTheScore) {
  Play(10);
  EXPECT_FALSE(scene.next->activeSelf()) << "hidden while playing, before its panel shows";
  Win();
  EXPECT_TRUE(Active(scene.completePanel));
  EXPECT_FALSE(Active(scene.next));
  // The store began empty, so the chosen level's key is the only one that may be found after the
  // win.
  for (const auto& [key, value] : prefs.All()) EXPECT_EQ(key, "LevelDescription") << "no level key for level 10";
  ASSERT_FALSE(calls.calls.empty());
  // No "Score" was stored, so the post carries 0.
  EXPECT_EQ(calls.calls.front(), "postScore(0)");
  Press("Canvas/CompletePanel/Next");
  // A scene requested by the press would have replaced this one within this frame.
  Frames(1);
  EXPECT_EQ(world.scenes().sceneName(), "MainGameScene") << "a hidden button cannot be pressed";
}

TEST_F(Panel, LosingShowsTheFailScreenAndRunsOnlyTheAdStepOnce) {
  prefs.SetInt("Score", 9);
  Play(3);
  Lose();
  EXPECT_TRUE(Active(scene.failPanel));
  EXPECT_FALSE(Active(scene.gamePanel));
  EXPECT_EQ(calls.calls, kEndOfLevelAdStep) << "a lost level posts nothing";
  EXPECT_EQ(prefs.GetInt("L3"), 0);
  // A late completion flag changes nothing: the game over has precedence and the step has run.
  scene.panel->isLevelCompleted = true;
  Frames(3);
  EXPECT_TRUE(Active(scene.failPanel));
  EXPECT_EQ(prefs.GetInt("L3"), 0);
  EXPECT_EQ(calls.calls, kEndOfLevelAdStep);
}

// The press itself sets the flag, stops the clock, switches the camera off and makes the calls.
// The pause screen and the muting come with the next frame.
TEST_F(Panel, ThePauseButtonFreezesAndMakesThePauseCallsEachTime) {
  Play(2);
  Press("Canvas/GamePanel/Pause");
  EXPECT_TRUE(scene.panel->isPause);
  EXPECT_EQ(world.time().timeScale, 0.0f);
  EXPECT_FALSE(Active(scene.camera));
  EXPECT_EQ(calls.calls, kEndOfLevelAdStep);
  Frames(1);
  EXPECT_TRUE(Active(scene.pausePanel));
  EXPECT_EQ(platform.volume().volume(), 0.0f);
  Press("Canvas/PausePanel/Resume");
  Frames(1);
  Press("Canvas/GamePanel/Pause");
  EXPECT_EQ(calls.calls.size(), 2 * kEndOfLevelAdStep.size()) << "pausing twice runs sequence 2 twice";
}

TEST_F(Panel, TheBackKeyPausesWithoutThePauseCalls) {
  Play(2);
  // Presses the back key at the start of the frame and lets it go at its end.
  struct BackKey : FrameHooks {
    // The key goes down and up within one frame, so the second RunFrame below sees a new press and
    // not a key still held.
    void SampleInput(World& w) override { w.input().PressKey(KeyCode::Escape); }
    void EndOfFrame(World& w) override { w.input().ReleaseKey(KeyCode::Escape); }
  } escape;
  world.RunFrame(test::kDt, &escape);
  EXPECT_TRUE(scene.panel->isPause);
  EXPECT_TRUE(Active(scene.pausePanel));
  EXPECT_FALSE(Active(scene.camera));
  EXPECT_EQ(world.time().timeScale, 0.0f);
  // Pausing by key sets the same state as the button but skips its four calls.
  EXPECT_TRUE(calls.calls.empty());
  // Again on the paused screen: still paused.
  world.RunFrame(test::kDt, &escape);
  EXPECT_TRUE(Active(scene.pausePanel));
  EXPECT_TRUE(calls.calls.empty());
}

TEST_F(Panel, ResumeUnfreezesAndUnmutesUnlessTheSoundKeyReadsOne) {
  for (int32_t sound : {0, 1, 2}) {
    SCOPED_TRACE(sound);
    prefs.SetInt("Sound", 0);
    Play(2);
    scene.panel->Pause();
    Frames(2);
    prefs.SetInt("Sound", sound);  // read afresh at the moment of Resume
    // Clock, camera and volume are restored by the call itself, before a frame runs; the panels
    // change in the frame after it.
    scene.panel->Resume();
    EXPECT_FALSE(scene.panel->isPause);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_TRUE(Active(scene.camera));
    EXPECT_EQ(platform.volume().volume(), sound == 1 ? 0.0f : 1.0f);
    Frames(1);
    EXPECT_TRUE(Active(scene.gamePanel));
    EXPECT_FALSE(Active(scene.pausePanel));
  }
}

TEST_F(Panel, RestartAfterAGameOverReplaysTheSameLevelWithFullHealth) {
  Play(6);
  Lose();
  Press("Canvas/FailPanel/Restart");
  EXPECT_EQ(world.time().timeScale, 1.0f);
  Frames(1);  // the reload happens at the start of this frame
  // The reload replaced the objects, so the pointers gathered for the old scene must be looked up
  // again before they are used.
  scene = test::GameScene::Find(world);
  EXPECT_EQ(world.scenes().sceneName(), "MainGameScene");
  EXPECT_EQ(scene.gameMaster->totalHealthBarLength, 100);
  EXPECT_FALSE(scene.panel->isGameOver);
  EXPECT_EQ(scene.panel->abAds, 1);
  EXPECT_TRUE(Active(scene.gamePanel));
  EXPECT_FALSE(Active(scene.failPanel));
  // Index 5 is the group of level 6: the level number is kept in the store and survives the
  // reload.
  EXPECT_TRUE(Active(scene.groups[5]));
  EXPECT_EQ(scene.gameMaster->totalEnemiesInt, test::kEnemiesPerLevel);
}

TEST_F(Panel, MenuFromThePauseScreenLeavesTheVolumeAtZero) {
  Play(2);
  Press("Canvas/GamePanel/Pause");
  Frames(1);
  calls.calls.clear();
  Press("Canvas/PausePanel/Menu");
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_EQ(calls.calls, Calls{"ShowSequence(3)"});
  Frames(1);
  EXPECT_EQ(world.scenes().sceneName(), "MainMenu");
  // The pause screen set the volume to 0 and Menu does not restore it, unlike Resume, which reads
  // the sound key.
  EXPECT_EQ(platform.volume().volume(), 0.0f);
  EXPECT_EQ(world.time().timeScale, 1.0f) << "the pause screen's last frame does not stop the clock again";
}

TEST_F(Panel, EveryWayOutOfAFrozenLevelOpensTheNextSceneRunning) {
  const struct {
    const char* button;
    const char* scene;
  } cases[] = {{"Canvas/FailPanel/Menu", "MainMenu"}, {"Canvas/FailPanel/Restart", "MainGameScene"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Play(1);
    Lose();
    ASSERT_EQ(world.time().timeScale, 0.0f);
    Press(c.button);
    Frames(1);  // this frame still shows the fail screen; the load comes at the start of the next
    EXPECT_EQ(world.time().timeScale, 1.0f);
    Frames(1);
    EXPECT_EQ(world.scenes().sceneName(), c.scene);
    EXPECT_EQ(world.time().timeScale, 1.0f);
  }
}

TEST_F(Panel, ASceneThatCannotBeLoadedLeavesTheLevelAsItWas) {
  Play(1);
  Win();
  // This source knows the game scene alone, so the request for "LevelSelection" fails. It is put
  // in place after the win, when the level is already loaded.
  test::FakeScenes onlyThisOne;
  onlyThisOne.Add("MainGameScene", test::BuildGameScene);
  world.scenes().SetSceneSource(&onlyThisOne);
  Press("Canvas/CompletePanel/Next");
  Frames(2);
  EXPECT_EQ(world.scenes().sceneName(), "MainGameScene");
  EXPECT_TRUE(Active(scene.completePanel));
  // Next starts the clock when pressed. The scene stays, so the panel, whose completion flag is
  // still set, freezes it again in its next frame.
  EXPECT_EQ(world.time().timeScale, 0.0f) << "still frozen on the complete screen";
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"scene \"LevelSelection\" cannot be loaded: no such scene"});
}

TEST_F(Panel, NextLoadsTheLevelSelectionAndYesQuits) {
  Play(1);
  Win();
  // The win has already filled the list, so a copy is compared to show that the press adds
  // nothing.
  const Calls before = calls.calls;
  Press("Canvas/CompletePanel/Next");
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_EQ(calls.calls, before) << "Next makes no call of its own";
  Frames(1);
  EXPECT_EQ(world.scenes().sceneName(), "LevelSelection");
  EXPECT_FALSE(world.quitRequested());
  Play(1);
  scene.panel->Yes();
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(Panel, TheAdsFlagSilencesTheAdCallsButNotTheScorePost) {
  prefs.SetInt("NOADS", 1);
  prefs.SetInt("Score", 3);
  Play(5);
  scene.panel->Pause();
  scene.panel->Resume();
  Win();
  scene.panel->Menu();
  // Pause, the end of the level and Menu would each have added calls. Those of the start are not
  // covered here, because Play clears the list.
  EXPECT_EQ(calls.calls, Calls{"postScore(3)"});
}

TEST_F(Panel, CreatingThePanelUnfreezesTheGame) {
  world.SetTimeScale(0.0f);
  LoadGame(1);
  // No frame has run yet, so the clock is restored when the panel is created, before its start.
  EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(Panel, MissingReferencesAreNamedAtStartAndSkippedAfterwards) {
  LoadGame(2);
  // The references are cleared between the load and the first frame, because the start is what
  // reports them.
  scene.panel->pausePanel = nullptr;
  scene.panel->TimeLabel = nullptr;
  scene.panel->actionCamera = nullptr;
  Frames(1);
  scene.panel->Pause();
  Frames(2);
  scene.panel->Resume();
  Frames(2);
  // Pausing and resuming use all three references, yet the list holds just the lines from the
  // start, one per reference.
  EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"FunctionScript on \"Canvas\": pausePanel is not set",
                                                    "FunctionScript on \"Canvas\": TimeLabel is not set",
                                                    "FunctionScript on \"Canvas\": actionCamera is not set"}));
}

}  // namespace
}  // namespace rl
