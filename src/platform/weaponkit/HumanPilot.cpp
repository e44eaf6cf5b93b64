/*
 * Drives the player through the input alone, acting on a memory of enemies that fades rather than
 * on the whole scene. Each frame SampleInput refreshes that memory through Perceive and Look,
 * chooses a target and a mode, and turns the mode into a direction to look and a way to walk. Hand
 * then moves the look axes, and the trigger and reload are decided last, from the view as it
 * stands. The target and the latest sighting are pointers into `known_`, so nothing may add to or
 * erase from it between Perceive and the end of the frame.
 */
#include "platform/weaponkit/HumanPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderables.h"
#include "platform/weaponkit/HitReceiver.h"
#include "platform/weaponkit/PilotGeometry.h"
#include "platform/weaponkit/PilotHands.h"
#include "platform/weaponkit/Rifle.h"

namespace rl {
namespace {

using pilot::CentreOf;
using pilot::Degrees;
using pilot::HasReceiver;
using pilot::HoldKey;
using pilot::InTree;
using pilot::PathFree;
using pilot::PitchOf;
using pilot::Thickness;
using pilot::WalkAlong;
using pilot::Wrap180;
using pilot::YawOf;

constexpr float kDefaultSensitivity = 15.0f;
constexpr float kDefaultFieldOfView = 60.0f;  // a camera's own default
constexpr float kEnemyEyeHeight = 1.5f;       // where an enemy looks from, above its pivot
constexpr float kPlayerEyeHeight = 0.68f;     // the player's view above its pivot
constexpr float kArrived = 0.35f;             // close enough to a spot walked to
constexpr float kCoverMargin = 0.6f;          // cover hides this far either side of the eye
constexpr int kResyncFrames = 20;             // still frames before the view's own angle is trusted again
constexpr float kCell = 5.0f;                 // size of a cell of the explored-ground record
constexpr float kPi = 3.14159265f;

float Radians(float degrees) { return degrees * 0.01745329f; }
// Yaw 0 faces +z and yaw 90 faces +x; positive pitch looks up. The result has unit length, so a
// dot product with another unit vector gives the cosine of the angle between them.
Vec3 Direction(float yaw, float pitch) {
  const float y = Radians(yaw), p = Radians(pitch);
  return {std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
}
Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

// Whether the line from `a` to `b` is clear of everything but the player's own body.
bool Clear(const World& world, Vec3 a, Vec3 b, const RaycastOptions& options) {
  Vec3 to = b - a;
  float d = glm::length(to);
  if (d < 1e-3f) return true;
  RaycastHit hit;
  // The ray stops 0.2 short of `b`, so a surface lying right at the end point does not count as
  // blocking the line.
  return !physics::Raycast(world, a, to, d - 0.2f, hit, options);
}

// Packs the cell's x into the high 32 bits and its z into the low 32. The mask keeps a negative z
// from spreading its sign bits over x. Floor, unlike truncation, keeps -3 and 3 in different cells
// (-1 and 0). For example, x = 12 and z = -3 give cell 2, -1.
int64_t CellOf(Vec3 p) {
  const int64_t x = static_cast<int64_t>(std::floor(p.x / kCell));
  const int64_t z = static_cast<int64_t>(std::floor(p.z / kCell));
  return (x << 32) ^ (z & 0xffffffff);
}

}  // namespace

// `random_` is seeded from the member `settings_`, so the class has to declare `settings_` before
// `random_`: members are built in declaration order, whatever the order written here.
HumanPilot::HumanPilot(Senses senses, Settings settings)
    : senses_(std::move(senses)), settings_(std::move(settings)), random_(settings_.seed) {}

bool HumanPilot::remembers(const GameObject& enemy) const {
  for (const Known& k : known_)
    if (k.enemy.get() == &enemy) return true;
  return false;
}

// The pointer stays good until `known_` next grows or shrinks. A null `enemy` would match an entry
// whose reference is empty; SampleInput passes a possibly null target, but after Perceive has
// erased such entries.
HumanPilot::Known* HumanPilot::Find(const GameObject* enemy) {
  for (Known& k : known_)
    if (k.enemy.get() == enemy) return &k;
  return nullptr;
}

// Runs when the view changes, also when it is lost. With a null view the angles, the start and the
// advance direction keep their old values until a new view arrives.
void HumanPilot::Reset(GameObject* view) {
  view_ = Ref<GameObject>(view);
  known_.clear();
  target_ = Ref<GameObject>();
  reactionLeft_ = 0.0f;
  mode_ = Mode::Idle;
  if (view) {
    Vec3 f = view->transform().forward();
    yaw_ = YawOf(f);
    pitch_ = PitchOf(f);
    Vec3 flat = Flat(f);
    // The level is taken to lie the way the view faces at the start; ExploreGoal favours ground in
    // this direction. A view straight up or down has no horizontal direction, so +z stands in.
    advance_ = glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vec3(0.0f, 0.0f, 1.0f);
    const Transform* t = &view->transform();
    while (t->parent()) t = t->parent();
    start_ = t->position();
  }
  overshoot_ = glm::vec2(0.0f);
  lastGoal_ = glm::vec2(yaw_, pitch_);
  stillFor_ = 0.0f;
  stillFrames_ = 0;
  aimError_ = glm::vec2(0.0f);
  shotsSeen_ = 0;
  burstLeft_ = 0;
  burstPause_ = 0.0f;
  fireHeld_ = false;
  lastHealth_.reset();
  coverLeft_ = 0.0f;
  coverArrived_ = false;
  coverSpot_.reset();
  peekSpot_.reset();
  goal_.reset();
  goalAge_ = 0.0f;
  stuckClock_ = 0.0f;
  vantage_.reset();
  vantageAge_ = 0.0f;
  clock_ = 0.0f;
  visits_.clear();
  // Makes the next playable frame of SampleInput take the player's position as the start and begin
  // a look all round.
  placed_ = false;
  alarm_ = 0.0f;
}

// Tests one point per struck part, its centre, and returns the first one in sight. An enemy whose
// part centres are all hidden counts as unseen even if an edge shows.
HumanPilot::Sight HumanPilot::Look(World& world, GameObject& enemy, const GameObject& view, const GameObject& player,
                                   uint32_t mask) const {
  const Transform& v = view.transform();
  const Vec3 eye = v.position();
  const Vec3 forward = v.forward(), right = v.right(), up = v.up();
  const Camera* camera = view.GetComponent<Camera>();
  const float fov = camera ? camera->fieldOfView : kDefaultFieldOfView;
  // The field of view is the full vertical angle, so half of it gives the picture's half height at
  // depth 1. At 60 degrees that is 0.577, so at depth 10 points up to 5.77 above or below the
  // centre line are in the picture.
  const float tanV = std::tan(Radians(fov * 0.5f));
  const float tanH = tanV * human::kAspect;
  // Inside the picture at all? The pivot and the head (1.8 up) bound what can show.
  auto inFrame = [&](Vec3 p) {
    Vec3 d = p - eye;
    float z = glm::dot(d, forward);
    // Drops points behind or almost at the eye, for which the comparison with the picture's size
    // has no meaning.
    if (z <= 0.1f) return false;
    return std::abs(glm::dot(d, right)) <= tanH * z && std::abs(glm::dot(d, up)) <= tanV * z;
  };
  const Vec3 pivot = enemy.transform().position();
  if (glm::length(pivot - eye) > human::kNoticeDistance) return {};
  std::vector<Collider*> colliders;
  enemy.GetComponentsInChildren<Collider>(colliders);
  struct Part {
    Vec3 point;
    float thickness;
  };
  std::vector<Part> parts;
  for (Collider* c : colliders)
    if (c->enabled() && !c->isTrigger && c->gameObject().activeInHierarchy() && HasReceiver(c->gameObject()))
      parts.push_back({CentreOf(*c), Thickness(c->Size())});
  // The thickest part is tried first because it forgives the most aim error. The stable sort keeps
  // parts of equal thickness in the order collected, so the choice between them does not depend on
  // the sort.
  std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.thickness > b.thickness; });
  RaycastOptions options;
  options.layers = mask;
  options.ignoreTree = &player;
  for (const Part& p : parts) {
    if (!inFrame(p.point)) continue;
    Vec3 to = p.point - eye;
    RaycastHit hit;
    // The first thing struck must belong to the enemy, so a wall in front hides it. The extra 0.5
    // lets the ray reach past the part's centre. The layers are those the rifle hits, so what
    // blocks a shot also blocks sight.
    if (physics::Raycast(world, eye, to, glm::length(to) + 0.5f, hit, options) && InTree(hit.gameObject, enemy))
      return {true, p.point};
  }
  return {};
}

