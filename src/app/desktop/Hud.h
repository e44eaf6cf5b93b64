#pragma once
// The desktop's feedback over a level, drawn by the frontend over the game's own screens (whose
// panels and behaviour stay as they are): a hit marker at the sight for every hit the game's
// rules count (the saved score rises), a larger red one when the hit killed, the magazine's
// count and a reload bar, a short red flash at the edge of the screen the damage came from, the
// sight red while it lies on an enemy, the level's time, shots, hits, accuracy and score gained
// on the level-complete and game-over screens, and short notices at the bottom (a link that could
// not be opened, ads removed).

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/Draw2D.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/UiElements.h"
#include "app/desktop/UiView.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace rl {

class Rifle;
class World;

// What the end screens show about the level just played.
struct LevelStats {
  double seconds = 0.0;  // game time played (a pause stops it)
  int shots = 0;         // the rifle's shots
  int hits = 0;          // shots that struck an enemy's collider
  int scoreGained = 0;   // what the level added to the total score
  // Hits of shots, 0 to 100; 0 with no shot.
  int accuracyPercent() const { return shots > 0 ? static_cast<int>(100.0 * hits / shots + 0.5) : 0; }
};

// "1:05" for 65 seconds.
std::string FormatLevelTime(double seconds);

// Where the HUD's pieces sit, on the window's canvas: the magazine at the bottom-right corner,
// notices in the middle above the bottom edge (clear of a banner at the top or the bottom).
UiRect AmmoRect(UiVector canvas);
UiRect NoticeRect(UiVector canvas);
// The stats strip of the end screens on the reference canvas (drawn in the middle of the
// window's), between the title and the buttons.
UiRect StatsCardRect();
// Every rectangle the HUD draws text in during play, for layout checks.
std::vector<UiRect> HudRects(UiVector canvas);

class Hud {
 public:
  static constexpr float kHitMarkerSeconds = 0.22f, kKillMarkerSeconds = 0.5f, kDamageFlashSeconds = 0.6f,
                         kNoticeSeconds = 3.0f;

  // After each frame of the world: what the frame changed. `dt` is the frame's time as handed to
  // the world (the level's clock counts it while the game runs; the markers fade by it also on a
  // frozen screen).
  void Observe(World& world, float dt);
  // A short line at the bottom for a few seconds; a new one replaces the one shown.
  void Notice(std::string text);

  // Over the game's screens: the markers, the sight, the magazine, the damage flash, the stats.
  void Draw(Draw2D& draw, TextCache& text, const CanvasView& view, const std::vector<UiElement>& elements) const;
  // Over everything: the notice.
  void DrawNotice(Draw2D& draw, TextCache& text, const CanvasView& view) const;

  // --- What the frame left, for drawing and tests --------------------------------------------
  float hitMarker() const { return hit_; }    // seconds left of the hit marker; 0: none
  float killMarker() const { return kill_; }  // seconds left of the kill marker
  int hitsSeen() const { return hitsSeen_; }
  int killsSeen() const { return killsSeen_; }
  // The side the last damage came from, as a direction in the view (x right, y ahead), and the
  // seconds left of its flash.
  glm::vec2 damageFrom() const { return damageFrom_; }
  float damageFlash() const { return flash_; }
  bool sightOnEnemy() const { return onEnemy_; }
  // The level being played (or just ended), from the start of its scene.
  const LevelStats& stats() const { return stats_; }
  // Which end screen shows: none, the level complete or the game over.
  enum class End { None, Complete, Over };
  End end() const { return end_; }
  bool inLevel() const { return static_cast<bool>(rifle_); }
  const std::string& notice() const { return notice_; }

 private:
  void StartLevel(World& world, Rifle* rifle);
  void WatchEnemies(World& world);
  void WatchDamage(World& world, int32_t health);

  Ref<Rifle> rifle_;
  Ref<GameObject> player_;
  int32_t startScore_ = 0, lastScore_ = 0;
  std::optional<int32_t> lastHealth_;
  std::unordered_map<const GameObject*, bool> alive_;  // each enemy's state at the last frame
  std::vector<Vec3> shotsNear_;                        // enemy shots close to the player at the last frame
  LevelStats stats_;
  End end_ = End::None;
  float hit_ = 0, kill_ = 0, flash_ = 0, noticeLeft_ = 0;
  int hitsSeen_ = 0, killsSeen_ = 0;
  glm::vec2 damageFrom_{0.0f, 1.0f};
  bool onEnemy_ = false;
  bool playing_ = false;  // the level runs (no pause, no end screen): the play HUD shows
  int ammo_ = 0, magazine_ = 0;
  bool reloading_ = false;
  float reloadProgress_ = 0.0f;
  std::string notice_;
};

}  // namespace rl
