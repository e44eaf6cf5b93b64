/*
 * Shows the world's hidden state over the picture: collider wires, waypoints, lines to targets,
 * state labels and a frame-time graph. The constructor registers component systems with the world,
 * and the other methods read their lists of enabled components. AddTo puts 3D shapes into the
 * scene view, while DrawOverlay projects the labels into the window and has PlaceLabels keep them
 * apart. Select sets the waypoint that AddTo paints red, and AddFrameTime feeds the graph. The
 * frame times and the selection are taken even while the view is hidden, since only the two
 * drawing methods test shown_.
 */
#include "app/desktop/DebugView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/World.h"

namespace rl {
namespace {

const glm::vec4 kCyan{0.1f, 0.9f, 0.95f, 0.85f}, kRed{1.0f, 0.15f, 0.12f, 0.9f}, kYellow{1.0f, 0.9f, 0.1f, 0.85f};

MeshInstance Sphere(glm::vec3 at, float radius, glm::vec4 color) {
  MeshInstance m;
  m.shape = MeshShape::Sphere;
  // The scale is the diameter, as the sphere mesh counts as one unit across.
  m.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(radius * 2.0f));
  m.color = color;
  return m;
}

// A thin bar from a to b, as a line in the 3D picture.
MeshInstance Bar(glm::vec3 a, glm::vec3 b, glm::vec4 color) {
  MeshInstance m;
  m.shape = MeshShape::Box;
  const glm::vec3 d = b - a;
  const float length = glm::length(d);
  if (length < 1e-4f) return m;
  // Turns the box's Z axis along the line, which is why the length goes into the Z scale. Within
  // about 8 degrees of vertical the usual up vector is nearly parallel to the direction and gives
  // no stable turn, so X serves as up there.
  const glm::quat turn =
      glm::quatLookAtLH(d / length, std::fabs(d.y) < 0.99f * length ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
  m.model = glm::scale(glm::translate(glm::mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(turn), {0.04f, 0.04f, length});
  m.color = color;
  return m;
}

// Death is tested first, because the state number may still hold its last value; numbers other
// than 1 to 3 read as patrolling.
const char* SoldierState(int32_t hideseek, bool dead) {
  if (dead) return "dead";
  switch (hideseek) {
    case 1: return "running to fire";
    case 2: return "firing";
    case 3: return "reloading";
    default: return "patrolling";
  }
}

// Null when the index is negative or past the end of the list; the caller then draws no line.
template <class S>
const GameObject* Patrol(const S& s) {
  if (s.currentWayPoint >= 0 && static_cast<size_t>(s.currentWayPoint) < s.waypoints.size())
    return s.waypoints[static_cast<size_t>(s.currentWayPoint)].get();
  return nullptr;
}

// In any state but patrolling the first firing position is the target; with none set, the line
// falls back to the patrol waypoint.
template <class S>
const GameObject* Target(const S& s, bool firing) {
  if (firing && !s.FiringPositionWayPoint.empty()) return s.FiringPositionWayPoint[0].get();
  return Patrol(s);
}

}  // namespace

// The world is handed the addresses of this object's members, so the view must stay in place while
// registered, and the world must outlive it for the destructor to take them out again.
DebugView::DebugView(World& world) : world_(world) {
  world_.AddSystem(SystemPhase::Render, &colliders_);
  world_.AddSystem(SystemPhase::Render, &waypoints_);
  world_.AddSystem(SystemPhase::Render, &gizmos_);
  world_.AddSystem(SystemPhase::Render, &soldiers_);
  world_.AddSystem(SystemPhase::Render, &alertSoldiers_);
  world_.AddSystem(SystemPhase::Render, &patrols_);
  world_.AddSystem(SystemPhase::Render, &tanks_);
}

DebugView::~DebugView() {
  world_.RemoveSystem(&tanks_);
  world_.RemoveSystem(&patrols_);
  world_.RemoveSystem(&alertSoldiers_);
  world_.RemoveSystem(&soldiers_);
  world_.RemoveSystem(&gizmos_);
  world_.RemoveSystem(&waypoints_);
  world_.RemoveSystem(&colliders_);
}

// A ring: next_ is the slot to overwrite, and count_ grows until the ring is full and then stays
// there.
void DebugView::AddFrameTime(double seconds) {
  frames_[next_] = static_cast<float>(seconds);
  next_ = (next_ + 1) % frames_.size();
  count_ = std::min(count_ + 1, frames_.size());
}

void DebugView::Select(const SceneView& view, glm::vec2 ndc) {
  const glm::mat4 inverse = glm::inverse(view.projection * view.view);
  // Takes a point at depth 1 under the click back into the world; after the division by w, the
  // direction from the eye to it is the click's ray.
  const glm::vec4 far = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  const glm::vec3 dir = glm::normalize(glm::vec3(far) / far.w - view.eye);
  TPSA_AI_WayPoint* best = nullptr;
  float bestAngle = 0.05f;  // radians: a few degrees around the click
  for (TPSA_AI_WayPoint* w : waypoints_.enabledComponents()) {
    const glm::vec3 to = w->transform().position() - view.eye;
    const float d = glm::length(to);
    if (d < 1e-3f) continue;
    // Subtracting the angle that a radius of 0.3 covers at this distance lets near waypoints be
    // hit over a wider area: at d = 3 it is about 0.1, so a click up to 0.15 radians off still
    // counts. The clamp keeps rounding from passing acos a value above 1, which would give NaN.
    const float angle = std::acos(std::clamp(glm::dot(to / d, dir), -1.0f, 1.0f)) - std::atan(0.3f / d);
    if (angle < bestAngle) {
      bestAngle = angle;
      best = w;
    }
  }
  // A click near no waypoint clears the selection.
  selected_ = best;
}

void DebugView::AddTo(SceneView& v) const {
  if (!shown_) return;
  for (const Collider* c : colliders_.enabledComponents()) {
    const ShapeSize s = c->Size();
    const Transform& t = c->transform();
    // Upright shapes ignore the object's turn, for their centre offset as well.
    const glm::quat rotation = s.upright ? glm::quat(1, 0, 0, 0) : t.rotation();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position() + rotation * s.center) * glm::mat4_cast(rotation);
    MeshInstance wire;
    wire.color = c->isTrigger ? glm::vec4(1.0f, 0.8f, 0.2f, 1.0f) : glm::vec4(0.3f, 1.0f, 0.4f, 1.0f);
    switch (s.shape) {
      case ColliderShape::Box:
        wire.shape = MeshShape::Box;
        wire.model = glm::scale(m, s.halfExtents * 2.0f);
        break;
      case ColliderShape::Sphere:
        wire.shape = MeshShape::Sphere;
        wire.model = glm::scale(m, glm::vec3(s.radius * 2.0f));
        break;
      case ColliderShape::Capsule:
        wire.shape = MeshShape::Capsule;
        // The capsule mesh stands along Y, so the other two axes need a quarter turn before
        // scaling.
        if (s.axis == Axis::X) m = glm::rotate(m, glm::radians(90.0f), {0, 0, 1});
        if (s.axis == Axis::Z) m = glm::rotate(m, glm::radians(90.0f), {1, 0, 0});
        // The mesh is 2 tall and 1 wide, hence the half on the height. A height below the diameter
        // is raised to it: radius 0.5 with height 0.6 is drawn 1.0 tall, a sphere.
        wire.model = glm::scale(m, {s.radius * 2.0f, std::max(s.height, 2.0f * s.radius) * 0.5f, s.radius * 2.0f});
        break;
    }
    v.wire.push_back(wire);
  }
  for (const TPSA_AI_WayPoint* w : waypoints_.enabledComponents()) {
    const bool chosen = selected_.get() == w;
    v.transparent.push_back(Sphere(w->transform().position(), chosen ? 0.3f : 0.2f, chosen ? kRed : kCyan));
  }
  for (const DrawGizmosScript* g : gizmos_.enabledComponents())
    v.transparent.push_back(Sphere(g->transform().position(), 0.2f, kYellow));
  // Each soldier's way to its target.
  auto line = [&](const GameObject& from, const GameObject* to, glm::vec4 color) {
    if (to)
      v.transparent.push_back(
          Bar(from.transform().position() + glm::vec3(0, 0.1f, 0), to->transform().position(), color));
  };
  for (const auto* s : soldiers_.enabledComponents())
    if (!s->isDead) line(s->gameObject(), Target(*s, s->hideseekInt != 0), {1, 0.5f, 0.2f, 0.8f});
  for (const auto* s : alertSoldiers_.enabledComponents())
    if (!s->isDead) line(s->gameObject(), Target(*s, s->hideseekInt != 0), {1, 0.5f, 0.2f, 0.8f});
  // Here isDead == 1 marks a living patrol, unlike in the soldiers above; Labels reads it the same
  // way.
  for (const auto* s : patrols_.enabledComponents())
    if (s->isDead == 1) line(s->gameObject(), Patrol(*s), {1, 0.5f, 0.2f, 0.8f});
  for (const auto* t : tanks_.enabledComponents())
    if (!t->waypoints.empty()) line(t->gameObject(), t->waypoints[0].get(), {1, 0.3f, 0.3f, 0.8f});
}

namespace {

// The comparisons are strict, so boxes that only share an edge do not meet.
bool Meet(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

// Nearest labels choose first, and each one that is blocked tries up to `stack` places higher. The
// result has one entry per spot, in the order given, and is empty where no place was found.
std::vector<std::optional<Box>> PlaceLabels(const std::vector<LabelSpot>& spots, const std::vector<Box>& keepOut,
                                            glm::vec2 window, int stack) {
  std::vector<std::optional<Box>> out(spots.size());
  std::vector<size_t> order(spots.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so labels at equal depth keep their input order and don't trade places from frame to
  // frame.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return spots[a].depth < spots[b].depth; });
  std::vector<Box> placed;
  for (size_t i : order) {
    const LabelSpot& l = spots[i];
    // Written as a negation so that a NaN size is skipped along with an empty one.
    if (!(l.size.x > 0.0f && l.size.y > 0.0f)) continue;
    for (int step = 0; step <= stack; ++step) {
      const Box b{l.centre.x - l.size.x * 0.5f,
                  l.centre.y - l.size.y * 0.5f - static_cast<float>(step) * (l.size.y + 2.0f), l.size.x, l.size.y};
      // A place outside the window ends the search, while one that meets another box only moves on
      // to the next step up.
      if (b.x < 0 || b.y < 0 || b.x + b.w > window.x || b.y + b.h > window.y) break;
      if (std::any_of(keepOut.begin(), keepOut.end(), [&](const Box& k) { return Meet(b, k); }) ||
          std::any_of(placed.begin(), placed.end(), [&](const Box& p) { return Meet(b, p); }))
        continue;
      placed.push_back(b);
      out[i] = b;
      break;
    }
  }
  return out;
}

std::vector<DebugView::Label> DebugView::Labels() const {
  std::vector<Label> out;
  const glm::vec4 white{1, 1, 1, 1};
  auto add = [&](const GameObject& o, std::string text) {
    out.push_back({o.transform().position() + glm::vec3(0, 2.4f, 0), std::move(text), white});
  };
  for (const auto* s : soldiers_.enabledComponents())
    add(s->gameObject(),
        fmt::format("{} · waypoint {}", SoldierState(s->hideseekInt, s->isDead != 0), s->currentWayPoint));
  for (const auto* s : alertSoldiers_.enabledComponents())
    add(s->gameObject(),
        fmt::format("alert {} · waypoint {}", SoldierState(s->hideseekInt, s->isDead != 0), s->currentWayPoint));
  for (const auto* s : patrols_.enabledComponents())
    add(s->gameObject(), fmt::format("{} · waypoint {}", s->isDead == 1 ? "patrolling" : "dead", s->currentWayPoint));
  for (const auto* t : tanks_.enabledComponents()) add(t->gameObject(), fmt::format("tank · damage {}", t->isDead));
  return out;
}

void DebugView::DrawOverlay(Draw2D& draw, TextCache& text, const SceneView* view, const CanvasView& canvas,
                            size_t instances, size_t drawCalls, const std::vector<Box>& keepOut) const {
  if (!shown_) return;
  const float s = canvas.scale;
  const float w = static_cast<float>(draw.width()), h = static_cast<float>(draw.height());
  const Box graph{16 * s, h - 16 * s - 120 * s, 480 * s, 120 * s};
  // Without a scene view the labels are left out, but the graph is still drawn.
  if (view) {
    const glm::mat4 viewProj = view->projection * view->view;
    const std::vector<Label> labels = Labels();
    std::vector<LabelSpot> spots;
    spots.reserve(labels.size());
    const int size = std::max(6, static_cast<int>(std::lround(16 * s)));
    for (const Label& l : labels) {
      const glm::vec4 clip = viewProj * glm::vec4(l.at, 1.0f);
      // Tested before the division by w. The empty spot must still be pushed, because labels,
      // spots and boxes are matched by index below.
      if (clip.w <= 0.1f) {
        spots.push_back({});  // behind the eye: no label
        continue;
      }
      const float width = static_cast<float>(text.Measure(l.text, size, false).width) + 16 * s;
      // Maps -1..1 to pixels and flips Y, as rows count downwards: x = 0.5 in a window 1000 wide
      // lands at 750, and y = 1 at row 0. clip.w serves as the depth.
      spots.push_back(
          {{(clip.x / clip.w * 0.5f + 0.5f) * w, (0.5f - clip.y / clip.w * 0.5f) * h}, {width, 26 * s}, clip.w});
    }
    std::vector<Box> keep = keepOut;
    keep.push_back({graph.x, graph.y - 34 * s, 900 * s, graph.h + 34 * s});  // the graph and its line
    const std::vector<std::optional<Box>> boxes = PlaceLabels(spots, keep, {w, h});
    for (size_t i = 0; i < labels.size(); ++i) {
      if (!boxes[i]) continue;
      const Box& box = *boxes[i];
      draw.Rect(box, {0, 0, 0, 0.55f}, {6 * s});
      DrawLabel(draw, text, labels[i].text, box, 16 * s, TextAlign::Centre, labels[i].color, false);
    }
  }
  // The frame-time graph: a bar per frame, lines at 60 and 30 frames a second.
  draw.Rect(graph, {0, 0, 0, 0.6f}, {6 * s});
  const float msToPx = graph.h / 50.0f;  // 50 ms fills the graph
  for (float ms : {16.7f, 33.3f})
    draw.Rect({graph.x, graph.y + graph.h - ms * msToPx, graph.w, std::max(1.0f, s)}, {1, 1, 1, 0.3f});
  const float barW = graph.w / static_cast<float>(frames_.size());
  double sum = 0, worst = 0;
  for (size_t i = 0; i < count_; ++i) {
    // Walks from the oldest frame to the newest. With 8 slots and next_ at 3, a full ring starts
    // at 3, and one holding 3 frames starts at 0. Adding the size before subtracting keeps the
    // unsigned sum from wrapping.
    const size_t k = (next_ + frames_.size() - count_ + i) % frames_.size();
    const float ms = frames_[k] * 1000.0f;
    sum += ms;
    worst = std::max(worst, static_cast<double>(ms));
    // Only the bar is cut to the graph's height; the mean and the worst time keep the full value.
    const float bh = std::min(graph.h, ms * msToPx);
    const Rgba c = ms > 33.3f   ? Rgba{1, 0.3f, 0.25f, 0.9f}
                   : ms > 16.7f ? Rgba{1, 0.8f, 0.3f, 0.9f}
                                : Rgba{0.4f, 0.9f, 0.5f, 0.9f};
    draw.Rect({graph.x + barW * static_cast<float>(i), graph.y + graph.h - bh, std::max(barW - 0.5f, 1.0f), bh}, c);
  }
  const double mean = count_ ? sum / static_cast<double>(count_) : 0.0;
  DrawLabel(
      draw, text,
      fmt::format("{:.1f} ms ({:.0f} fps), worst {:.1f} ms · {} meshes in {} draws · {} colliders · F3 hides", mean,
                  mean > 0 ? 1000.0 / mean : 0.0, worst, instances, drawCalls, colliders_.enabledComponents().size()),
      {graph.x, graph.y - 30 * s, 900 * s, 26 * s}, 17 * s, TextAlign::Left, palette::kText, false);
}

}  // namespace rl