// Ages every memory first, then sets those in view back to zero. An enemy that dies out of sight
// is therefore still remembered until it is seen, its reference empties or the memory runs out.
void HumanPilot::Perceive(World& world, const GameObject& view, const GameObject& player, uint32_t mask, float dt) {
  for (Known& k : known_) {
    k.visible = false;
    k.unseenFor += dt;
  }
  for (GameObject* e : world.FindGameObjectsWithTag(settings_.enemyTag)) {
    if (!e->activeInHierarchy() || e->destroyPending()) continue;
    Sight s = Look(world, *e, view, player, mask);
    if (!s.visible) continue;
    // Seen: whether it still stands is plain to see.
    const bool alive = senses_.isAlive ? senses_.isAlive(*e) : true;
    Known* k = Find(e);
    if (!alive) {
      // Emptying the reference marks the entry for the erase at the end, which leaves the vector
      // unchanged during the loop.
      if (k) k->enemy = Ref<GameObject>();  // forgotten below
      continue;
    }
    if (!k) {
      known_.push_back(Known{Ref<GameObject>(e)});
      // Taken anew because push_back may move the entries.
      k = &known_.back();
    }
    k->lastSeen = e->transform().position();
    k->aimPoint = s.point;
    k->unseenFor = 0.0f;
    k->visible = true;
  }
  std::erase_if(known_, [](const Known& k) { return !k.enemy || k.unseenFor > human::kMemorySeconds; });
}

