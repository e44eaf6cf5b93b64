#include "app/headless/Campaign.h"

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/DeviceSchema.h"
#include "app/StopSignals.h"
#include "app/headless/GameAutopilot.h"
#include "game/enemies/BulletScript.h"
#include "game/flow/FunctionScript.h"
#include "game/flow/GameMaster.h"
#include "game/flow/SavedKeys.h"
#include "game/flow/TagsAndNames.h"
#include "game/tanks/TankFireScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/weaponkit/Rifle.h"

namespace rl {
namespace {

constexpr const char* kGameScene = "MainGameScene";
constexpr int kErrorLinesShown = 10;  // of a level that could not be played

// Put on the player: notes which kinds of enemy shot touched it in the frame. A shot that touched
// something else first in the same step does no harm, so a touch counts as a strike only in a
// frame in which the health fell.
class StrikeCounter final : public Behaviour {
 public:
  bool bullet = false;
  bool shell = false;
  void OnCollisionEnter(const Collision& c) override {
    if (!c.gameObject) return;
    bullet = bullet || c.gameObject->GetComponent<BulletScript>();
    shell = shell || c.gameObject->GetComponent<TankFireScript>();
  }
};

// One level of the campaign: the autopilot plays until the mission state has decided and the
// panel shows the outcome, or the time limit or the frame limit passes (a frame time so short
// that game time hardly moves must not keep a level going for ever).
class LevelFrontend final : public AutoplayFrontend {
 public:
  LevelFrontend(const CampaignOptions& o, int32_t level)
      : AutoplayFrontend(o.dt, Settings(o)), limit_(o.timeLimit), frameLimit_(o.frameLimit) {
    result_.level = level;
    result_.seed = o.seed;
    result_.outcome = "error";
    if (o.skill == PilotSkill::Human) {
      HumanPilot::Settings h;
      h.holdFire = o.holdFire;
      h.takeCover = !o.noCover;
      h.seed = o.seed * 1000u + static_cast<uint64_t>(level);  // a pilot's own draws per level and seed
      human_.emplace(MakeGameHumanPilot(std::move(h)));
    }
  }

  // EndFrame decides, this method acts on it: once ended_ is set no further frame time is given
  // and the run stops.
  std::optional<float> BeginFrame(World&) override {
    if (ended_) return std::nullopt;
    return dt_;
  }
  bool endsByItself() const override { return true; }

  void EndFrame(World& world) override {
    if (!started_) {
      scoreBefore_ = SavedKeyStore(world).GetInt(keys::kScore);
      started_ = true;
      result_.outcome = "timeout";
    }
    GameMaster* master = master_.get();
    if (!master) master_ = master = world.FindObjectOfType<GameMaster>();
    FunctionScript* panel = panel_.get();
    if (!panel) panel_ = panel = world.FindObjectOfType<FunctionScript>();
    if (!strikes_)
      if (GameObject* player = world.FindWithTag(tags::kPlayer))
        strikes_ = Ref<StrikeCounter>(player->AddComponent<StrikeCounter>());
    if (StrikeCounter* s = strikes_.get()) {
      const bool fell = master && lastHealth_ && master->totalHealthBarLength < *lastHealth_;
      result_.bulletStruck = result_.bulletStruck || (fell && s->bullet);
      result_.shellStruck = result_.shellStruck || (fell && s->shell);
      s->bullet = s->shell = false;
    }
    if (master) lastHealth_ = master->totalHealthBarLength;
    if (master && !decidedAt_ && (master->gameOverWaitStarted() || master->levelCompleteWaitStarted()))
      decidedAt_ = world.time().time;
    if (GameObject* player = world.FindWithTag(tags::kPlayer))
      if (Rifle* rifle = player->GetComponentInChildren<Rifle>()) {
        result_.shots = rifle->shotsFired;
        result_.hits = rifle->hitsLanded;
      }
    if (master) result_.health = master->totalHealthBarLength;
    result_.score = SavedKeyStore(world).GetInt(keys::kScore) - scoreBefore_;
    result_.seconds = decidedAt_ ? *decidedAt_ : world.time().time;
    const bool lost = panel && panel->isGameOver;
    const bool won = panel && panel->isLevelCompleted && !lost;
    if (lost || won) {
      result_.outcome = won ? "cleared" : "lost";
      ended_ = true;
    } else if (world.time().time >= limit_ || world.time().frameCount >= frameLimit_) {
      result_.outcome = "timeout";
      ended_ = true;
      limitHit_ = world.time().time >= limit_ ? fmt::format("{} s", limit_) : fmt::format("{} frames", frameLimit_);
      // What kept the level from ending, for whoever looks into it.
      for (GameObject* e : world.FindGameObjectsWithTag(tags::kEnemy)) {
        Vec3 p = e->transform().position();
        left_.push_back(fmt::format("\"{}\" at ({:.1f}, {:.1f}, {:.1f})", e->path(), p.x, p.y, p.z));
      }
    }
  }

