#include "app/headless/HeadlessRunner.h"

#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

#include <fmt/format.h>

#include "app/AssetFolder.h"
#include "app/DeviceSchema.h"
#include "app/GameTypes.h"
#include "app/RunPrefs.h"
#include "app/RunServices.h"
#include "app/StopSignals.h"
#include "app/headless/Replay.h"
#include "app/headless/Script.h"
#include "app/headless/ScriptPlayer.h"
#include "app/headless/Trace.h"
#include "app/headless/TraceScreenCalls.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/SoundSystem.h"
#include "platform/data/Assets.h"
#include "platform/data/Json.h"
#include "platform/engine/JobPool.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/Platform.h"

#ifndef RIDGELINE_DEFAULT_ASSETS
#define RIDGELINE_DEFAULT_ASSETS "assets"
#endif

namespace rl {
namespace {

constexpr const char* kTemporaryFolderShownAs = "<temporary>";

// Everything that can be known wrong before a frame runs; one line each to `err`.
struct Prepared {
  Script script;
  std::unique_ptr<DeviceProfile> device = std::make_unique<DeviceProfile>(GameDeviceSchema());
};

bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Plays the script's device lines on a copy of the profile, so that a patch that would break it
// is refused before the run starts, like any other script line that cannot be used.
bool CheckDevicePatches(const Prepared& p, std::ostream& err) {
  DeviceProfile copy(GameDeviceSchema());
  std::vector<std::string> problems;
  copy.Patch(p.device->value(), "the device profile", problems);
  for (const ScriptLine& line : p.script.lines)
    if (line.command == ScriptCommand::Device)
      copy.Patch(line.value, fmt::format("{}:{}: device", p.script.file, line.line), problems);
  for (const std::string& problem : problems) err << problem << '\n';
  return problems.empty();
}

// The saved keys of a recorded run, told to the recorder once it is open (RecordedPrefs).
class LateRecordedPrefs final : public PrefsStore {
 public:
  explicit LateRecordedPrefs(PrefsStore& store) : store_(store) {}
  int32_t GetInt(std::string_view key) const override { return store_.GetInt(key); }
  void SetInt(std::string_view key, int32_t value) override {
    if (recorder) recorder->PrefWritten(key, value);
    store_.SetInt(key, value);
  }
  bool HasKey(std::string_view key) const override { return store_.HasKey(key); }
  std::vector<std::pair<std::string, int32_t>> All() const override { return store_.All(); }
  ReplayRecorder* recorder = nullptr;

 private:
  PrefsStore& store_;
};

// Plays the frames at the fixed frame time of the options.
class FixedStep final : public Frontend {
 public:
  explicit FixedStep(float dt) : dt_(dt) {}
  std::optional<float> BeginFrame(World&) override { return dt_; }

 private:
  float dt_;
};

// Runs the script's lines and then the frontend's input in the input phase; the script's prints
// at the end of the frame. A recorded run also writes down what the game saw in the phase.
class RunHooks final : public FrameHooks {
 public:
  RunHooks(ScriptPlayer& script, Frontend& frontend) : script_(script), frontend_(frontend) {}
  // The script's own lines that act on the world are copied into the replay; the input the game
  // saw is written down after the frontend's part.
  void Record(ReplayRecorder* recorder, const Script* script) {
    recorder_ = recorder;
    scriptLines_ = script;
  }
  void SampleInput(World& world) override {
    script_.SampleInput(world);
    if (!recorder_) return frontend_.SampleInput(world);
    CopyScriptLines(world.time().frameCount);
    recorder_->BeginFrontend();
    frontend_.SampleInput(world);
    recorder_->EndFrontend();
    recorder_->EndInput(world.input(), world.time().frameCount);
  }
  void EndOfFrame(World& world) override { script_.EndOfFrame(world); }