// Tries spots on rings 1.5 apart, 16 directions to a ring (22.5 degrees each), that can be reached
// in a straight line. Returns none when nothing is remembered or no reachable spot hides from at
// least one remembered enemy.
std::optional<Vec3> HumanPilot::FindCover(World& world, const GameObject& player, uint32_t mask) const {
  const Vec3 from = player.transform().position();
  if (known_.empty()) return std::nullopt;
  RaycastOptions options;
  options.layers = mask;
  options.ignoreTree = &player;
  constexpr int kDirections = 16;
  std::optional<Vec3> best;
  float bestCost = std::numeric_limits<float>::max();
  for (float radius = 1.5f; radius <= human::kCoverSearch + 1e-3f; radius += 1.5f) {
    for (int i = 0; i < kDirections; ++i) {
      float a = static_cast<float>(i) * 2.0f * kPi / kDirections;
      Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
      if (!PathFree(world, from, dir, radius, options)) continue;
      Vec3 spot = from + dir * radius;
      Vec3 eye = spot + Vec3(0.0f, kPlayerEyeHeight, 0.0f);
      int seenBy = 0;
      for (const Known& k : known_) {
        // Only where it last saw them: it cannot know where they went since.
        Vec3 enemyEye = k.lastSeen + Vec3(0.0f, kEnemyEyeHeight, 0.0f);
        Vec3 line = eye - enemyEye;
        // A horizontal offset at right angles to the line of sight, kCoverMargin long. A line
        // straight up or down has no such direction, so the offset is zero.
        Vec3 side =
            glm::length(Flat(line)) > 1e-4f ? glm::normalize(Vec3(line.z, 0.0f, -line.x)) * kCoverMargin : Vec3(0.0f);
        bool hidden = true;
        // The eye, a point either side of it and the player's pivot must all be blocked, so a thin
        // post that covers just the eye does not pass as cover.
        for (Vec3 point : {eye, eye + side, eye - side, spot})
          hidden = hidden && !Clear(world, enemyEye, point, options);
        if (!hidden) ++seenBy;
      }
      // Each enemy that sees the spot outweighs distance: a spot 3 units away seen by one costs
      // 103 and loses to a hidden one 6 units away, which costs 6.
      float cost = radius + 100.0f * static_cast<float>(seenBy);
      if (seenBy < static_cast<int>(known_.size()) && cost < bestCost) {
        bestCost = cost;
        best = spot;
      }
    }
    // A cost under 100 means no remembered enemy sees the spot. Farther rings can only cost more,
    // so the search ends once this ring is done.
    if (best && bestCost < 100.0f) break;
  }
  return best;
}

