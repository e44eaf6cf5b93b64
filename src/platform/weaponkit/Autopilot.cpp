#include "platform/weaponkit/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/weaponkit/DamageManager.h"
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
constexpr float kEnemyEyeHeight = 1.5f;    // where an enemy looks from, above its pivot
constexpr float kPlayerEyeHeight = 0.68f;  // the player's view above its pivot
constexpr float kArrived = 0.2f;           // close enough to a cover spot
constexpr float kCoverMargin = 0.6f;       // cover hides this far either side of the eye
constexpr float kCoverTravelSeconds = 3.0f;
constexpr float kSightDistance = 150.0f;  // enemies farther away are not looked for
constexpr int kResyncFrames = 20;         // still frames before the view's own angle is trusted again

}  // namespace

Autopilot::Autopilot() : Autopilot(Senses{}) {}

Autopilot::Autopilot(Senses senses, Settings settings) : senses_(std::move(senses)), settings_(std::move(settings)) {}

bool Autopilot::Alive(const GameObject& enemy) const {
  if (!enemy.activeInHierarchy() || enemy.destroyPending()) return false;
  if (senses_.isAlive) return senses_.isAlive(enemy);
  const DamageManager* hp = enemy.GetComponent<DamageManager>();
  return !hp || hp->hp > 0;
}

GameObject* Autopilot::LivingEnemyOf(World&, GameObject* object) const {
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (o.CompareTag(settings_.enemyTag)) return Alive(o) ? &o : nullptr;
  }
  return nullptr;
}

Autopilot::Aim Autopilot::AimPoint(World& world, GameObject& enemy, Vec3 eye, const GameObject& player,
                                   uint32_t mask) const {
  std::vector<Collider*> colliders;
  enemy.GetComponentsInChildren<Collider>(colliders);
  struct Candidate {
    Vec3 point;
    float thickness;
  };
  std::vector<Candidate> candidates;
  for (Collider* c : colliders)
    if (c->enabled() && !c->isTrigger && c->gameObject().activeInHierarchy() && HasReceiver(c->gameObject()))
      candidates.push_back({CentreOf(*c), Thickness(c->Size())});
  if (candidates.empty()) return {enemy.transform().position() + Vec3(0.0f, 1.0f, 0.0f), false};
  // The thickest part first: the easiest to keep the sight on.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.thickness > b.thickness; });
  RaycastOptions options;
  options.layers = mask;
  options.ignoreTree = &player;
  for (const Candidate& c : candidates) {
    Vec3 to = c.point - eye;
    float distance = glm::length(to);
    if (distance < 1e-3f || distance > kSightDistance) continue;
    RaycastHit hit;
    if (physics::Raycast(world, eye, to, distance + 0.5f, hit, options) && InTree(hit.gameObject, enemy))
      return {c.point, true};
  }
  return {candidates.front().point, false};
}

std::optional<Vec3> Autopilot::FindCover(World& world, const GameObject& player, uint32_t mask) const {
  const Vec3 from = player.transform().position();
  std::vector<GameObject*> watchers;
  for (GameObject* e : world.FindGameObjectsWithTag(settings_.enemyTag))
    if (Alive(*e) && glm::length(e->transform().position() - from) < kSightDistance) watchers.push_back(e);
  if (watchers.empty()) return std::nullopt;
  RaycastOptions options;
  options.layers = mask;
  options.ignoreTree = &player;
  constexpr int kDirections = 16;
  std::optional<Vec3> best;
  float bestCost = std::numeric_limits<float>::max();
  for (float radius = 1.5f; radius <= settings_.coverSearch + 1e-3f; radius += 1.5f) {
    for (int i = 0; i < kDirections; ++i) {
      float a = static_cast<float>(i) * 6.2831853f / kDirections;
      Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
      if (!PathFree(world, from, dir, radius, options)) continue;
      Vec3 spot = from + dir * radius;
      Vec3 eye = spot + Vec3(0.0f, kPlayerEyeHeight, 0.0f);
      int seenBy = 0;
      for (GameObject* e : watchers) {
        Vec3 enemyEye = e->transform().position() + Vec3(0.0f, kEnemyEyeHeight, 0.0f);
        RaycastOptions fromEnemy = options;
        fromEnemy.ignoreTree = e;
        // Hidden with the whole body, not just the eyes at the edge of the shadow.
        Vec3 line = eye - enemyEye;
        Vec3 side = glm::length(Vec3(line.x, 0.0f, line.z)) > 1e-4f
                        ? glm::normalize(Vec3(line.z, 0.0f, -line.x)) * kCoverMargin
                        : Vec3(0.0f);
        bool blocked = true;
        for (Vec3 point : {eye, eye + side, eye - side, spot}) {
          Vec3 to = point - enemyEye;
          RaycastHit block;
          blocked = blocked && physics::Raycast(world, enemyEye, to, glm::length(to) - 0.3f, block, fromEnemy) &&
                    !InTree(block.gameObject, player);
        }
        if (!blocked) ++seenBy;
      }
      float cost = radius + 100.0f * static_cast<float>(seenBy);
      if (seenBy < static_cast<int>(watchers.size()) && cost < bestCost) {
        bestCost = cost;
        best = spot;
      }
    }
    if (best && bestCost < 100.0f) break;  // hidden from every enemy: the nearest such spot
  }
  return best;
}

