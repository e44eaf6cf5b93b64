/*
 * Turns what the level did in a frame into feedback the player sees: markers, a red sight, a
 * damage glow, the magazine, end-screen figures and a short notice. Observe runs after the world's
 * frame; it compares the score, health and enemy states with the ones it stored a frame earlier
 * and copies the rifle's numbers into plain fields. Draw and DrawNotice are const and paint from
 * those fields alone, so they show what the last Observe left. The rifle reference marks the
 * level: when it is empty and a rifle is found, the baselines start afresh.
 */
#include "app/desktop/Hud.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "game/enemies/BulletScript.h"
#include "game/enemies/EnemyAINavMesh.h"
#include "game/enemies/EnemyAINavMeshAlert1.h"
#include "game/enemies/Hit_Body.h"
#include "game/enemies/Patrolling.h"
#include "game/flow/FunctionScript.h"
#include "game/flow/GameMaster.h"
#include "game/flow/SavedKeys.h"
#include "game/flow/TagsAndNames.h"
#include "game/tanks/TankFireScript.h"
#include "game/tanks/TankScript.h"
#include "platform/engine/World.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/weaponkit/Rifle.h"

namespace rl {
namespace {

// Whether an enemy object is still in the fight, each kind by its own death counter.
std::optional<bool> AliveOf(const GameObject& o) {
  if (const auto* s = o.GetComponent<EnemyAINavMesh>()) return s->isDead == 0;
  if (const auto* s = o.GetComponent<EnemyAINavMeshAlert1>()) return s->isDead == 0;
  if (const auto* s = o.GetComponent<Patrolling>()) return s->isDead == 1;
  // A tank counts its way up to death: at 5 it is still alive, at 6 it is not.
  if (const auto* t = o.GetComponent<TankScript>()) return t->isDead < 6;
  return std::nullopt;
}

// A collider that belongs to an enemy: a body-hit receiver (a soldier's bone, a tank's hull).
bool IsEnemyPart(const GameObject* o) {
  if (!o) return false;
  if (o->GetComponent<Hit_Body>()) return true;
  // The tag may sit on the enemy's root while the ray hits a child's collider, so the walk goes up
  // through the parents until one carries it or the root is passed.
  for (const GameObject* p = o; p; p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr)
    if (p->CompareTag(tags::kEnemy)) return true;
  return false;
}

constexpr float kNearShot = 12.0f;  // units: an enemy shot this close may be the one that struck

}  // namespace

std::string FormatLevelTime(double seconds) {
  // Floors first, so 65.9 seconds still reads 1:05, and a negative time reads 0:00. Minutes are
  // not folded into hours: 3600 seconds gives 60:00.
  const long total = std::max(0L, static_cast<long>(std::floor(seconds)));
  return fmt::format("{}:{:02}", total / 60, total % 60);
}

// Measured from the bottom-right corner with a margin of 24: on a 1280 by 720 canvas the panel
// starts at (1026, 610).
UiRect AmmoRect(UiVector c) { return {c.x - 24 - 230, c.y - 24 - 86, 230, 86}; }
// On a 1280 by 720 canvas this spans x 320 to 960 and y 576 to 628, which ends left of the
// magazine panel at 1026.
UiRect NoticeRect(UiVector c) { return {(c.x - 640) * 0.5f, c.y - 92 - 52, 640, 52}; }
UiRect StatsCardRect() { return {170, 218, 940, 76}; }
std::vector<UiRect> HudRects(UiVector canvas) {
  UiRect ammo = AmmoRect(canvas);
  // The 30 must match the offset at which Draw puts the reload and low-ammo labels above the
  // panel, or a layout check would miss them.
  ammo.y -= 30;  // with the reload line above it
  ammo.height += 30;
  return {ammo, NoticeRect(canvas)};
}

void Hud::Notice(std::string text) {
  notice_ = std::move(text);
  // The full time starts again for each text, so a notice that replaces another is shown just as
  // long.
  noticeLeft_ = kNoticeSeconds;
}

void Hud::StartLevel(World& world, Rifle* rifle) {
  rifle_ = Ref<Rifle>(rifle);
  // The saved score is a running total, so its value now is the baseline: scoreGained is measured
  // from it, and the first frame sees no rise and shows no hit marker.
  startScore_ = lastScore_ = SavedKeyStore(world).GetInt(keys::kScore);
  // With no earlier reading, the first health value of the level cannot pass for damage against
  // the last level's.
  lastHealth_.reset();
  // The keys are raw pointers into the previous scene, so none may outlive it here.
  alive_.clear();
  shotsNear_.clear();
  stats_ = {};
  end_ = End::None;
}

void Hud::Observe(World& world, float dt) {
  // A negative frame time counts as zero, so the markers cannot grow and the level's clock cannot
  // run back.
  const float fade = std::max(dt, 0.0f);
  hit_ = std::max(0.0f, hit_ - fade);
  kill_ = std::max(0.0f, kill_ - fade);
  flash_ = std::max(0.0f, flash_ - fade);
  // DrawNotice tests only the text, so emptying it here is what takes the notice off the screen.
  if ((noticeLeft_ = std::max(0.0f, noticeLeft_ - fade)) <= 0.0f) notice_.clear();
  // Cleared before the early return and the playing test below, so the sight does not stay red
  // from an earlier frame.
  onEnemy_ = false;

  // A new rifle is a new level (the game scene loaded again).
  if (!rifle_) {
    if (Rifle* r = world.FindObjectOfType<Rifle>()) StartLevel(world, r);
  }
  Rifle* rifle = rifle_.get();
  if (!rifle) return;
  if (!player_) player_ = Ref<GameObject>(world.FindWithTag(tags::kPlayer));

  const FunctionScript* panel = world.FindObjectOfType<FunctionScript>();
  // Game over wins if the panel has both flags set; without a panel no end screen is assumed.
  end_ = !panel ? End::None : panel->isGameOver ? End::Over : panel->isLevelCompleted ? End::Complete : End::None;
  // A time scale of zero is a pause: the clock stops and the play HUD hides, while the markers
  // above keep fading.
  const bool playing = end_ == End::None && world.time().timeScale > 0.0f;
  playing_ = playing;
  if (playing) stats_.seconds += fade;  // the frame's time, as the game counts it while it runs

  // Hits the rules count raise the score by one each.
  const int32_t score = SavedKeyStore(world).GetInt(keys::kScore);
  // A jump of 3 adds 3 to hitsSeen_ but starts one marker. A fall shows nothing, yet lastScore_
  // follows it below, so the next rise is counted from the lower value.
  if (score > lastScore_) {
    hit_ = kHitMarkerSeconds;
    hitsSeen_ += score - lastScore_;
  }
  lastScore_ = score;
  // Must come before WatchDamage, which follows the object pointers in alive_: they are fresh only
  // because this call has just rebuilt the map.
  WatchEnemies(world);

  stats_.shots = rifle->shotsFired;
  stats_.hits = rifle->hitsLanded;
  stats_.scoreGained = score - startScore_;
  ammo_ = rifle->ammo;
  magazine_ = rifle->magazineSize;
  reloading_ = rifle->isReloading;
  reloadProgress_ = rifle->reloadProgress();

  if (const GameMaster* master = world.FindObjectOfType<GameMaster>()) WatchDamage(world, master->totalHealthBarLength);

  // The sight over an enemy: the rifle's own ray, as a shot would go.
  if (playing) {
    // The view's transform is the one to aim along when the rifle has one; the rifle's own
    // transform stands in otherwise.
    const Transform& v = rifle->view ? rifle->view->transform() : rifle->transform();
    RaycastOptions options;
    options.layers = physics::LayerMaskOf(world, rifle->hitLayers);
    RaycastHit hit;
    onEnemy_ =
        physics::Raycast(world, v.position(), v.forward(), rifle->range, hit, options) && IsEnemyPart(hit.gameObject);
  }
}

void Hud::WatchEnemies(World& world) {
  // Built from scratch each frame and swapped in at the end, so an enemy that has left the scene
  // drops out instead of leaving a stale pointer behind.
  std::unordered_map<const GameObject*, bool> now;
  bool killed = false;
  for (GameObject* e : world.FindGameObjectsWithTag(tags::kEnemy)) {
    const std::optional<bool> alive = AliveOf(*e);
    // Objects with the enemy tag but none of the known enemy components have no state to compare.
    if (!alive) continue;
    now[e] = *alive;
    // Only a change from alive to dead is a kill. An enemy first seen dead does not count, nor
    // does one that simply vanishes between frames.
    if (auto it = alive_.find(e); it != alive_.end() && it->second && !*alive) killed = true;
  }
  alive_ = std::move(now);
  if (killed) {
    kill_ = kKillMarkerSeconds;
    ++killsSeen_;
  }
}

// Finds damage by a drop in health, then works out its side from the shots stored by the previous
// call. The list is refilled at the end for the next call, so the order of reading, clearing and
// refilling matters.
void Hud::WatchDamage(World& world, int32_t health) {
  const GameObject* player = player_.get();
  const bool hurt = lastHealth_ && health < *lastHealth_;
  // Stored before the player is looked for, so a frame without a player still moves the baseline.
  lastHealth_ = health;
  if (!player) return;
  const Vec3 at = player->transform().position();
  if (hurt) {
    // The shot that struck is gone by now: the nearest one of the last frame came from its side;
    // without one, the nearest enemy's side.
    std::optional<Vec3> from;
    float best = 1e30f;
    for (const Vec3& p : shotsNear_)
      if (const float d = glm::length(p - at); d < best) best = d, from = p;
    if (!from)
      for (const auto& [e, alive] : alive_)
        if (alive)
          if (const float d = glm::length(e->transform().position() - at); d < best)
            best = d, from = e->transform().position();
    // The side is measured against where the player looks, so the glow matches the screen rather
    // than the map.
    const Transform& v = rifle_ && rifle_->view ? rifle_->view->transform() : player->transform();
    if (from) {
      const Vec3 d = *from - at;
      // Projects the offset on the view's right and forward axes. With a level view, a shot 3
      // units to the right and 4 ahead gives (3, 4), normalized to (0.6, 0.8).
      glm::vec2 side(glm::dot(d, v.right()), glm::dot(d, v.forward()));
      // A source straight above or at the player has no side, and normalizing a near-zero vector
      // would give no usable direction, so the previous one stays.
      if (glm::length(side) > 1e-4f) damageFrom_ = glm::normalize(side);
    }
    // Starts even when no source was found; the glow then uses the last known direction, which is
    // ahead at first.
    flash_ = kDamageFlashSeconds;
  }
  shotsNear_.clear();
  auto near = [&](const Component* c) {
    const Vec3 p = c->transform().position();
    // Positions are copied, not pointers, because the shot may be destroyed before the next frame
    // asks for it.
    if (glm::length(p - at) < kNearShot) shotsNear_.push_back(p);
  };
  for (const BulletScript* b : world.FindObjectsOfType<BulletScript>()) near(b);
  for (const TankFireScript* s : world.FindObjectsOfType<TankFireScript>()) near(s);
}

namespace {

void Sight(Draw2D& draw, const Box& box, float scale, const Rgba& color) {
  const glm::vec2 c{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
  // Everything scales from the half size of the box: for 100 by 100, r is 50, the gap 14, each arm
  // 27.5 long and 4.5 thick. Gap and arm reach 0.83 of r, so the arms stay inside the box.
  const float r = std::min(box.w, box.h) * 0.5f, gap = r * 0.28f, len = r * 0.55f, t = std::max(2.0f, r * 0.09f);
  const float grow = 1.5f * std::max(scale, 0.5f);
  // The first pass draws a dark, slightly larger copy as an outline; the second puts the colour on
  // top, which keeps the sight readable on bright ground.
  for (int pass = 0; pass < 2; ++pass) {
    const float g = pass == 0 ? grow : 0.0f;
    const Rgba ink = pass == 0 ? Rgba{0, 0, 0, 0.6f} : color;
    const Shape round{t * 0.5f + g};
    draw.Rect({c.x - t / 2 - g, c.y - gap - len - g, t + 2 * g, len + 2 * g}, ink, round);
    draw.Rect({c.x - t / 2 - g, c.y + gap - g, t + 2 * g, len + 2 * g}, ink, round);
    draw.Rect({c.x - gap - len - g, c.y - t / 2 - g, len + 2 * g, t + 2 * g}, ink, round);
    draw.Rect({c.x + gap - g, c.y - t / 2 - g, len + 2 * g, t + 2 * g}, ink, round);
    draw.Circle(c, t * 0.6f + g, ink);
  }
}

// Four short strokes pointing in at the sight, on its diagonals.
void Marker(Draw2D& draw, glm::vec2 c, float inner, float outer, float width, const Rgba& color) {
  for (int i = 0; i < 4; ++i) {
    // The index picks the signs: its lowest bit flips x and its upper half flips y. 0.7071 is one
    // over the square root of two, so d has length one and the radii stay true pixels.
    const glm::vec2 d{i % 2 == 0 ? 0.7071f : -0.7071f, i < 2 ? 0.7071f : -0.7071f};
    // Circles half a width apart overlap into a solid stroke. From 12 to 24 with width 4 that is 6
    // steps, so 7 circles; a very short stroke still gets 2 steps.
    const float steps = std::max(2.0f, (outer - inner) / (width * 0.5f));
    for (float k = 0; k <= steps; k += 1.0f) {
      const glm::vec2 p = c + d * (inner + (outer - inner) * k / steps);
      draw.Circle(p, width * 0.5f, color);
    }
  }
}

}  // namespace

// Picks one of three pictures: nothing without a rifle, the figures on an end screen, or the play
// HUD. A paused level matches none of them, so the game's own pause screen stays uncovered.
void Hud::Draw(Draw2D& draw, TextCache& text, const CanvasView& v, const std::vector<UiElement>& elements) const {
  const float s = v.scale;
  const float w = static_cast<float>(draw.width()), h = static_cast<float>(draw.height());
  if (!rifle_) {
    // Off a level only the notices show.
  } else if (end_ != End::None) {
    // The level's figures between the end screen's title and its buttons.
    const Box card = v.Centred().ToWindow(StatsCardRect());
    draw.Rect({card.x, card.y + 6 * s, card.w, card.h}, {0, 0, 0, 0.35f}, {16 * s, 14 * s});
    draw.Rect(card, {0.08f, 0.11f, 0.15f, 0.92f}, {16 * s, 1.0f, 0.15f});
    const std::pair<const char*, std::string> cells[] = {
        {"TIME", FormatLevelTime(stats_.seconds)},         {"SHOTS", fmt::format("{}", stats_.shots)},
        {"HITS", fmt::format("{}", stats_.hits)},          {"ACCURACY", fmt::format("{}%", stats_.accuracyPercent())},
        {"SCORE", fmt::format("+{}", stats_.scoreGained)},
    };
    // The divisor and the loop's bound both have to equal the number of cells above.
    const float cw = card.w / 5.0f;
    for (int i = 0; i < 5; ++i) {
      const float x = card.x + cw * static_cast<float>(i);
      DrawLabel(draw, text, cells[i].first, {x, card.y + 8 * s, cw, 24 * s}, 16 * s, TextAlign::Centre,
                {0.72f, 0.77f, 0.84f, 1}, true);
      DrawLabel(draw, text, cells[i].second, {x, card.y + 30 * s, cw, 40 * s}, 30 * s, TextAlign::Centre,
                i == 4 ? palette::kAccent : palette::kText, true);
    }
  } else if (player_ && playing_) {
    // Damage: a red glow along the side it came from.
    if (flash_ > 0.0f) {
      // Fades in a straight line: with 0.3 of the 0.6 seconds left the glow has half its starting
      // strength.
      const float a = 0.55f * flash_ / kDamageFlashSeconds;
      const float band = std::min(w, h) * 0.16f;
      const glm::vec2 d = damageFrom_;
      const Rgba red{0.9f, 0.08f, 0.05f, a}, none{0.9f, 0.08f, 0.05f, 0.0f};
      auto edge = [&](float weight, glm::vec2 a0, glm::vec2 a1, glm::vec2 b0, glm::vec2 b1) {
        // Opposite edges get weights of opposite sign, so at most one of each pair is drawn.
        if (weight <= 0.05f) return;
        Rgba c = red;
        // The factor keeps diagonal hits strong: a direction of (0.707, 0.707) lights two edges at
        // about 0.99 each instead of 0.7.
        c.a *= std::min(1.0f, weight * 1.4f);
        // a0-a1 the edge, b0-b1 the inner line
        draw.Triangle(a0, a1, b1, c, c, none);
        // The second half of the strip shares the diagonal a0-b1 with the first, so the fade to
        // the clear inner line has no seam.
        draw.Triangle(a0, b1, b0, c, none, none);
      };
      edge(d.x, {w, 0}, {w, h}, {w - band, 0}, {w - band, h});   // right
      edge(-d.x, {0, h}, {0, 0}, {band, h}, {band, 0});          // left
      edge(d.y, {0, 0}, {w, 0}, {0, band}, {w, band});           // ahead: the top edge
      edge(-d.y, {w, h}, {0, h}, {w, h - band}, {0, h - band});  // behind: the bottom edge
    }
    // The sight: red over an enemy, and the hit or kill marker around it.
    for (const UiElement& e : elements)
      if (e.image && (e.image->sprite == "Sight" || e.image->sprite == "Crosshair")) {
        const Box box = v.ToWindow(e.rect);
        if (onEnemy_) Sight(draw, box, s, {1.0f, 0.22f, 0.18f, 1.0f});
        const glm::vec2 c{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
        // A killing shot may raise the score too and start both timers, so the kill is tested
        // first and hides the white marker while it lasts.
        if (kill_ > 0.0f) {
          const float t = kill_ / kKillMarkerSeconds;
          // A wider black stroke goes under the red one as its outline. As t falls from 1 to 0 the
          // outer end moves from 34 to 42, so the marker spreads while it fades.
          Marker(draw, c, 16 * s, (34 + 8 * (1 - t)) * s, 5 * s, {0, 0, 0, 0.5f * t});
          Marker(draw, c, 16 * s, (34 + 8 * (1 - t)) * s, 3.5f * s, {1.0f, 0.2f, 0.15f, t});
        } else if (hit_ > 0.0f) {
          const float t = hit_ / kHitMarkerSeconds;
          Marker(draw, c, 12 * s, 24 * s, 4 * s, {0, 0, 0, 0.45f * t});
          Marker(draw, c, 12 * s, 24 * s, 2.5f * s, {1, 1, 1, t});
        }
      }
    // The magazine.
    const Box ammo = v.ToWindow(AmmoRect(v.size));
    draw.Rect(ammo, {0.03f, 0.05f, 0.07f, 0.55f}, {14 * s, 1.0f, 0.1f});
    // A fifth of the magazine, but at least one round: 30 rounds warn from 6 down, and a magazine
    // of 3 warns at 1.
    const bool low = ammo_ <= std::max(1, magazine_ / 5);
    // Reloading goes before low, so the count turns grey and stops warning once the player has
    // reacted.
    const Rgba count = reloading_ ? Rgba{0.7f, 0.74f, 0.8f, 1} : low ? Rgba{1.0f, 0.42f, 0.3f, 1} : palette::kText;
    DrawLabel(draw, text, fmt::format("{}", ammo_), {ammo.x + 14 * s, ammo.y + 4 * s, ammo.w * 0.5f, ammo.h * 0.66f},
              46 * s, TextAlign::Right, count, true);
    DrawLabel(draw, text, fmt::format("/ {}", magazine_),
              {ammo.x + ammo.w * 0.5f + 22 * s, ammo.y + 14 * s, ammo.w * 0.5f - 30 * s, ammo.h * 0.5f}, 24 * s,
              TextAlign::Left, {0.72f, 0.77f, 0.84f, 1}, true);
    const Box bar{ammo.x + 16 * s, ammo.y + ammo.h - 22 * s, ammo.w - 32 * s, 8 * s};
    if (reloading_) {
      draw.Rect(bar, {1, 1, 1, 0.15f}, {4 * s});
      draw.Rect({bar.x, bar.y, bar.w * std::clamp(reloadProgress_, 0.0f, 1.0f), bar.h}, palette::kAccent, {4 * s});
      DrawLabel(draw, text, "RELOADING", {ammo.x, ammo.y - 30 * s, ammo.w, 26 * s}, 18 * s, TextAlign::Centre,
                palette::kAccent, true);
    } else {
      // The test for zero avoids a division by zero before a magazine size is known.
      const float f = magazine_ > 0 ? static_cast<float>(ammo_) / static_cast<float>(magazine_) : 0.0f;
      draw.Rect(bar, {1, 1, 1, 0.12f}, {4 * s});
      draw.Rect({bar.x, bar.y, bar.w * f, bar.h}, low ? Rgba{1.0f, 0.42f, 0.3f, 0.9f} : Rgba{1, 1, 1, 0.7f}, {4 * s});
      if (low)
        DrawLabel(draw, text, ammo_ == 0 ? "EMPTY: RELOAD" : "LOW: RELOAD", {ammo.x, ammo.y - 30 * s, ammo.w, 26 * s},
                  18 * s, TextAlign::Centre, {1.0f, 0.42f, 0.3f, 1}, true);
    }
  }
}

// Kept apart from Draw so that it can go over everything else, and it needs no rifle, so notices
// also show off a level.
void Hud::DrawNotice(Draw2D& draw, TextCache& text, const CanvasView& v) const {
  const float s = v.scale;
  if (!notice_.empty()) {
    const Box n = v.ToWindow(NoticeRect(v.size));
    // Full strength until the last 0.4 seconds, then a linear fade: 0.2 seconds left gives half.
    // The panel, its shadow, the border and the text all share it.
    const float a = std::min(1.0f, noticeLeft_ / 0.4f);
    draw.Rect({n.x, n.y + 4 * s, n.w, n.h}, {0, 0, 0, 0.35f * a}, {14 * s, 10 * s});
    draw.Rect(n, {0.1f, 0.13f, 0.18f, 0.95f * a}, {14 * s, 1.0f, 0.15f});
    draw.Rect(n, {palette::kAccent.r, palette::kAccent.g, palette::kAccent.b, 0.8f * a},
              {14 * s, 1.0f, 0.0f, std::max(1.0f, 2 * s)});
    Rgba ink = palette::kText;
    ink.a = a;
    DrawLabel(draw, text, notice_, n, 22 * s, TextAlign::Centre, ink, false);
  }
}

}  // namespace rl