// Returns the first spot found going outward, so no nearer ring has one. The player's present
// position is not tried, since the rings start at 1.5.
std::optional<Vec3> HumanPilot::FindVantage(World& world, const GameObject& player, Vec3 point, uint32_t mask) const {
  const Vec3 from = player.transform().position();
  RaycastOptions options;
  options.layers = mask;
  options.ignoreTree = &player;
  const Vec3 look = point + Vec3(0.0f, 1.2f, 0.0f);
  constexpr int kDirections = 16;
  for (float radius = 1.5f; radius <= 12.0f + 1e-3f; radius += 1.5f)
    for (int i = 0; i < kDirections; ++i) {
      float a = static_cast<float>(i) * 2.0f * kPi / kDirections;
      Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
      if (!PathFree(world, from, dir, radius, options)) continue;
      Vec3 spot = from + dir * radius;
      if (Clear(world, spot + Vec3(0.0f, kPlayerEyeHeight, 0.0f), look, options)) return spot;
    }
  return std::nullopt;
}

Vec3 HumanPilot::ExploreGoal(World& world, const GameObject& player, uint32_t mask) {
  const Vec3 from = player.transform().position();
  RaycastOptions options;
  options.layers = mask;
  options.ignoreTree = &player;
  constexpr int kDirections = 12;
  constexpr float kDistances[] = {6.0f, 11.0f};
  // Used when no direction is free at either distance: a point 4 units ahead, without a check that
  // the way is open.
  Vec3 best = from + advance_ * 4.0f;
  float bestScore = -std::numeric_limits<float>::max();
  for (float distance : kDistances)
    for (int i = 0; i < kDirections; ++i) {
      float a = static_cast<float>(i) * 2.0f * kPi / kDirections;
      Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
      if (!PathFree(world, from, dir, distance, options)) continue;
      Vec3 spot = from + dir * distance;
      // Into the level, toward ground not yet walked, not too far from where it began.
      float score = 0.35f * std::min(glm::dot(spot - start_, advance_), human::kExploreRange);
      auto visited = visits_.find(CellOf(spot));
      // Visits are counted in frames, so 50 frames spent in a cell cost 6 points, and the cap of
      // 200 limits the loss to 24. Progress along `advance_` earns 0.35 a unit.
      score -= 6.0f * static_cast<float>(visited == visits_.end() ? 0 : std::min(visited->second, 200)) / 50.0f;
      // The spot stays a candidate, so if all free spots lie out there one of them is still
      // chosen.
      if (glm::length(Flat(spot - start_)) > human::kExploreRange) score -= 100.0f;
      // Breaks near ties, so the route is not the same each time the ground scores alike.
      score += random_.Range(0.0f, 2.0f);
      if (score > bestScore) {
        bestScore = score;
        best = spot;
      }
    }
  return best;
}

// Goes in a straight line from the moving spread to the settled one as `stillFor_`, kept by Hand,
// grows to kSettleSeconds; halfway there gives the mean of the two.
float HumanPilot::Spread() const {
  const float settled = std::clamp(stillFor_ / human::kSettleSeconds, 0.0f, 1.0f);
  return human::kAimSpreadMoving + (human::kAimSpreadSettled - human::kAimSpreadMoving) * settled;
}