std::optional<Vec3> Autopilot::FindVantage(World& world, const GameObject& player, GameObject& enemy,
                                           uint32_t mask) const {
  const Vec3 from = player.transform().position();
  const Vec3 eyeOffset = Vec3(0.0f, kPlayerEyeHeight, 0.0f);
  RaycastOptions options;
  options.layers = mask;
  options.ignoreTree = &player;
  constexpr int kDirections = 16;
  for (float radius = 1.5f; radius <= settings_.vantageSearch + 1e-3f; radius += 1.5f)
    for (int i = 0; i < kDirections; ++i) {
      float a = static_cast<float>(i) * 6.2831853f / kDirections;
      Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
      if (!PathFree(world, from, dir, radius, options)) continue;
      Vec3 spot = from + dir * radius;
      if (AimPoint(world, enemy, spot + eyeOffset, player, mask).visible) return spot;
    }
  return std::nullopt;
}

void Autopilot::Reset(GameObject* view) {
  view_ = Ref<GameObject>(view);
  target_ = Ref<GameObject>();
  targetSeen_ = 0.0f;
  mode_ = Mode::Idle;
  if (view) {
    Vec3 f = view->transform().forward();
    yaw_ = YawOf(f);
    pitch_ = PitchOf(f);
  }
  lastHealth_.reset();
  coverLeft_ = 0.0f;
  coverSpot_.reset();
  vantage_.reset();
  vantageAge_ = 0.0f;
  seekClock_ = 0.0f;
  sidestep_ = 0.0f;
  stillFrames_ = 0;
  fireHeld_ = false;
}

