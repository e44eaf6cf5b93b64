#pragma once
// The rifle's sight on screen: `sight` is shown exactly while the three flags of the panel (the
// component `panelComponent` on the object tagged `panelTag`) are all false, and hidden while any
// is set. The flags are read by name through the type registry, as scene data names them. With no
// such object or component the sight shows.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace rl {

class GameObject;

class SightOverlay : public Behaviour {
 public:
  Ref<GameObject> sight;  // the sight image; null: this object's first child
  std::string panelTag = "ScriptObject";
  std::string panelComponent = "FunctionScript";
  std::vector<std::string> flags{"isPause", "isGameOver", "isLevelCompleted"};

  // Whether the sight should show now.
  bool ShouldShow() const;
  void Update() override;
  void Start() override { Update(); }
};

}  // namespace rl
