#pragma once
// The moments at which the screens call the ad and play-games managers, and the calls made at
// each, in order. Every ad call of a moment is skipped while "NOADS" is non-zero (read afresh at
// the moment); the play-games calls are never skipped.

namespace rl {

class World;

namespace moments {
// Main menu starts, before its own start-up: the menu banner step.
void MainMenuStarted(World& world);
// Main menu's leaderboard button.
void LeaderboardPressed(World& world);
// Level selection starts, after its level list is shown: the menu banner step.
void LevelSelectionStarted(World& world);
// A level's description has been shown: sequence 1.
void DescriptionShown(World& world);
// The in-game panel has started: second banner and rectangle hidden, first banner behind the gate.
void PanelStarted(World& world);
// The pause button, after the game is frozen: the end-of-level ad step.
void PausePressed(World& world);
// First frame of the game-over screen: the end-of-level ad step.
void GameOverShown(World& world);
// First frame of the level-complete screen: the score posted, then the end-of-level ad step.
void LevelCompleteShown(World& world);
// The menu button of the panel, after the main menu's load was asked for: sequence 3.
void MenuPressed(World& world);
}  // namespace moments

}  // namespace rl
