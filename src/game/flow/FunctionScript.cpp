/*
 * Chooses the in-game display each frame from three flags: GameMaster sets the two outcome flags,
 * while the pause button and Escape set isPause. The frozen displays mute the sound and stop the
 * clock again in every frame, so a single reset of the time scale does not last while one of them
 * is showing. Resume therefore clears isPause, and the buttons that change scene go through Leave,
 * which keeps later frames from stopping the clock. Start and the registered check share one list
 * of unset references.
 */
#include "game/flow/FunctionScript.h"

#include <string>

#include <fmt/format.h>

#include "game/flow/Activation.h"
#include "game/flow/GameMaster.h"
#include "game/flow/SavedKeys.h"
#include "game/flow/SceneNames.h"
#include "game/flow/ScreenMoments.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"
#include "platform/ui/Text.h"

namespace rl {

// Returns string literals, so the pointers stay valid after the list itself is gone.
std::vector<const char*> FunctionScript::UnsetReferences() const {
  std::vector<const char*> unset;
  for (auto [name, set] : {std::pair{"gamePanel", bool(gamePanel)},
                           {"pausePanel", bool(pausePanel)},
                           {"completePanel", bool(completePanel)},
                           {"failPanel", bool(failPanel)},
                           {"TimeLabel", bool(TimeLabel)},
                           {"next", bool(next)},
                           {"gameMaster", bool(gameMaster)},
                           {"actionCamera", bool(actionCamera)}})
    if (!set) unset.push_back(name);
  return unset;
}

void FunctionScript::Awake() { world().SetTimeScale(1.0f); }

void FunctionScript::Start() {
  world().SetTimeScale(1.0f);
  // Undoes the mute that Freeze applies, which may still be in force when this scene opens after a
  // frozen screen.
  Platform::Of(world()).volume().SetVolume(PlayVolume(SavedKeyStore(world())));
  abAds = 1;
  isPause = false;
  for (const char* name : UnsetReferences())
    Log::Error(fmt::format("FunctionScript on \"{}\": {} is not set", gameObject().path(), name));
  moments::PanelStarted(world());
}

void FunctionScript::Update() {
  ShowHealth();
  // Read before the display is chosen, so the pause screen appears in the same frame as the key
  // press. During an outcome the key still sets isPause, but the outcome screen wins.
  if (world().input().GetKeyDown(KeyCode::Escape)) PauseFromBackKey();
  if (isGameOver) ShowGameOver();
  else if (isLevelCompleted) ShowLevelComplete();
  else if (isPause) ShowPaused();
  else ShowPlaying();
  SetActive(next, ChosenLevel(SavedKeyStore(world())) != keys::kLevelCount);
}

void FunctionScript::ShowHealth() {
  GameObject* label = TimeLabel.get();
  const GameMaster* master = gameMaster.get();
  if (!label || !master) return;
  if (Text* text = label->GetComponent<Text>()) text->text = std::to_string(master->totalHealthBarLength);
}

// The back key freezes like the pause button but makes none of its ad calls.
void FunctionScript::PauseFromBackKey() {
  isPause = true;
  StopClock();
  SetActive(actionCamera, false);
}

// Muting belongs here and not in StopClock: Pause and the back key only stop the clock, and the
// sound goes when ShowPaused runs.
void FunctionScript::Freeze() {
  Platform::Of(world()).volume().SetVolume(0.0f);
  StopClock();
}

void FunctionScript::StopClock() {
  if (!leaving_) world().SetTimeScale(0.0f);
}

void FunctionScript::Leave(std::string_view scene) {
  // The engine refuses, with its own error line, a scene it does not have; this scene then stays.
  const SceneSource* source = world().scenes().sceneSource();
  world().scenes().LoadScene(scene);
  // Set only when the scene exists. After a refused load this panel stays, and with the flag set
  // its frozen screen could no longer stop the clock that the button has just started; left false,
  // the next Update stops it again.
  if (source && source->HasScene(scene)) leaving_ = true;
}

template <class Step>
void FunctionScript::RunEndOfLevelStepOnce(Step step) {
  if (abAds != 1) return;
  // Marked as done before the step runs, so a step that led back here would not repeat it. Both
  // outcomes share the marker, so at most one of their steps runs unless Start or a scene value
  // sets it back to 1.
  abAds = 2;
  step(world());
}

void FunctionScript::ShowGameOver() {
  Freeze();
  SetActive(gamePanel, false);
  SetActive(failPanel, true);
  SetActive(actionCamera, false);
  RunEndOfLevelStepOnce(moments::GameOverShown);
}

void FunctionScript::ShowLevelComplete() {
  Freeze();
  PrefsStore& store = SavedKeyStore(world());
  // Runs in every frame the screen is up, not once, so marking a level must stay harmless to
  // repeat.
  MarkLevelCleared(store, ChosenLevel(store));
  SetActive(gamePanel, false);
  SetActive(completePanel, true);
  SetActive(actionCamera, false);
  RunEndOfLevelStepOnce(moments::LevelCompleteShown);
}

void FunctionScript::ShowPaused() {
  Freeze();
  SetActive(pausePanel, true);
  SetActive(gamePanel, false);
  SetActive(actionCamera, false);
}

// Leaves clock and volume alone; whatever ends a pause has to restore both itself, as Resume does.
void FunctionScript::ShowPlaying() {
  SetActive(pausePanel, false);
  SetActive(gamePanel, true);
  SetActive(actionCamera, true);
}

void FunctionScript::Pause() {
  // Only the flag changes here; the panels themselves are switched by the next Update through
  // ShowPaused.
  isPause = true;
  StopClock();
  SetActive(actionCamera, false);
  moments::PausePressed(world());
}

void FunctionScript::Resume() {
  world().SetTimeScale(1.0f);
  // Without this the next Update would choose the paused display and freeze the game again at
  // once.
  isPause = false;
  SetActive(actionCamera, true);
  Platform::Of(world()).volume().SetVolume(PlayVolume(SavedKeyStore(world())));
}

void FunctionScript::Restart() {
  world().SetTimeScale(1.0f);
  Leave(world().scenes().sceneName());
}

void FunctionScript::Menu() {
  world().SetTimeScale(1.0f);
  Leave(scenes::kMainMenu);
  moments::MenuPressed(world());
}

void FunctionScript::Next() {
  world().SetTimeScale(1.0f);
  Leave(scenes::kLevelSelection);
}

void FunctionScript::Yes() { world().Quit(); }

void FunctionScript::Register(TypeRegistry& registry) {
  registry.Add<FunctionScript>("FunctionScript")
      .Field("isPause", &FunctionScript::isPause)
      .Field("gamePanel", &FunctionScript::gamePanel)
      .Field("pausePanel", &FunctionScript::pausePanel)
      .Field("completePanel", &FunctionScript::completePanel)
      .Field("failPanel", &FunctionScript::failPanel)
      .Field("isGameOver", &FunctionScript::isGameOver)
      .Field("isLevelCompleted", &FunctionScript::isLevelCompleted)
      .Field("TimeLabel", &FunctionScript::TimeLabel)
      .Field("next", &FunctionScript::next)
      .Field("abAds", &FunctionScript::abAds)
      .Field("gameMaster", &FunctionScript::gameMaster)
      .Field("actionCamera", &FunctionScript::actionCamera)
      .Action("Pause", &FunctionScript::Pause)
      .Action("Resume", &FunctionScript::Resume)
      .Action("Restart", &FunctionScript::Restart)
      .Action("Menu", &FunctionScript::Menu)
      .Action("Next", &FunctionScript::Next)
      .Action("Yes", &FunctionScript::Yes)
      .Validate([](const FunctionScript& f, std::vector<FieldProblem>& problems) {
        for (const char* name : f.UnsetReferences()) problems.push_back({name, "is not set"});
        // Tests the reference first, so an unset label is reported once by the loop above and is
        // not dereferenced here.
        if (f.TimeLabel && !f.TimeLabel->GetComponent<Text>())
          problems.push_back({"TimeLabel", "object \"" + f.TimeLabel->name() + "\" has no Text label"});
      });
}

}  // namespace rl
