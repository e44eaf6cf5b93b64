#pragma once
// Waypoints are plain scene objects; enemies hold them in lists and read their world positions
// every frame, so a moved waypoint changes an enemy's course at once. The two components here
// only make points visible in a debug view.

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

// A waypoint marker: keeps a copy of its object's world position (drawn as a cyan sphere of
// radius 0.2, red of 0.3 while selected, by a debug view).
class TPSA_AI_WayPoint final : public Behaviour {
 public:
  Ref<GameObject> current;  // the waypoint's own transform, taken at wake
  Vec3 position{0.0f};      // world position as last copied from `current`

  void Awake() override;
  void Update() override;

  static void Register(TypeRegistry& registry);
};

// Marks its object for a debug view (a yellow sphere of radius 0.2); no effect on play.
class DrawGizmosScript final : public Component {
 public:
  static void Register(TypeRegistry& registry);
};

}  // namespace rl
