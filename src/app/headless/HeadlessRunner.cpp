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
#include "app/headless/Script.h"
#include "app/headless/ScriptPlayer.h"
#include "app/headless/Trace.h"
#include "app/headless/TraceScreenCalls.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/SoundSystem.h"
#include "platform/data/Assets.h"
#include "platform/data/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"
#include "platform/physics/PhysicsSystem.h"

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


// Plays the frames at the fixed frame time of the options.
class FixedStep final : public Frontend {
 public:
  explicit FixedStep(float dt) : dt_(dt) {}
  std::optional<float> BeginFrame(World&) override { return dt_; }

 private:
  float dt_;
};

// Runs the script's lines and then the frontend's input in the input phase; the script's prints
// at the end of the frame.
class RunHooks final : public FrameHooks {
 public:
  RunHooks(ScriptPlayer& script, Frontend& frontend) : script_(script), frontend_(frontend) {}
  void SampleInput(World& world) override {
    script_.SampleInput(world);
    frontend_.SampleInput(world);
  }
  void EndOfFrame(World& world) override { script_.EndOfFrame(world); }

 private:
  ScriptPlayer& script_;
  Frontend& frontend_;
};

bool Prepare(const RunOptions& o, Frontend& frontend, const char* command, Prepared& p, std::ostream& err) {
  bool ok = true;
  auto fail = [&](const std::string& message) {
    err << "ridgeline " << command << ": " << message << '\n';
    ok = false;
  };
  if (o.scene.empty() == !o.sceneFile) fail("give exactly one of --scene NAME or --scene-file PATH");
  if (o.sceneFile && !IsFile(*o.sceneFile))
    fail(fmt::format("--scene-file {}: no such file", o.sceneFile->string()));
  if (!(o.dt > 0.0f)) fail(fmt::format("--dt {}: must be more than 0", o.dt));
  if (o.frames && *o.frames < 0) fail(fmt::format("--frames {}: must be 0 or more", *o.frames));
  if (!IsFolder(o.assets)) fail(fmt::format("--assets {}: no such folder", o.assets.string()));
  // The profile's problems are placed in its file, as scene data's are: no prefix.
  std::vector<std::string> deviceProblems;
  const std::filesystem::path deviceFile = o.device ? *o.device : DefaultDeviceProfile(o.assets);
  if (o.device || IsFile(deviceFile)) p.device->Load(deviceFile, deviceProblems);
  for (const std::string& problem : deviceProblems) err << problem << '\n';
  if (!deviceProblems.empty()) ok = false;
  if (o.script || !o.scriptText.empty()) {
    ScriptParse parse = o.script ? LoadScript(o.script->string()) : ParseScript(o.scriptText, o.scriptName);
    for (const std::string& e : parse.errors) err << e << '\n';
    if (!parse.ok()) ok = false;
    p.script = std::move(parse.script);
    const ScriptLine* windowed = p.script.firstWindowedLine();
    if (ok && windowed && !frontend.scriptFrontend())
      fail(fmt::format("{}:{}: click and screenshot lines need a window: use ridgeline play", p.script.file,
                       windowed->line));
  }
  if (ok && !CheckDevicePatches(p, err)) ok = false;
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
  TypeRegistry types;
  RegisterGameTypes(types);
  AssetLibrary assets(o.assets, types);

  // The run's platform set: the store stays the RunPrefs' (closed after the world), the service
  // stand-ins RunServices', and the screens' calls become trace records.
  PlatformParts parts;
  parts.log = PlatformPart<RunLog>::Lent(runLog);
  parts.store = PlatformPart<PrefsStore>::Lent(prefs.store());
  parts.screenCalls = PlatformPart<ScreenCalls>::Owned(std::make_unique<TraceScreenCalls>(trace, frame, [&] { return world; }));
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
  world->clock().SetStart(o.now ? *o.now : DeviceClock().Now());
  world->scenes().SetSceneLoadedListener([&](const std::string& name) { trace.WriteScene(frame(), name); });
  // Physics and sound go before the world does: its last objects still leave them.
  auto physics = std::make_unique<PhysicsSystem>(*world, PhysicsLayers::LoadOrDefault(o.assets / "config" / "physics.json"));

  frontend.Attach(*world);
  frontend.AttachServices(services);
  // The frontend's sound output, or none: every play is still counted.
  NullAudioBackend silence;
  AudioBackend* audioOut = frontend.audioBackend();
  auto sound = std::make_unique<SoundSystem>(*world, o.assets / "resources", audioOut ? *audioOut : silence, platform->volume());

  auto finish = [&](int status) {
    lastFrame = frame();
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
  if (!world->scenes().LoadSceneNow(scene)) return finish(kRunSceneFailed);

  ScriptFrameTimes frameTimes(prepared.script);
  while ((!o.frames || world->time().frameCount < *o.frames) && !StopSignals::caught()) {
    std::optional<float> dt = frontend.BeginFrame(*world);
    if (!dt) break;
    // The script's dt lines give their frames the time they name (a recorded run's real ones).
    if (std::optional<float> scripted = frameTimes.For(world->time().frameCount + 1)) dt = scripted;
    world->RunFrame(*dt, &hooks);
    frontend.EndFrame(*world);
    if (player.quitRequested() || world->quitRequested()) break;
  }
  if (StopSignals::caught()) return finish(kRunStoppedBySignal + StopSignals::caught());
  return finish(player.errorCount() > 0 ? kRunBadInput : kRunOk);
}

}  // namespace rl
