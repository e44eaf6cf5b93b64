#pragma once
// The level set-up: all ten levels live in the game scene, each as an inactive group with its own
// start point. At start the chosen level ("LevelDescription") has its group and start point
// activated and the player moved onto the point; on levels 1 to 9 the player's local rotation
// follows the start point's every frame.

#include <cstdint>
#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

class LevelManager final : public Behaviour {
 public:
  using Objects = std::vector<Ref<GameObject>>;

  Objects level1;  // each list's first object is that level's group, saved inactive
  Objects level2;
  Objects level3;
  Objects level4;
  Objects level5;
  Objects level6;
  Objects level7;
  Objects level8;
  Objects level9;
  Objects level10;
  Objects playerPosition;  // start points, entry N - 1 for level N
  Ref<GameObject> player;  // the player's character

  void Start() override;
  void Update() override;

  // The list of level 1..10; nullptr for any other number.
  const Objects* Level(int32_t level) const;
  Objects* Level(int32_t level);
  // The group of a level: the first object of its list, or nullptr when there is none.
  GameObject* Group(int32_t level) const;
  // The start point of a level: entry level - 1 of playerPosition, or nullptr when there is none.
  GameObject* StartPoint(int32_t level) const;

  static void Register(TypeRegistry& registry);

 private:
  void SetUp(int32_t level);
};

}  // namespace rl