void Autopilot::TurnToward(World& world, const GameObject& view, Vec3 direction, float dt) {
  Input& input = world.input();
  const glm::vec2 sensitivity =
      senses_.lookSensitivity ? senses_.lookSensitivity(view) : glm::vec2(kDefaultSensitivity, kDefaultSensitivity);
  const float most = settings_.turnSpeed * dt;
  float yawStep = 0.0f, pitchStep = 0.0f;
  if (glm::length(direction) > 1e-6f) {
    yawStep = std::clamp(Wrap180(YawOf(direction) - yaw_), -most, most);
    float wanted = std::clamp(PitchOf(direction), -settings_.pitchLimit, settings_.pitchLimit);
    pitchStep = std::clamp(wanted - pitch_, -most, most);
  }
  if (std::abs(sensitivity.x) < 1e-6f) yawStep = 0.0f;
  if (std::abs(sensitivity.y) < 1e-6f) pitchStep = 0.0f;
  yaw_ = Wrap180(yaw_ + yawStep);
  pitch_ += pitchStep;
  input.SetAxis("Mouse X", yawStep == 0.0f ? 0.0f : yawStep / sensitivity.x);
  input.SetAxis("Mouse Y", pitchStep == 0.0f ? 0.0f : pitchStep / sensitivity.y);
  // The look control settles on what it was given after a few frames; once the hand has been
  // still that long, the view's own angle is the truth (a look control that smooths differently,
  // or stops at a limit, is followed instead of fought).
  if (std::abs(yawStep) < 1e-4f && std::abs(pitchStep) < 1e-4f) {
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

void Autopilot::SampleInput(World& world) {
  Surroundings s;
  if (!Sense(world, s)) {
    // Nothing to play, or the game stands still: let go of everything.
    if (fireHeld_) HoldKey(world, KeyCode::Mouse0, false);
    fireHeld_ = false;
    return;
  }
  PickTarget(world, s);
  ChooseMode(world, s);

  // Where to look: the target, else the nearest living enemy; with none, level.
  std::optional<Vec3> lookAt;
  if (s.target) lookAt = s.aim.point - s.eye;
  else if (!s.living.empty()) lookAt = AimPoint(world, *s.living.front(), s.eye, *s.player, s.mask).point - s.eye;
  // Where to go: each mode its own way.
  Vec3 walk{0.0f};
  switch (mode_) {
    case Mode::Cover: walk = CoverWalk(s); break;
    case Mode::Seek: walk = SeekWalk(world, s, *lookAt); break;
    case Mode::Fight:  // fights from where it stands
    case Mode::Idle: break;
  }
  if (mode_ != Mode::Seek) {
    vantage_.reset();
    vantageAge_ = 0.0f;
    seekClock_ = 0.0f;
    seekFrom_ = s.here;
  }
  TurnToward(world, *s.view, lookAt.value_or(Vec3(0.0f)), s.dt);
  WalkAlong(world, *s.view, walk);

  const bool onTarget = SightOnTarget(world, s);
  const bool fire = !settings_.holdFire && onTarget && !s.rifle->isReloading && s.rifle->ammo > 0;
  HoldKey(world, KeyCode::Mouse0, fire);
  fireHeld_ = fire;
  Reload(world, s, onTarget, fire);
}

bool Autopilot::Sense(World& world, Surroundings& s) {
  s.dt = world.time().deltaTime;
  s.player = world.FindWithTag(settings_.playerTag);
  s.rifle = s.player ? s.player->GetComponentInChildren<Rifle>() : nullptr;
  s.view = s.rifle ? (s.rifle->view ? s.rifle->view.get() : &s.rifle->gameObject()) : nullptr;
  if (s.view != view_.get()) Reset(s.view);
  if (!s.player || !s.rifle || !s.view || s.dt <= 0.0f) return false;
  s.mask = physics::LayerMaskOf(world, s.rifle->hitLayers);
  s.eye = s.view->transform().position();
  s.here = s.player->transform().position();

  // Hurt since the last frame?
  s.health = senses_.health ? senses_.health(world) : std::nullopt;
  s.hurt = s.health && lastHealth_ && *s.health < *lastHealth_;
  lastHealth_ = s.health;

  // The enemies still alive, nearest first.
  for (GameObject* e : world.FindGameObjectsWithTag(settings_.enemyTag))
    if (Alive(*e)) s.living.push_back(e);
  const Vec3 here = s.here;
  std::stable_sort(s.living.begin(), s.living.end(), [&](GameObject* a, GameObject* b) {
    return glm::length(a->transform().position() - here) < glm::length(b->transform().position() - here);
  });
  return true;
}

// The target: the one already aimed at while it stays in view, else the nearest in view.
void Autopilot::PickTarget(World& world, Surroundings& s) {
  GameObject* target = target_.get();
  if (target && std::find(s.living.begin(), s.living.end(), target) != s.living.end()) {
    s.aim = AimPoint(world, *target, s.eye, *s.player, s.mask);
    if (!s.aim.visible) target = nullptr;
  } else {
    target = nullptr;
  }
  if (!target)
    for (GameObject* e : s.living) {
      Aim a = AimPoint(world, *e, s.eye, *s.player, s.mask);
      if (a.visible) {
        target = e;
        s.aim = a;
        break;
      }
    }
  targetSeen_ = target && target == target_.get() ? targetSeen_ + s.dt : 0.0f;
  target_ = Ref<GameObject>(target);
  s.target = target;
}

void Autopilot::ChooseMode(World& world, const Surroundings& s) {
  // Hurt and low: run for cover (again, if cover turned out not to be).
  if (settings_.takeCover && s.hurt && s.health && *s.health <= settings_.coverHealth && !s.living.empty() &&
      (mode_ != Mode::Cover || coverLeft_ <= settings_.coverSeconds - 0.5f)) {
    if (std::optional<Vec3> spot = FindCover(world, *s.player, s.mask)) {
      mode_ = Mode::Cover;
      coverSpot_ = spot;
      coverLeft_ = settings_.coverSeconds + kCoverTravelSeconds;
    }
  }
  if (mode_ == Mode::Cover) {
    coverLeft_ -= s.dt;
    if (coverLeft_ <= 0.0f || s.living.empty()) {
      mode_ = Mode::Fight;
      coverSpot_.reset();
    }
  }
  if (mode_ != Mode::Cover) mode_ = s.target ? Mode::Fight : (s.living.empty() ? Mode::Idle : Mode::Seek);
}

// In cover: to the spot, then the stay there begins.
Vec3 Autopilot::CoverWalk(const Surroundings& s) {
  if (!coverSpot_) return Vec3(0.0f);
  Vec3 to = *coverSpot_ - s.here;
  to.y = 0.0f;
  if (glm::length(to) > kArrived) return to;
  if (coverLeft_ > settings_.coverSeconds) coverLeft_ = settings_.coverSeconds;  // arrived: the stay begins
  return Vec3(0.0f);
}

// Seeking: toward a spot that shows the nearest enemy, straight at it when there is none in
// reach; stuck for a while, a side-step.
Vec3 Autopilot::SeekWalk(World& world, const Surroundings& s, Vec3 lookAt) {
  vantageAge_ -= s.dt;
  if (vantageAge_ <= 0.0f) {
    vantage_ = FindVantage(world, *s.player, *s.living.front(), s.mask);
    vantageAge_ = settings_.vantageSeconds;
  }
  Vec3 walk = lookAt;
  if (vantage_) {
    Vec3 to = *vantage_ - s.here;
    to.y = 0.0f;
    if (glm::length(to) > 0.2f) walk = to;
  }
  seekClock_ += s.dt;
  if (sidestep_ > 0.0f) {
    sidestep_ -= s.dt;
    Vec3 side{lookAt.z, 0.0f, -lookAt.x};
    walk = side * static_cast<float>(sidestepSide_) + lookAt * 0.3f;
  } else if (seekClock_ >= settings_.seekStuckSeconds) {
    Vec3 moved = s.here - seekFrom_;
    moved.y = 0.0f;
    if (glm::length(moved) < 0.3f * settings_.seekStuckSeconds) {
      sidestep_ = 1.0f;
      sidestepSide_ = -sidestepSide_;
    }
    seekClock_ = 0.0f;
    seekFrom_ = s.here;
  }
  return walk;
}

// The trigger: held exactly while the sight is on a living enemy's hit receiver. A person needs
// a moment to react to an enemy coming into view; one already aimed at is fired on.
bool Autopilot::SightOnTarget(World& world, const Surroundings& s) const {
  RaycastOptions options;
  options.layers = s.mask;
  RaycastHit hit;
  const Vec3 forward = s.view->transform().forward();
  bool onTarget = false;
  if (physics::Raycast(world, s.eye, forward, s.rifle->range, hit, options) && hit.gameObject &&
      HasReceiver(*hit.gameObject))
    onTarget = LivingEnemyOf(world, hit.gameObject) != nullptr;
  if (onTarget && s.target && targetSeen_ < settings_.reactionSeconds) {
    RaycastHit again;
    if (physics::Raycast(world, s.eye, s.view->transform().forward(), s.rifle->range, again, options) &&
        LivingEnemyOf(world, again.gameObject) == s.target)
      onTarget = false;
  }
  return onTarget;
}

// Reload: an empty magazine, or a low one with nothing in the sight (always in cover).
void Autopilot::Reload(World& world, const Surroundings& s, bool onTarget, bool fire) {
  Input& input = world.input();
  const Rifle& rifle = *s.rifle;
  const bool low =
      rifle.ammo < rifle.magazineSize &&
      (rifle.ammo == 0 || mode_ == Mode::Cover ||
       (!onTarget && static_cast<float>(rifle.ammo) < settings_.reloadBelow * static_cast<float>(rifle.magazineSize)));
  if (input.GetKey(KeyCode::R)) input.ReleaseKey(KeyCode::R);
  else if (low && !rifle.isReloading && !fire) input.PressKey(KeyCode::R);
}

}  // namespace rl
