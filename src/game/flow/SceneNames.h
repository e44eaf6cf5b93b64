#pragma once
// The scenes the flow moves between, by name.

namespace rl::scenes {
inline constexpr const char* kSplash = "Splash";  // the first scene the game opens
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kGame = "MainGameScene";  // all ten levels
}  // namespace rl::scenes
