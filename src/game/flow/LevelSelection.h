#pragma once
// The level-selection screen: ten level buttons with a lock cover over each level whose
// predecessor is not cleared (recomputed every frame), the chosen level's description with its
// play and back buttons, and the loading bar that follows the background load of the game scene.
// The back key returns to the main menu from every sub-screen.

#include <memory>
#include <string>
#include <vector>

#include "game/flow/Activation.h"
#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

struct AsyncLoad;

class LevelSelection final : public Behaviour {
 public:
  Ref<GameObject> LevelScreen;        // the ten level buttons
  Ref<GameObject> DescriptionScreen;  // the chosen level's description, play and back; saved inactive
  Ref<GameObject> LoadingPanel;       // shown while the game scene loads; saved inactive
  Ref<GameObject> LoadingBar;         // carries the Image whose fill follows the load
  Ref<GameObject> level2Upper;        // lock cover of level 2, shown until "L1" is 1
  Ref<GameObject> level3Upper;
  Ref<GameObject> level4Upper;
  Ref<GameObject> level5Upper;
  Ref<GameObject> level6Upper;
  Ref<GameObject> level7Upper;
  Ref<GameObject> level8Upper;
  Ref<GameObject> level9Upper;
  Ref<GameObject> level10Upper;               // shown until "L9" is 1
  std::vector<Ref<GameObject>> descriptions;  // entry N - 1 describes level N; saved inactive
  Ref<GameObject> playButton;                 // the description's play button
  Ref<GameObject> backButton;                 // the description's back button
  std::shared_ptr<const AsyncLoad> op;        // the game scene's background load, once play is pressed

  void Start() override;
  void Update() override;

  // Button actions: Level1 .. Level10 choose that level and show its description.
  void Level1();
  void Level2();
  void Level3();
  void Level4();
  void Level5();
  void Level6();
  void Level7();
  void Level8();
  void Level9();
  void Level10();
  void DescriptionSetter();
  void PlayFromDescription();
  void BackFromDescription();
  void Back();

  // The cover of level 2..10; nullptr for any other level (level 1 has none).
  GameObject* Cover(int32_t level) const;
  // The references the scene must set and has not.
  std::vector<UnsetReference> UnsetReferences() const;

  static void Register(TypeRegistry& registry);

 private:
  void Choose(int32_t level);
  void ShowCovers();
};

}  // namespace rl
