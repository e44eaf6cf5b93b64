#pragma once
// F3, for level makers: the waypoint gizmos (a cyan sphere of radius 0.2 at each waypoint, red of
// 0.3 for the one selected by a right click, yellow of 0.2 at each DrawGizmosScript object), each
// soldier's and tank's target and state, every collider as a wireframe, and a graph of the last
// frame times. Never shown unless toggled.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/Draw2D.h"
#include "app/desktop/Renderer3D.h"
#include "app/desktop/SceneCollector.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/UiView.h"
#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/EnemyAINavMeshAlert1.h"
#include "game/enemies/Patrolling.h"
#include "game/enemies/Waypoints.h"
#include "game/tanks/TankScript.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace rl {

// A label of the debug view to place: where it would sit (its centre, window pixels), its size,
// and how far its object is (the nearest keep their places first).
struct LabelSpot {
  glm::vec2 centre{0.0f};
  glm::vec2 size{0.0f};
  float depth = 0.0f;
};
// Where each label goes: at its spot, or stacked above it by whole label heights (at most
// `stack` times) while a nearer label or any of `keepOut` (the screen's panels and buttons, the
// sight, the HUD) is there; none (culled) when no step is free or it leaves the window. No two
// placed labels overlap, and none meets `keepOut`.
std::vector<std::optional<Box>> PlaceLabels(const std::vector<LabelSpot>& spots, const std::vector<Box>& keepOut,
                                            glm::vec2 window, int stack = 3);

class DebugView {
 public:
  explicit DebugView(World& world);
  ~DebugView();
  DebugView(const DebugView&) = delete;
  DebugView& operator=(const DebugView&) = delete;

  bool shown() const { return shown_; }
  void Toggle() { shown_ = !shown_; }
  void AddFrameTime(double seconds);

  // Selects the waypoint nearest to the ray from the eye through a point of the view (-1..1 each
  // way), within a small angle; a click that points at none clears the selection.
  void Select(const SceneView& view, glm::vec2 ndc);
  // Adds the gizmos and wireframes to the view.
  void AddTo(SceneView& view) const;
  // The labels and the frame-time graph, after the 3D picture; no label covers `keepOut` (window
  // pixels) or the graph.
  void DrawOverlay(Draw2D& draw, TextCache& text, const SceneView* view, const CanvasView& canvas, size_t instances,
                   size_t drawCalls, const std::vector<Box>& keepOut = {}) const;

 private:
  struct Label {
    glm::vec3 at;
    std::string text;
    glm::vec4 color;
  };
  std::vector<Label> Labels() const;

  World& world_;
  RenderableTracker<Collider> colliders_;
  RenderableTracker<TPSA_AI_WayPoint> waypoints_;
  RenderableTracker<DrawGizmosScript> gizmos_;
  // The soldiers and tanks whose targets and states are shown.
  RenderableTracker<EnemyAINavMesh> soldiers_;
  RenderableTracker<EnemyAINavMeshAlert1> alertSoldiers_;
  RenderableTracker<Patrolling> patrols_;
  RenderableTracker<TankScript> tanks_;
  Ref<TPSA_AI_WayPoint> selected_;
  bool shown_ = false;
  std::array<float, 240> frames_{};
  size_t next_ = 0, count_ = 0;
};

}  // namespace rl