  const LevelResult& result() const { return result_; }
  LevelResult& result() { return result_; }
  // The limit that ended an undecided level: "600 s" or "100000 frames".
  const std::string& limitHit() const { return limitHit_; }
  // The enemies still in play when the time ran out.
  const std::vector<std::string>& left() const { return left_; }

 private:
  // Static because the constructor calls it for the base class, before this object's own members
  // exist.
  static Autopilot::Settings Settings(const CampaignOptions& o) {
    Autopilot::Settings s;
    s.holdFire = o.holdFire;
    s.takeCover = !o.noCover;
    return s;
  }

  double limit_;
  int64_t frameLimit_;
  std::string limitHit_;
  LevelResult result_;
  bool started_ = false;
  bool ended_ = false;
  int32_t scoreBefore_ = 0;
  std::optional<double> decidedAt_;
  Ref<GameMaster> master_;
  Ref<FunctionScript> panel_;
  Ref<StrikeCounter> strikes_;
  std::optional<int32_t> lastHealth_;
  std::vector<std::string> left_;
};

// A folder of its own under the system's temporary folder, removed with this object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // mkdtemp writes the chosen name over the X's, so it needs a string that can be changed. On
    // failure path_ stays empty, which PlayCampaign tests before it starts a level.
    std::string pattern = (std::filesystem::temp_directory_path() / "ridgeline-campaign-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~TemporaryFolder() {
    // With an error code, remove_all reports a file system error there instead of throwing it out
    // of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

AutoplayFrontend::AutoplayFrontend(float dt, Autopilot::Settings settings)
    : dt_(dt), autopilot_(MakeGameAutopilot(std::move(settings))) {}

AutoplayFrontend::AutoplayFrontend(float dt, HumanPilot::Settings settings)
    : dt_(dt), autopilot_(MakeGameAutopilot()), human_(MakeGameHumanPilot(std::move(settings))) {}

void AutoplayFrontend::SampleInput(World& world) {
  if (human_) human_->SampleInput(world);
  else autopilot_.SampleInput(world);
}

int RunAutoplay(const RunOptions& options, std::ostream& out, std::ostream& err) {
  AutoplayFrontend frontend(options.dt);
  return RunWithFrontend(options, frontend, "run", out, err);
}

std::optional<std::string> ParseLevelRange(const std::string& text, int32_t& first, int32_t& last) {
  const std::string problem =
      fmt::format("{}: must be A-B with 1 <= A <= B <= {}, or one level N", text, keys::kLevelCount);
  auto number = [](const std::string& part, int32_t& value) {
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(part);
    return true;
  };
  const size_t dash = text.find('-');
  int32_t a = 0, b = 0;
  bool ok = dash == std::string::npos ? number(text, a) && number(text, b)
                                      : number(text.substr(0, dash), a) && number(text.substr(dash + 1), b);
  if (!ok || a < 1 || b > keys::kLevelCount || a > b) return problem;
  first = a;
  last = b;
  return std::nullopt;
}

std::vector<LevelResult> PlayCampaign(const CampaignOptions& o, std::ostream& err, int* stopped) {
  std::vector<LevelResult> results;
  auto stopWith = [&](int status) {
    if (stopped) *stopped = status;
    return results;
  };
  if (stopped) *stopped = 0;
  // Held across the levels: a signal between two levels stops the campaign as one during a level.
  StopSignals stopSignals;
  // Every level would refuse a broken device profile with the same lines: say them once, and
  // play none.
  {
    DeviceProfile profile(GameDeviceSchema());
    std::vector<std::string> problems;
    const std::filesystem::path file = DefaultDeviceProfile(o.assets);
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) profile.Load(file, problems);
    if (!problems.empty()) {
      for (const std::string& problem : problems) err << problem << '\n';
      err << fmt::format("ridgeline campaign: the device profile {} cannot be used; no level was played\n",
                         file.string());
      return stopWith(kRunBadInput);
    }
  }
  TemporaryFolder folder;
  if (folder.path().empty()) {
    err << "ridgeline campaign: cannot make a temporary folder for the saved keys\n";
    return results;
  }
  for (int32_t level = o.firstLevel; level <= o.lastLevel; ++level) {
    if (StopSignals::caught()) {
      // Stopped between two levels: the one about to start is the one interrupted.
      LevelResult next;
      next.level = level;
      next.seed = o.seed;
      next.outcome = "interrupted";
      results.push_back(next);
      return stopWith(kRunStoppedBySignal + StopSignals::caught());
    }
    bool stop = false;
    int status = 0;
    results.push_back(PlayLevel(o, level, folder.path() / "prefs.db", err, stop, &status));
    if (stop && status) return stopWith(status);
    if (stop) break;
  }
  // A signal after the last level's frames still says the campaign was stopped.
  if (StopSignals::caught()) return stopWith(kRunStoppedBySignal + StopSignals::caught());
  return results;
}

LevelResult PlayLevel(const CampaignOptions& o, int32_t level, const std::filesystem::path& prefs, std::ostream& err,
                      bool& stop, int* stoppedWith) {
  stop = false;
  if (stoppedWith) *stoppedWith = 0;
  RunOptions run;
  run.scene = kGameScene;
  run.dt = o.dt;
  run.seed = o.seed;
  run.assets = o.assets;
  run.prefs = prefs;
  run.now = LocalDateTime::Parse("2024-01-01T12:00:00");
  run.scriptText = fmt::format("0 set pref:{} {}\n", keys::kLevelDescription, level);
  run.scriptName = "<campaign>";
  LevelFrontend frontend(o, level);
  // The trace is kept only for its error lines, shown when the level could not be played.
  std::ostringstream trace, problems;
  int status = RunWithFrontend(run, frontend, "campaign", trace, problems);
  if (status >= kRunStoppedBySignal) {
    // Stopped from outside: the level is neither won nor lost, and no further level is played.
    err << fmt::format("ridgeline campaign: level {}: interrupted by signal {}; the campaign stops here\n", level,
                       status - kRunStoppedBySignal);
    frontend.result().outcome = "interrupted";
    stop = true;
    if (stoppedWith) *stoppedWith = status;
    return frontend.result();
  }
  if (status != kRunOk || !problems.str().empty()) {
    err << problems.str();
    std::istringstream lines(trace.str());
    int shown = 0;
    for (std::string line; std::getline(lines, line) && shown < kErrorLinesShown;)
      if (line.rfind("ERR ", 0) == 0) {
        err << line << '\n';
        ++shown;
      }
    if (status == kRunSceneFailed) {
      err << fmt::format(
          "ridgeline campaign: level {}: the scene \"{}\" could not be loaded from {}; the "
          "campaign stops here\n",
          level, kGameScene, o.assets.string());
      stop = true;
      return frontend.result();
    }
    if (status == kRunBadInput) {
      // The same options would be refused for every level.
      err << fmt::format("ridgeline campaign: level {}: the run could not start; the campaign stops here\n", level);
      stop = true;
      if (stoppedWith) *stoppedWith = kRunBadInput;
      return frontend.result();
    }
    err << fmt::format("ridgeline campaign: level {}: the run ended with status {}\n", level, status);
  }
  for (const std::string& enemy : frontend.left())
    err << fmt::format("ridgeline campaign: level {}: still in play after {}: {}\n", level, frontend.limitHit(), enemy);
  return frontend.result();
}

void PrintCampaign(const std::vector<LevelResult>& results, std::ostream& out) {
  out << fmt::format("{:>5}  {:<11}  {:>8}  {:>6}  {:>5}  {:>4}  {:>5}\n", "level", "outcome", "seconds", "health",
                     "shots", "hits", "score");
  for (const LevelResult& r : results)
    out << fmt::format("{:>5}  {:<11}  {:>8.2f}  {:>6}  {:>5}  {:>4}  {:>5}\n", r.level, r.outcome, r.seconds, r.health,
                       r.shots, r.hits, r.score);
}

int RunCampaign(const CampaignOptions& o, std::ostream& out, std::ostream& err) {
  int stopped = 0;
  std::vector<LevelResult> results = PlayCampaign(o, err, &stopped);
  if (stopped == kRunBadInput) return stopped;
  PrintCampaign(results, out);
  size_t cleared = 0;
  for (const LevelResult& r : results) cleared += r.outcome == "cleared";
  out << fmt::format("cleared {} of {}\n", cleared, results.size());
  if (stopped) return stopped;
  return !results.empty() && cleared == results.size() ? 0 : 1;
}

}  // namespace rl
