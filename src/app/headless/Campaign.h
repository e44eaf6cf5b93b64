#pragma once
// `ridgeline campaign`: plays levels A to B of the game scene in order, headless, each with the
// autopilot at the controls, on one saved-keys store (so the score and the cleared levels carry
// from level to level as in a player's game), and prints one row a level.
//
// `ridgeline run --autoplay` is a plain headless run with the autopilot feeding the input after
// the script's lines of each frame.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/Frontend.h"
#include "app/headless/HeadlessRunner.h"
#include "platform/weaponkit/Autopilot.h"
#include "platform/weaponkit/HumanPilot.h"

namespace rl {

// Who plays: the autopilot ("expert": quick, sure aim, sees every enemy it has a line to) or the
// pilot with a person's limits ("human": docs/campaign.md).
enum class PilotSkill { Expert, Human };

struct CampaignOptions {
  uint64_t seed = 1;
  PilotSkill skill = PilotSkill::Expert;
  int32_t firstLevel = 1;
  int32_t lastLevel = 10;
  float dt = 0.02f;             // seconds per frame
  double timeLimit = 600.0;     // game seconds a level may last before it counts as not cleared
  int64_t frameLimit = 100000;  // frames a level may last, whatever the frame time
  bool holdFire = false;        // the autopilot never pulls the trigger
  bool noCover = false;         // the autopilot never hides
  std::filesystem::path assets;
};

struct LevelResult {
  int32_t level = 0;
  std::string outcome;   // "cleared", "lost", "timeout", "interrupted" (a signal stopped the campaign), or
                         // "error" (the scene did not run)
  double seconds = 0.0;  // game seconds until the outcome was decided
  int32_t health = 0;    // health left
  int32_t shots = 0;
  int32_t hits = 0;
  int32_t score = 0;          // points this level added to "Score"
  uint64_t seed = 0;          // the seed it was played with
  bool bulletStruck = false;  // a soldier's bullet struck the player
  bool shellStruck = false;   // a tank shell struck the player
};

// "A-B" or "N" into a level range within 1..10; an error message otherwise.
std::optional<std::string> ParseLevelRange(const std::string& text, int32_t& first, int32_t& last);

// Plays the levels; problems (a scene that did not load) go to `err`. A campaign that stops early
// sets `stopped` to its exit status: 2 when the runs cannot start (a broken device profile: no
// level is played), 128 plus the signal when one stopped it (StopSignals.h; the level under way,
// or the one about to start, is the last row, "interrupted"); 0 otherwise.
std::vector<LevelResult> PlayCampaign(const CampaignOptions& options, std::ostream& err, int* stopped = nullptr);
// Plays one level with the saved keys at `prefs`; `stop` is set when no further level should be
// played: the scene could not be loaded, the run could not start (`stoppedWith` 2) or a signal
// stopped it (`stoppedWith` 128 plus the signal, the level "interrupted").
LevelResult PlayLevel(const CampaignOptions& options, int32_t level, const std::filesystem::path& prefs,
                      std::ostream& err, bool& stop, int* stoppedWith = nullptr);
// The table's header and rows, as printed.
void PrintCampaign(const std::vector<LevelResult>& results, std::ostream& out);
// Plays, prints, and returns 0 when every level was cleared, 1 otherwise, or the status of a
// campaign that stopped early (PlayCampaign; the rows played so far are printed).
int RunCampaign(const CampaignOptions& options, std::ostream& out, std::ostream& err);

// The fixed-frame-time frontend with the game's autopilot at the controls.
class AutoplayFrontend : public Frontend {
 public:
  explicit AutoplayFrontend(float dt, Autopilot::Settings settings = {});
  // The human-like pilot at the controls instead.
  AutoplayFrontend(float dt, HumanPilot::Settings settings);
  std::optional<float> BeginFrame(World&) override { return dt_; }
  void SampleInput(World& world) override;
  Autopilot& autopilot() { return autopilot_; }
  HumanPilot* human() { return human_ ? &*human_ : nullptr; }

 protected:
  float dt_;
  Autopilot autopilot_;
  std::optional<HumanPilot> human_;
};

// `ridgeline run --autoplay`.
int RunAutoplay(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rl
