#pragma once
// The main menu: the total score, play, the sound setting, the leaderboard, the two store links,
// removal of ads and the exit prompt. The back key opens the prompt and never closes it; which
// panel shows is decided anew every frame from isExit.

#include <string>
#include <vector>

#include "game/flow/Activation.h"
#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class StoreLinks;
class Text;

class MainMenuScript final : public Behaviour {
 public:
  Ref<GameObject> MainPanel;       // the menu with its buttons
  Ref<GameObject> ExitPanel;       // the exit prompt with its yes and no buttons
  Ref<GameObject> soundOffButton;  // shown while the sound is muted; runs SoundOff
  Ref<GameObject> soundOnButton;   // shown while the sound is on; runs SoundOn
  Ref<Text> totalScoreText;        // shows "Score"
  bool isExit = false;             // the exit prompt is open

  void Start() override;
  void Update() override;

  // Button actions.
  void Play();
  void moreGames();
  void Rate();
  void showleaderboard();
  void SoundOn();
  void SoundOff();
  void ExitButton();
  void ExitYes();
  void ExitNo();
  void removeads();
  void nullMethod();

  // The references the scene must set and has not.
  std::vector<UnsetReference> UnsetReferences() const;

  static void Register(TypeRegistry& registry);

 private:
  void ShowSoundButtons(bool muted);
  // Opens one of the pages of the StoreLinks on this object.
  void OpenPage(std::string StoreLinks::*page);
};

}  // namespace rl
