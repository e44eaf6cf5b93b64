#pragma once
// A pilot with a person's limits, for measuring how the levels feel to a player rather than to a
// perfect machine. Like the autopilot it plays through the input alone ("Mouse X", "Mouse Y",
// Mouse0, R, "Horizontal", "Vertical"), but:
//
// - it sees only enemies inside the camera's field of view and in line of sight, and keeps a
//   short memory of where it last saw each one; an enemy it has never seen, or has forgotten,
//   plays no part in what it does (the eye, `Look`, is the only code that visits the enemies, and
//   it hands on nothing about one that is out of view);
// - it needs a reaction time before the view starts toward a newly chosen enemy;
// - its hand turns the view at a bounded angular speed: a fast flick that slows as it settles,
//   overshooting a little and coming back;
// - every shot carries an aim error, drawn anew after each shot;
// - it explores to find enemies, moves to cover when hurt, waits there while it reloads, then
//   peeks out again toward where it last saw an enemy.
//
// The limits are the constants in namespace `human` below, each with where its value comes from.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/weaponkit/Autopilot.h"

namespace rl {

class GameObject;
class Rifle;
class World;

namespace human {
// Simple visual reaction time of an alert adult is about 200-250 ms; choosing among several
// targets, or one appearing away from where the eyes rest, takes up to about 350 ms.
inline constexpr float kReactionMin = 0.20f;  // seconds
inline constexpr float kReactionMax = 0.35f;
// Practised players flick a mouse view at up to about 400 degrees a second; the hand slows as the
// crosshair nears the target (the slow final phase of an aimed movement), here in proportion to
// the angle left, reaching the target with a time constant of 1/kSettleRate.
inline constexpr float kFlickPeak = 400.0f;  // degrees per second, never exceeded
inline constexpr float kSettleRate = 9.0f;   // 1 / seconds
inline constexpr float kSettleFloor = 6.0f;  // degrees per second: the last fraction of a degree still ends
// Fast aimed movements overshoot by a few per cent of their amplitude before a correction.
inline constexpr float kOvershootShare = 0.06f;
inline constexpr float kOvershootMost = 2.5f;  // degrees
inline constexpr float kFlickFrom = 8.0f;      // degrees: a turn this large is a flick (and may overshoot)
// A person's aim on a small target spreads by about half a degree when settled and about one
// degree right after a turn; the error is drawn per shot, per axis, with that standard deviation.
inline constexpr float kAimSpreadSettled = 0.5f;  // degrees
inline constexpr float kAimSpreadMoving = 1.0f;   // degrees
inline constexpr float kSettleSeconds = 1.0f;     // still this long: the spread is the settled one
// The trigger is pulled when the crosshair looks on the intended point within this angle, in
// bursts of a few shots with a short pause to re-aim between them.
inline constexpr float kTriggerTolerance = 0.6f;  // degrees
inline constexpr int kBurstMin = 2, kBurstMax = 4;
inline constexpr float kBurstPause = 0.25f;  // seconds
// Where an object was last seen stays in mind for a few seconds (short-term memory of a location
// out of view fades within seconds).
inline constexpr float kMemorySeconds = 5.0f;
// The desktop window's shape (1280 x 720): the horizontal field of view follows from the camera's
// vertical one.
inline constexpr float kAspect = 16.0f / 9.0f;
// A figure farther than this is too small on the screen to be noticed (a soldier 1.8 units tall
// is about 6 pixels there).
inline constexpr float kNoticeDistance = 140.0f;
// Hurt at or below this health, the pilot goes to cover; there it waits, then peeks out again.
inline constexpr int32_t kCoverHealth = 75;
inline constexpr float kCoverStayMin = 2.0f, kCoverStayMax = 3.5f;  // seconds
inline constexpr float kCoverSearch = 10.5f;                        // farthest cover considered, units
// While exploring, the head sweeps from side to side to cover more than the field of view.
inline constexpr float kSweepDegrees = 55.0f;
inline constexpr float kSweepPeriod = 4.0f;    // seconds for one sweep there and back
inline constexpr float kExploreRange = 70.0f;  // farthest from the start it goes looking, units
// Hit by an unseen shooter, or put somewhere new, a person stops and looks all round.
inline constexpr float kAlarmSeconds = 2.0f;
}  // namespace human

struct HumanPilotSettings {
  std::string playerTag = "Player";
  std::string enemyTag = "Enemy";
  uint64_t seed = 1;      // of the pilot's own draws (never the game's generator)
  bool holdFire = false;  // aims and walks but never pulls the trigger
  bool takeCover = true;  // goes to cover when hurt
};

class HumanPilot {
 public:
  using Senses = AutopilotSenses;
  using Settings = HumanPilotSettings;

