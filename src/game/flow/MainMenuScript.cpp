/*
 * Drives the main menu from two pieces of state: the isExit flag and the saved keys. The exit
 * buttons only change the flag, and Update turns it into the visible panel on its next run, along
 * with the current score. The sound buttons write the saved setting and swap themselves at once,
 * since that setting is read for display only in Start. The two store buttons share OpenPage,
 * which looks up the StoreLinks component on the same object.
 */
#include "game/flow/MainMenuScript.h"

#include <string>

#include "game/flow/Activation.h"
#include "game/flow/SavedKeys.h"
#include "game/flow/SceneNames.h"
#include "game/flow/ScreenMoments.h"
#include "game/flow/StoreLinks.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"

namespace rl {

std::vector<UnsetReference> MainMenuScript::UnsetReferences() const {
  std::vector<UnsetReference> unset;
  // The first element is spelled as a std::pair so that the type of the whole list can be deduced;
  // the braced entries after it convert to that type.
  for (auto [name, set] : {std::pair{"MainPanel", bool(MainPanel)},
                           {"ExitPanel", bool(ExitPanel)},
                           {"soundOffButton", bool(soundOffButton)},
                           {"soundOnButton", bool(soundOnButton)},
                           {"totalScoreText", bool(totalScoreText)}})
    if (!set) unset.push_back({name, "is not set"});
  return unset;
}

void MainMenuScript::Start() {
  moments::MainMenuStarted(world());
  // isExit is also a registered field, so a value saved in the scene is overridden here and the
  // menu opens with the prompt closed.
  isExit = false;
  ShowSoundButtons(IsMuted(SavedKeyStore(world())));
  ReportUnset("MainMenuScript", gameObject(), UnsetReferences());
}

void MainMenuScript::Update() {
  // Escape sets the flag and shows the prompt in the same frame; later frames take the isExit
  // branch until ExitNo clears it. Pressing Escape again changes nothing.
  if (world().input().GetKeyDown(KeyCode::Escape)) {
    isExit = true;
    SetActive(MainPanel, false);
    SetActive(ExitPanel, true);
  } else if (isExit) {
    SetActive(MainPanel, false);
    SetActive(ExitPanel, true);
  } else {
    SetActive(MainPanel, true);
    SetActive(ExitPanel, false);
  }
  if (Text* score = totalScoreText.get()) score->text = std::to_string(SavedKeyStore(world()).GetInt(keys::kScore));
}

void MainMenuScript::ShowSoundButtons(bool muted) {
  // Exactly one of the two shows, and each names the current state rather than what a press will
  // do: while muted, soundOffButton is visible and pressing it unmutes.
  SetActive(soundOffButton, muted);
  SetActive(soundOnButton, !muted);
}

// The member pointer picks which page string to read, so both store buttons share the same lookup
// and error message.
void MainMenuScript::OpenPage(std::string StoreLinks::*page) {
  const StoreLinks* links = gameObject().GetComponent<StoreLinks>();
  if (!links) {
    Log::Error(
        fmt::format("MainMenuScript on \"{}\": no StoreLinks on the object; no page to open", gameObject().path()));
    return;
  }
  OpenStoreLink(world(), links->*page);
}

void MainMenuScript::Play() { world().scenes().LoadScene(scenes::kLevelSelection); }

void MainMenuScript::moreGames() { OpenPage(&StoreLinks::makerStorePage); }

void MainMenuScript::Rate() { OpenPage(&StoreLinks::gameStorePage); }

void MainMenuScript::showleaderboard() { moments::LeaderboardPressed(world()); }

// Stores 1, the value IsMuted reads as muted, so this action silences the game and SoundOff brings
// the sound back. Swapping the two values would invert the setting already saved on players'
// devices.
void MainMenuScript::SoundOn() {
  SavedKeyStore(world()).SetInt(keys::kSound, 1);
  ShowSoundButtons(true);
}

void MainMenuScript::SoundOff() {
  SavedKeyStore(world()).SetInt(keys::kSound, 0);
  ShowSoundButtons(false);
}

void MainMenuScript::ExitButton() { isExit = true; }

void MainMenuScript::ExitYes() { world().Quit(); }

void MainMenuScript::ExitNo() { isExit = false; }

// Only the flag: a banner already on screen stays until the next screen makes no ad call.
void MainMenuScript::removeads() { SavedKeyStore(world()).SetInt(keys::kNoAds, 1); }

void MainMenuScript::nullMethod() {}

void MainMenuScript::Register(TypeRegistry& registry) {
  registry.Add<MainMenuScript>("MainMenuScript")
      .Field("MainPanel", &MainMenuScript::MainPanel)
      .Field("ExitPanel", &MainMenuScript::ExitPanel)
      .Field("soundOffButton", &MainMenuScript::soundOffButton)
      .Field("soundOnButton", &MainMenuScript::soundOnButton)
      .Field("totalScoreText", &MainMenuScript::totalScoreText)
      .Field("isExit", &MainMenuScript::isExit)
      .Action("Play", &MainMenuScript::Play)
      .Action("moreGames", &MainMenuScript::moreGames)
      .Action("Rate", &MainMenuScript::Rate)
      .Action("showleaderboard", &MainMenuScript::showleaderboard)
      .Action("SoundOn", &MainMenuScript::SoundOn)
      .Action("SoundOff", &MainMenuScript::SoundOff)
      .Action("ExitButton", &MainMenuScript::ExitButton)
      .Action("ExitYes", &MainMenuScript::ExitYes)
      .Action("ExitNo", &MainMenuScript::ExitNo)
      .Action("removeads", &MainMenuScript::removeads)
      .Action("nullMethod", &MainMenuScript::nullMethod)
      .Validate([](const MainMenuScript& m, std::vector<FieldProblem>& problems) {
        for (UnsetReference& u : m.UnsetReferences()) problems.push_back({std::move(u.field), std::move(u.message)});
        // The field name is empty because the problem belongs to the object, not to one of this
        // component's fields.
        if (!m.gameObject().GetComponent<StoreLinks>())
          problems.push_back({"", "the object needs a StoreLinks with the two store pages for Rate and moreGames"});
      });
}

}  // namespace rl