void HumanPilot::DrawAimError() {
  // A normal draw from the sum of uniform draws (mean 0, standard deviation 1).
  auto normal = [this] {
    float s = 0.0f;
    // A uniform draw from 0 to 1 has mean 1/2 and variance 1/12, so twelve add up to mean 6 and
    // variance 1. Taking off 6 centres the result, which cannot pass 6 either way.
    for (int i = 0; i < 12; ++i) s += random_.Value();
    return s - 6.0f;
  };
  const float spread = Spread();
  // The error in degrees stays fixed until the next draw, made for a new target or after a shot,
  // so the hand has a steady point to settle on.
  aimError_ = glm::vec2(normal() * spread, normal() * spread);
}

// Steers from `yaw_` and `pitch_`, the sum of the motion already given, because the view itself
// may still be catching up; steering from the view would give the same turn twice.
void HumanPilot::Hand(World& world, const GameObject& view, float yaw, float pitch, float dt) {
  Input& input = world.input();
  const glm::vec2 sensitivity =
      senses_.lookSensitivity ? senses_.lookSensitivity(view) : glm::vec2(kDefaultSensitivity, kDefaultSensitivity);
  const glm::vec2 goal(yaw, pitch);
  // A new, distant goal starts a flick that overshoots a little along its way.
  glm::vec2 toGoal(Wrap180(goal.x - yaw_), goal.y - pitch_);
  const float jump = glm::length(glm::vec2(Wrap180(goal.x - lastGoal_.x), goal.y - lastGoal_.y));
  // Both conditions matter: the goal must have jumped since the last frame, so a goal that drifts
  // does not start a new flick, and the view must still be far from it.
  if (jump > human::kFlickFrom && glm::length(toGoal) > human::kFlickFrom) {
    const float amount = std::min(human::kOvershootShare * glm::length(toGoal), human::kOvershootMost);
    overshoot_ = glm::normalize(toGoal) * amount;
  }
  lastGoal_ = goal;
  glm::vec2 error = toGoal + overshoot_;
  float left = glm::length(error);
  // The hand has been steering for a point beyond the goal. Within 0.3 degrees of that point the
  // overshoot is dropped, and the rest of the way leads back to the true goal.
  if (glm::length(overshoot_) > 0.0f && left < 0.3f) {  // past the mark: the correction back
    overshoot_ = glm::vec2(0.0f);
    error = toGoal;
    left = glm::length(error);
  }
  glm::vec2 step(0.0f);
  if (left > 1e-4f) {
    // The speed falls with the distance left, so the turn slows as it closes in. The floor keeps
    // the last stretch from dragging on, and the limit to `left` keeps a long frame from passing
    // the mark.
    const float speed = std::clamp(human::kSettleRate * left, human::kSettleFloor, human::kFlickPeak);
    step = error / left * std::min(speed * dt, left);
  }
  // An axis without sensitivity cannot turn the view, so it must not change the angle kept here,
  // and the division below has to be skipped.
  if (std::abs(sensitivity.x) < 1e-6f) step.x = 0.0f;
  if (std::abs(sensitivity.y) < 1e-6f) step.y = 0.0f;
  yaw_ = Wrap180(yaw_ + step.x);
  pitch_ += step.y;
  lastTurn_ = glm::length(step);
  // Turns degrees into axis units: a step of 3 degrees at a sensitivity of 15 gives 0.2.
  input.SetAxis("Mouse X", step.x == 0.0f ? 0.0f : step.x / sensitivity.x);
  input.SetAxis("Mouse Y", step.y == 0.0f ? 0.0f : step.y / sensitivity.y);
  // Turning slower than 1 degree per second counts as still.
  stillFor_ = lastTurn_ < 1.0f * dt ? stillFor_ + dt : 0.0f;
  // After the look control has settled, the view's own angle is the truth.
  if (lastTurn_ < 1e-4f) {
    // Whatever part of the motion the look control did not carry out is corrected here, after
    // enough still frames in a row.
    if (++stillFrames_ >= kResyncFrames) {
      Vec3 f = view.transform().forward();
      yaw_ = YawOf(f);
      pitch_ = PitchOf(f);
      stillFrames_ = 0;
    }
  } else {
    stillFrames_ = 0;
  }
}