  enum class Mode { Idle, Explore, Engage, Search, Cover, Peek };

  explicit HumanPilot(Senses senses = {}, Settings settings = {});

  // The input for this frame (call during the frame's input phase).
  void SampleInput(World& world);

  Mode mode() const { return mode_; }
  // The enemy it is aiming at, once it has reacted to it; null when none.
  GameObject* target() const { return reactionLeft_ <= 0.0f ? target_.get() : nullptr; }
  // The enemies it knows of: seen now or within the memory span.
  size_t known() const { return known_.size(); }
  bool remembers(const GameObject& enemy) const;
  // Degrees of view turn asked for in the last frame (through the look axes).
  float lastTurn() const { return lastTurn_; }

 private:
  struct Known {
    Ref<GameObject> enemy;
    Vec3 lastSeen{0.0f};  // its pivot where it was last seen
    Vec3 aimPoint{0.0f};  // the part of it to aim at, where last seen
    float unseenFor = 0.0f;
    bool visible = false;
  };
  struct Sight {
    bool visible = false;
    Vec3 point{0.0f};
  };

  void Reset(GameObject* view);
  // The eye: what of `enemy` shows in the view this frame.
  Sight Look(World& world, GameObject& enemy, const GameObject& view, const GameObject& player, uint32_t mask) const;
  void Perceive(World& world, const GameObject& view, const GameObject& player, uint32_t mask, float dt);
  Known* Find(const GameObject* enemy);
  std::optional<Vec3> FindCover(World& world, const GameObject& player, uint32_t mask) const;
  std::optional<Vec3> FindVantage(World& world, const GameObject& player, Vec3 point, uint32_t mask) const;
  Vec3 ExploreGoal(World& world, const GameObject& player, uint32_t mask);
  void Hand(World& world, const GameObject& view, float yaw, float pitch, float dt);
  float Spread() const;
  void DrawAimError();

  Senses senses_;
  Settings settings_;
  Random random_;
  Mode mode_ = Mode::Idle;
  Ref<GameObject> view_;
  std::vector<Known> known_;
  Ref<GameObject> target_;
  float reactionLeft_ = 0.0f;
  // The hand.
  float yaw_ = 0.0f, pitch_ = 0.0f;  // where the view settles for the motion given so far
  glm::vec2 overshoot_{0.0f};        // added to the goal while a flick overshoots
  glm::vec2 lastGoal_{0.0f};
  float stillFor_ = 0.0f;  // seconds the hand has moved less than a degree a second
  int stillFrames_ = 0;
  float lastTurn_ = 0.0f;
  glm::vec2 aimError_{0.0f};  // degrees, yaw and pitch
  int32_t shotsSeen_ = 0;
  int burstLeft_ = 0;
  float burstPause_ = 0.0f;
  bool fireHeld_ = false;
  // Health and cover.
  std::optional<int32_t> lastHealth_;
  float coverLeft_ = 0.0f;
  bool coverArrived_ = false;
  std::optional<Vec3> coverSpot_;
  std::optional<Vec3> peekSpot_;
  float peekLeft_ = 0.0f;
  // Exploring and searching.
  Vec3 start_{0.0f};
  Vec3 advance_{0.0f, 0.0f, 1.0f};  // the way into the level: where the view faced at the start
  std::optional<Vec3> goal_;
  float goalAge_ = 0.0f;
  Vec3 stuckFrom_{0.0f};
  float stuckClock_ = 0.0f;
  std::optional<Vec3> vantage_;
  float vantageAge_ = 0.0f;
  float clock_ = 0.0f;
  bool placed_ = false;
  Vec3 lastHere_{0.0f};
  float alarm_ = 0.0f;
  float alarmYaw_ = 0.0f;
  std::unordered_map<int64_t, int> visits_;  // coarse cells of the ground walked through
};

}  // namespace rl
