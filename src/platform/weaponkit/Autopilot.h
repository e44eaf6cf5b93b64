#pragma once
// The autopilot: plays the player's part through the input alone, as a person at the controls
// would. Each frame's input phase it looks at the scene from the player's view, picks a visible
// living enemy, turns the view toward it only through the look axes ("Mouse X", "Mouse Y"),
// holds the trigger (Mouse0) while the sight is on a hit receiver of a living enemy, reloads (R)
// when the magazine runs low with nothing in the sight, walks ("Horizontal", "Vertical") toward
// the nearest enemy when none is in view, and, when hurt, runs to the nearest spot no living
// enemy can see and stays there while it reloads.
//
// What a player knows from looking at the screen and the game's rules (who is still alive, the
// health shown, the look control's sensitivity) comes through `Senses`, which the game fills in;
// the autopilot reads the world but never changes it except through the input.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace rl {

class GameObject;
class Rifle;
class World;

struct AutopilotSenses {
  // Whether an enemy is still alive. Default: unless a hit-point receiver on it is at 0 or less.
  std::function<bool(const GameObject& enemy)> isAlive;
  // The player's health as shown; empty: unknown (the autopilot never feels hurt).
  std::function<std::optional<int32_t>(World&)> health;
  // Degrees the view turns per unit of "Mouse X" and "Mouse Y". Default: 15 both.
  std::function<glm::vec2(const GameObject& view)> lookSensitivity;
};

struct AutopilotSettings {
  std::string playerTag = "Player";
  std::string enemyTag = "Enemy";
  float turnSpeed = 360.0f;        // degrees per second the hand turns the view at most
  float pitchLimit = 55.0f;        // never looks further up or down (the look control stops at 60)
  int32_t coverHealth = 70;        // hurt at or below this: take cover
  float coverSeconds = 2.5f;       // time spent in cover once there
  float coverSearch = 9.0f;        // farthest cover spot considered, units
  float reloadBelow = 0.35f;       // reload with nothing in the sight under this share of the magazine
  float seekStuckSeconds = 0.75f;  // seeking without getting anywhere this long: side-step
  float vantageSearch = 15.0f;     // farthest spot considered when looking for a view of an enemy
  float vantageSeconds = 1.0f;     // a vantage point is chosen anew this often while seeking
  float reactionSeconds = 0.25f;   // a newly seen enemy is fired at only after this long
  bool holdFire = false;           // aims and walks but never pulls the trigger
  bool takeCover = true;           // hides when hurt
};

class Autopilot {
 public:
  using Senses = AutopilotSenses;
  using Settings = AutopilotSettings;

  enum class Mode { Idle, Fight, Seek, Cover };

  Autopilot();
  explicit Autopilot(Senses senses, Settings settings = {});

  // The input for this frame (call during the frame's input phase).
  void SampleInput(World& world);

  Mode mode() const { return mode_; }
  // The enemy it is aiming at; null when none.
  GameObject* target() const { return target_.get(); }
  const Settings& settings() const { return settings_; }

 private:
  struct Aim {
    Vec3 point{0.0f};
    bool visible = false;
  };
  // What one frame's input is decided from.
  struct Surroundings {
    GameObject* player = nullptr;
    Rifle* rifle = nullptr;
    GameObject* view = nullptr;
    float dt = 0.0f;
    uint32_t mask = 0;  // the layers the rifle hits
    Vec3 eye{0.0f}, here{0.0f};
    std::optional<int32_t> health;
    bool hurt = false;                // the health fell since the last frame
    std::vector<GameObject*> living;  // enemies still alive, nearest first
    GameObject* target = nullptr;     // the enemy aimed at, in view
    Aim aim;                          // where on the target
  };
  // False when there is nothing to play (no player, rifle or view) or the game stands still.
  bool Sense(World& world, Surroundings& s);
  void PickTarget(World& world, Surroundings& s);
  void ChooseMode(World& world, const Surroundings& s);
  // The walk of each mode that walks (fighting stands, idle waits).
  Vec3 CoverWalk(const Surroundings& s);
  Vec3 SeekWalk(World& world, const Surroundings& s, Vec3 lookAt);
  bool SightOnTarget(World& world, const Surroundings& s) const;
  void Reload(World& world, const Surroundings& s, bool onTarget, bool fire);
  void Reset(GameObject* view);
  bool Alive(const GameObject& enemy) const;
  // The best point of a living enemy to aim at, and whether the view can see it.
  Aim AimPoint(World& world, GameObject& enemy, Vec3 eye, const GameObject& player, uint32_t mask) const;
  // The enemy (Enemy-tagged, living) whose tree holds `object`; null when none.
  GameObject* LivingEnemyOf(World& world, GameObject* object) const;
  std::optional<Vec3> FindCover(World& world, const GameObject& player, uint32_t mask) const;
  // The nearest free spot from which `enemy` can be seen; none when no spot within reach shows it.
  std::optional<Vec3> FindVantage(World& world, const GameObject& player, GameObject& enemy, uint32_t mask) const;
  void TurnToward(World& world, const GameObject& view, Vec3 direction, float dt);

  Senses senses_;
  Settings settings_;
  Mode mode_ = Mode::Idle;
  Ref<GameObject> view_;  // the view the state below belongs to
  Ref<GameObject> target_;
  float targetSeen_ = 0.0f;  // seconds the current target has been in view
  float yaw_ = 0.0f;         // where the view settles for the motion given so far, degrees
  float pitch_ = 0.0f;
  std::optional<int32_t> lastHealth_;
  float coverLeft_ = 0.0f;
  std::optional<Vec3> coverSpot_;
  Vec3 seekFrom_{0.0f};
  std::optional<Vec3> vantage_;  // where seeking goes, while it lasts
  float vantageAge_ = 0.0f;
  float seekClock_ = 0.0f;
  float sidestep_ = 0.0f;  // seconds of side-stepping left; its sign is the side
  int32_t sidestepSide_ = 1;
  int stillFrames_ = 0;  // frames the hand has not moved the view
  bool fireHeld_ = false;
};

}  // namespace rl