 private:
  void CopyScriptLines(int64_t frame) {
    const auto& lines = scriptLines_->lines;
    for (; next_ < lines.size() && lines[next_].frame <= frame; ++next_) {
      const ScriptLine& l = lines[next_];
      if (l.frame < frame) continue;
      switch (l.command) {
        // Key, axis and pointer lines are written as the input the game saw; click and
        // screenshot lines act through the window, whose part is written down as it happens.
        case ScriptCommand::Key:
        case ScriptCommand::Axis:
        case ScriptCommand::Pointer:
        case ScriptCommand::Click:
        case ScriptCommand::Screenshot:
        case ScriptCommand::FrameTime:
        case ScriptCommand::KeyDown:
        case ScriptCommand::KeyUp:
        case ScriptCommand::Take:
        case ScriptCommand::Canvas:
        case ScriptCommand::Quit: break;
        default: recorder_->CopyLine(l); break;
      }
    }
  }

  ScriptPlayer& script_;
  Frontend& frontend_;
  ReplayRecorder* recorder_ = nullptr;
  const Script* scriptLines_ = nullptr;
  size_t next_ = 0;
};

bool Prepare(const RunOptions& o, Frontend& frontend, const char* command, Prepared& p, std::ostream& err) {
  bool ok = true;
  auto fail = [&](const std::string& message) {
    err << "ridgeline " << command << ": " << message << '\n';
    ok = false;
  };
  if (o.scene.empty() == !o.sceneFile) fail("give exactly one of --scene NAME or --scene-file PATH");
  if (o.sceneFile && !IsFile(*o.sceneFile)) fail(fmt::format("--scene-file {}: no such file", o.sceneFile->string()));
  if (!(o.dt > 0.0f)) fail(fmt::format("--dt {}: must be more than 0", o.dt));
  if (o.frames && *o.frames < 0) fail(fmt::format("--frames {}: must be 0 or more", *o.frames));
  if (!IsFolder(o.assets)) fail(fmt::format("--assets {}: no such folder", o.assets.string()));
  // The profile's problems are placed in its file, as scene data's are: no prefix.
  std::vector<std::string> deviceProblems;
  const std::filesystem::path deviceFile = o.device ? *o.device : DefaultDeviceProfile(o.assets);
  if (o.device || IsFile(deviceFile)) p.device->Load(deviceFile, deviceProblems);
  for (const std::string& problem : deviceProblems) err << problem << '\n';
  if (!deviceProblems.empty()) ok = false;
  // A replay given as a script is held to a replay's checks: its format and build.
  const bool replay = o.script && LooksLikeReplay(*o.script);
  std::string replayError;
  if (replay && !CheckReplay(*o.script, replayError)) fail(replayError);
  if (replayError.empty() && (o.script || !o.scriptText.empty())) {
    ScriptParse parse = o.script ? LoadScript(o.script->string(), replay) : ParseScript(o.scriptText, o.scriptName);
    for (const std::string& e : parse.errors) err << e << '\n';
    if (!parse.ok()) ok = false;
    p.script = std::move(parse.script);
    const ScriptLine* windowed = p.script.firstWindowedLine();
    if (ok && windowed && !frontend.scriptFrontend())
      fail(fmt::format("{}:{}: click and screenshot lines need a window: use ridgeline play", p.script.file,
                       windowed->line));
  }
  if (ok && !CheckDevicePatches(p, err)) ok = false;
  if (ok && o.record && !o.recordQuietly &&
      (IsFolder(*o.record) || !IsFolder(o.record->parent_path().empty() ? "." : o.record->parent_path())))
    fail(fmt::format("--record {}: cannot write a replay there (no such folder, or a folder)", o.record->string()));
  if (ok && !o.frames && !p.script.hasQuit() && !frontend.endsByItself())
    fail("without --frames the run needs a script with a quit line, or it would never end");
  return ok;
}

}  // namespace

std::filesystem::path DefaultAssetsFolder() { return FindAssets(AssetSearchFromEnvironment()); }

int RunHeadless(const RunOptions& o, std::ostream& out, std::ostream& err) {
  FixedStep fixed(o.dt);
  return RunWithFrontend(o, fixed, "run", out, err);
}

int RunWithFrontend(const RunOptions& o, Frontend& frontend, const char* command, std::ostream& out,
                    std::ostream& err) {
  StopSignals stopSignals;
  Prepared prepared;
  if (!Prepare(o, frontend, command, prepared, err)) return kRunBadInput;

  TraceWriter trace(out);
  const World* live = nullptr;  // the world, while it exists
  int64_t lastFrame = 0;
  auto frame = [&] { return live ? live->time().frameCount : lastFrame; };
  // Declared before the world: behaviours may still use them while it is torn down.
  RunPrefs prefs(o.prefs);
  RunServices services(trace, frame, std::move(prepared.device));
  // The temporary folder's name changes from run to run; the trace must not.
  if (!prefs.temporaryFolder().empty()) trace.Mask(prefs.temporaryFolder().string(), kTemporaryFolderShownAs);
  // The run's log: the trace, and the log file when one is asked for. Lent to the platform set
  // and current for the whole run: the save file is opened before the set exists and closed
  // after it is gone, and what that says belongs to the run too.
  RunLog runLog;
  runLog.Add(std::make_unique<TraceLogSink>(trace, frame));
  if (o.logFile) runLog.Add(std::make_unique<FileLogSink>(o.logFile->string()));
  LogScope logScope(&runLog);
  std::unique_ptr<Platform> platform;
  World* world = nullptr;

  ScriptPlayer player(prepared.script, trace);
  player.SetDeviceProfile(&services.profile());
  player.SetDialog(&services.dialog());
  player.SetFrontend(frontend.scriptFrontend());
  RunHooks hooks(player, frontend);
  player.ApplyBeforeLoad(prefs.Open());
  const LocalDateTime startTime = o.now ? *o.now : DeviceClock().Now();
  // A recorded run's recorder, open from just before the scene loads to the run's end.
  std::unique_ptr<ReplayRecorder> recorder;
  TypeRegistry types;
  RegisterGameTypes(types);
  AssetLibrary assets(o.assets, types);

  // The run's platform set: the store stays the RunPrefs' (closed after the world), the service
  // stand-ins RunServices', and the screens' calls become trace records.
  PlatformParts parts;
  parts.log = PlatformPart<RunLog>::Lent(runLog);
  // The saved keys of a recorded run pass the recorder, which opens before the first frame.
  LateRecordedPrefs recordingStore(prefs.store());
  parts.store = PlatformPart<PrefsStore>::Lent(o.record ? static_cast<PrefsStore&>(recordingStore) : prefs.store());
  parts.screenCalls =
      PlatformPart<ScreenCalls>::Owned(std::make_unique<TraceScreenCalls>(trace, frame, [&] { return world; }));
  if (LinkOpener* opener = frontend.linkOpener()) services.UseLinkOpener(*opener);
  services.Lend(parts, prefs.file());
  parts.adTestPanel = o.adTestPanel;
  platform = std::make_unique<Platform>(std::move(parts));
  platform->AddSystem<AnimationSystem>();
  world = &platform->world();
  live = world;
  services.Attach(*world);
  world->scenes().SetSceneSource(&assets);
  world->SetTypes(&types);
  world->random().Seed(o.seed);
  world->clock().SetStart(startTime);
  world->scenes().SetSceneLoadedListener([&](const std::string& name) { trace.WriteScene(frame(), name); });
  // Physics and sound go before the world does: its last objects still leave them. The physics'
  // job pool outlives both.
  static_assert(JobPool::kMaxThreads == 64, "--threads says 1 to 64");
  std::unique_ptr<JobPool> jobs = o.threads > 1 ? std::make_unique<JobPool>(o.threads) : nullptr;
  auto physics =
      std::make_unique<PhysicsSystem>(*world, PhysicsLayers::LoadOrDefault(o.assets / "config" / "physics.json"));
  physics->UseJobs(jobs.get());

  frontend.Attach(*world);
  frontend.AttachServices(services);
  // The frontend's sound output, or none: every play is still counted.
  NullAudioBackend silence;
  AudioBackend* audioOut = frontend.audioBackend();
  auto sound =
      std::make_unique<SoundSystem>(*world, o.assets / "resources", audioOut ? *audioOut : silence, platform->volume());

  player.SetServices(&services.ads(), services.playGames());
  if (services.playGamesStore()) player.ApplyServicesStart(*services.playGamesStore(), services.ads());

  auto finish = [&](int status) {
    lastFrame = frame();
    if (recorder) {
      frontend.TellPersonActions(nullptr);
      recorder->Finish(lastFrame);
      recordingStore.recorder = nullptr;
    }
    frontend.Detach(*world);
    physics.reset();
    sound.reset();
    services.Detach();
    live = nullptr;
    world = nullptr;
    platform.reset();
    prefs.Close();
    trace.WriteEnd(lastFrame);
    return status;
  };

  std::string scene = o.scene;
  if (o.sceneFile) {
    std::optional<std::string> added = assets.AddSceneFile(*o.sceneFile);
    if (!added) return finish(kRunSceneFailed);
    scene = *added;
  }
  if (o.record) {
    // The run's start, as a replay needs it: after the frame-0 lines and the frontend's set-up.
    ReplayStart start;
    start.scene = o.scene;
    start.sceneFile = o.sceneFile;
    start.seed = o.seed;
    start.now = startTime;
    start.dt = o.dt;
    start.prefs = prefs.store().All();
    DeviceProfile base(GameDeviceSchema());
    std::vector<std::string> ignored;
    if (IsFile(DefaultDeviceProfile(o.assets))) base.Load(DefaultDeviceProfile(o.assets), ignored);
    start.device = MergePatchBetween(base.value(), services.profile().value());
    if (services.playGamesStore()) start.playGames = PlayGamesStoreValue(*services.playGamesStore());
    start.adsStay = !services.ads().closeByThemselves();
    std::string error;
    recorder = ReplayRecorder::Open(*o.record, start, error);
    if (!recorder && !o.recordQuietly) {
      err << "ridgeline " << command << ": " << error << '\n';
      return finish(kRunBadInput);
    }
    if (!recorder) Log::Error("replay: " + error + "; this run is not recorded");
    if (recorder) {
      if (o.keepReplays > 0) PruneReplays(o.record->parent_path(), o.keepReplays);
      recordingStore.recorder = recorder.get();
      hooks.Record(recorder.get(), &prepared.script);
      frontend.TellPersonActions(recorder.get());
    }
  }
  if (!world->scenes().LoadSceneNow(scene)) return finish(kRunSceneFailed);

  ScriptFrameTimes frameTimes(prepared.script);
  while ((!o.frames || world->time().frameCount < *o.frames) && !StopSignals::caught()) {
    if (recorder) recorder->BeginFrontend();  // what the window did between frames (F11) is the person's
    std::optional<float> dt = frontend.BeginFrame(*world);
    if (recorder) recorder->EndFrontend();
    if (!dt) break;
    // The script's dt lines give their frames the time they name (a recorded run's real ones).
    if (std::optional<float> scripted = frameTimes.For(world->time().frameCount + 1)) dt = scripted;
    if (recorder) recorder->FrameTime(*dt);
    world->RunFrame(*dt, &hooks);
    frontend.EndFrame(*world);
    if (player.quitRequested() || world->quitRequested()) break;
  }
  if (StopSignals::caught()) return finish(kRunStoppedBySignal + StopSignals::caught());
  return finish(player.errorCount() > 0 ? kRunBadInput : kRunOk);
}

}  // namespace rl