// Call once a frame, in the input phase. The steps depend on their order: perception before the
// target, the target before the mode, and the mode before the hand and trigger.
void HumanPilot::SampleInput(World& world) {
  Input& input = world.input();
  const float dt = world.time().deltaTime;
  GameObject* player = world.FindWithTag(settings_.playerTag);
  Rifle* rifle = player ? player->GetComponentInChildren<Rifle>() : nullptr;
  GameObject* view = rifle ? (rifle->view ? rifle->view.get() : &rifle->gameObject()) : nullptr;
  if (view != view_.get()) Reset(view);
  if (!player || !rifle || !view || dt <= 0.0f) {
    // Without this, a trigger held when the player is lost or time stops would stay pressed.
    if (fireHeld_) HoldKey(world, KeyCode::Mouse0, false);
    fireHeld_ = false;
    return;
  }
  clock_ += dt;
  const uint32_t mask = physics::LayerMaskOf(world, rifle->hitLayers);
  const Vec3 eye = view->transform().position();
  const Vec3 here = player->transform().position();
  // Placed somewhere new (the level's start point): the ground to explore begins here.
  if (!placed_ || glm::length(here - lastHere_) > 3.0f) {
    placed_ = true;
    start_ = here;
    visits_.clear();
    goal_.reset();
    // Somewhere new, a person first looks all round.
    alarm_ = human::kAlarmSeconds;
    alarmYaw_ = yaw_;
  }
  lastHere_ = here;
  ++visits_[CellOf(here)];

  std::optional<int32_t> health = senses_.health ? senses_.health(world) : std::nullopt;
  // Needs a reading from this frame and the last, so the first known health is not taken for a
  // wound.
  const bool hurt = health && lastHealth_ && *health < *lastHealth_;
  lastHealth_ = health;
  // Hit by something it does not see: it turns round to find the shooter.
  if (hurt && std::none_of(known_.begin(), known_.end(), [](const Known& k) { return k.visible; }) && alarm_ <= 0.0f) {
    alarm_ = human::kAlarmSeconds;
    alarmYaw_ = yaw_;
  }
  // The alarm steers the look in the Explore case alone; in the other modes it just runs down.
  if (alarm_ > 0.0f) alarm_ -= dt;

  Perceive(world, *view, *player, mask, dt);

  // The target: the one already chosen while it stays in view, else the visible one nearest the
  // crosshair (nearer enemies count as nearer the crosshair). A new choice takes a reaction time.
  Known* target = Find(target_.get());
  if (target && !target->visible) target = nullptr;
  if (!target) {
    const Vec3 forward = view->transform().forward();
    float best = std::numeric_limits<float>::max();
    for (Known& k : known_) {
      if (!k.visible) continue;
      Vec3 to = k.aimPoint - eye;
      float angle = Degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), forward), -1.0f, 1.0f)));
      // Adds degrees and units: an enemy 10 degrees off at distance 5 costs 15 and beats one 2
      // degrees off at distance 20, which costs 22.
      float cost = angle + glm::length(to);
      if (cost < best) {
        best = cost;
        target = &k;
      }
    }
    if (target) {
      // An enemy that slips out of view for one frame loses its place as target, so on its return
      // the reaction time is drawn again.
      reactionLeft_ = random_.Range(human::kReactionMin, human::kReactionMax);
      burstLeft_ = 0;
      DrawAimError();
    }
  }
  target_ = target ? target->enemy : Ref<GameObject>();
  if (target && reactionLeft_ > 0.0f) reactionLeft_ -= dt;
  const bool reacted = target && reactionLeft_ <= 0.0f;

  // The most recently seen enemy that is out of view, for searching and for cover.
  const Known* recent = nullptr;
  // Enemies in view have been unseen for 0 seconds, so while one is visible it is the one picked.
  for (const Known& k : known_)
    if (!recent || k.unseenFor < recent->unseenFor) recent = &k;

  // Hurt and low: to cover from where it has seen enemies.
  if (settings_.takeCover && hurt && health && *health <= human::kCoverHealth && !known_.empty() &&
      (mode_ != Mode::Cover || coverArrived_)) {
    if (std::optional<Vec3> spot = FindCover(world, *player, mask)) {
      // Kept when a hit in cover sends it to another spot, so it still peeks from where it first
      // fled.
      if (mode_ != Mode::Cover) peekSpot_ = here;
      mode_ = Mode::Cover;
      coverSpot_ = spot;
      coverArrived_ = false;
      coverLeft_ = 4.0f;  // seconds to get there before giving up on the spot
    }
  }
  if (mode_ == Mode::Cover) {
    coverLeft_ -= dt;
    if (coverLeft_ <= 0.0f) {
      if (coverArrived_ && peekSpot_) {
        mode_ = Mode::Peek;
        peekLeft_ = 3.0f;
      } else {
        // Just leaves Cover; the choice below replaces it in the same frame with Engage, Search or
        // Explore.
        mode_ = Mode::Search;
      }
      coverSpot_.reset();
    }
  }
  if (mode_ == Mode::Peek) {
    peekLeft_ -= dt;
    if (reacted || peekLeft_ <= 0.0f || !peekSpot_) {
      mode_ = Mode::Search;
      peekSpot_.reset();
    }
  }
  if (mode_ != Mode::Cover && mode_ != Mode::Peek)
    mode_ = target ? Mode::Engage : (recent ? Mode::Search : Mode::Explore);

  // Where to look and where to go.
  float lookYaw = yaw_, lookPitch = pitch_;
  Vec3 walk{0.0f};
  auto lookAt = [&](Vec3 point) {
    Vec3 d = point - eye;
    if (glm::length(d) > 1e-4f) {
      lookYaw = YawOf(d);
      lookPitch = std::clamp(PitchOf(d), -55.0f, 55.0f);
    }
  };
  // Sets `walk` while the spot is still out of reach and reports whether it has been reached;
  // callers rely on both.
  auto walkTo = [&](Vec3 spot) {
    Vec3 to = Flat(spot - here);
    if (glm::length(to) > kArrived) walk = to;
    return glm::length(to) <= kArrived;
  };
  switch (mode_) {
    case Mode::Engage:
      // Until the reaction time is over it neither turns nor walks.
      if (reacted) {
        lookAt(target->aimPoint);
        lookYaw += aimError_.x;
        lookPitch += aimError_.y;
      }
      break;
    case Mode::Cover:
      if (recent) lookAt(recent->lastSeen + Vec3(0.0f, 1.2f, 0.0f));
      // walkTo has to come before the test of `coverArrived_`: it also sets the walk, which is
      // needed again if the player is moved off the spot.
      if (coverSpot_ && walkTo(*coverSpot_) && !coverArrived_) {
        coverArrived_ = true;
        coverLeft_ = random_.Range(human::kCoverStayMin, human::kCoverStayMax);
      }
      break;
    case Mode::Peek:
      if (recent) lookAt(recent->lastSeen + Vec3(0.0f, 1.2f, 0.0f));
      if (peekSpot_ && walkTo(*peekSpot_)) peekLeft_ = std::min(peekLeft_, 0.5f);
      break;
    case Mode::Search:
      if (recent) {
        lookAt(recent->lastSeen + Vec3(0.0f, 1.2f, 0.0f));
        // Gone from view a moment: wait for it; longer: step to where the spot shows.
        if (recent->unseenFor > 1.0f) {
          vantageAge_ -= dt;
          if (vantageAge_ <= 0.0f) {
            vantage_ = FindVantage(world, *player, recent->lastSeen, mask);
            vantageAge_ = 1.0f;
          }
          // With no vantage point it heads straight for where the enemy was last seen.
          walk = vantage_ ? Flat(*vantage_ - here) : Flat(recent->lastSeen - here);
          if (glm::length(walk) < kArrived) walk = Vec3(0.0f);
        }
      }
      break;
    case Mode::Explore:
    case Mode::Idle: {
      goalAge_ -= dt;
      stuckClock_ += dt;
      if (stuckClock_ > 1.0f) {
        // Less than half a unit gained in a second means the way is blocked, so a new goal is
        // drawn at once below.
        if (goal_ && glm::length(Flat(here - stuckFrom_)) < 0.5f) goal_.reset();
        stuckClock_ = 0.0f;
        stuckFrom_ = here;
      }
      if (!goal_ || goalAge_ <= 0.0f || glm::length(Flat(*goal_ - here)) <= kArrived) {
        goal_ = ExploreGoal(world, *player, mask);
        goalAge_ = 5.0f;
      }
      Vec3 heading = Flat(*goal_ - here);
      float yaw = glm::length(heading) > 1e-3f ? YawOf(heading) : yaw_;
      lookYaw = yaw + human::kSweepDegrees * std::sin(2.0f * kPi * clock_ / human::kSweepPeriod);
      lookPitch = 2.0f;
      if (alarm_ > 0.0f) {
        // Stands and looks all round, once, in the time the alarm lasts.
        lookYaw = Wrap180(alarmYaw_ + 360.0f * (1.0f - alarm_ / human::kAlarmSeconds));
      } else {
        walkTo(*goal_);
      }
      break;
    }
  }
  if (mode_ != Mode::Search) {
    // Clearing the age too makes the next search look for a vantage point at once.
    vantage_.reset();
    vantageAge_ = 0.0f;
  }
  if (mode_ != Mode::Explore) goal_.reset();
  Hand(world, *view, lookYaw, lookPitch, dt);
  WalkAlong(world, *view, walk);

  // The trigger: in bursts, while the crosshair looks on the point it means to hit.
  if (rifle->shotsFired != shotsSeen_) {
    shotsSeen_ = rifle->shotsFired;
    // The pause begins when the last shot of the burst has been seen.
    if (burstLeft_ > 0 && --burstLeft_ == 0) burstPause_ = human::kBurstPause;
    DrawAimError();
  }
  if (burstPause_ > 0.0f) burstPause_ -= dt;
  bool fire = false;
  if (mode_ == Mode::Engage && reacted && !settings_.holdFire && !rifle->isReloading && rifle->ammo > 0 &&
      burstPause_ <= 0.0f) {
    const Vec3 meant =
        Direction(Wrap180(YawOf(target->aimPoint - eye) + aimError_.x), PitchOf(target->aimPoint - eye) + aimError_.y);
    // Rounding can take the dot product of two unit vectors just past 1, where acos gives no
    // number, hence the clamp.
    const float off = Degrees(std::acos(std::clamp(glm::dot(view->transform().forward(), meant), -1.0f, 1.0f)));
    if (off <= human::kTriggerTolerance || burstLeft_ > 0) {
      // The upper bound of Range is not drawn, so the + 1 lets kBurstMax itself come up.
      if (burstLeft_ == 0) burstLeft_ = random_.Range(human::kBurstMin, human::kBurstMax + 1);
      // A burst starts within the tolerance but goes on up to three times as far off. Beyond that
      // the trigger is let go, while the shots left in the burst are kept.
      fire = off <= 3.0f * human::kTriggerTolerance;
    }
  }
  HoldKey(world, KeyCode::Mouse0, fire);
  fireHeld_ = fire;

  // Reload: an empty magazine, a low one with nothing to shoot at, and always in cover.
  const bool low = rifle->ammo < rifle->magazineSize && (rifle->ammo == 0 || (mode_ == Mode::Cover && coverArrived_) ||
                                                         (!target && rifle->ammo * 10 < rifle->magazineSize * 4));
  // R is pressed for one frame and released on the next, so each try is a new press. With nothing
  // in sight, `low` means under 40 percent: with a magazine of 30, 11 rounds reload (110 < 120)
  // and 12 do not.
  if (input.GetKey(KeyCode::R)) input.ReleaseKey(KeyCode::R);
  else if (low && !rifle->isReloading && !fire) input.PressKey(KeyCode::R);
}

}  // namespace rl
