#include "app/HeadlessRunner.h"

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/RunPrefs.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Trace.h"
#include "app/TraceScreenCalls.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/data/Assets.h"
#include "platform/data/Json.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#ifndef RIDGELINE_DEFAULT_ASSETS
#define RIDGELINE_DEFAULT_ASSETS "assets"
#endif

namespace rl {
namespace {

constexpr const char* kTemporaryFolderShownAs = "<temporary>";

// Everything that can be known wrong before a frame runs; one line each to `err`.
struct Prepared {
  Script script;
  std::optional<Value> device;  // kept for the service stand-ins
};

bool IsFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Collects the errors instead of stopping at the first, so that one attempt reports them together;
// on false no frame may run.
bool Prepare(const RunOptions& o, Prepared& p, std::ostream& err) {
  bool ok = true;
  auto fail = [&](const std::string& message) {
    err << "ridgeline run: " << message << '\n';
    ok = false;
  };
  // The two sides are equal when neither or both are given: no scene and no file is true == true,
  // a scene and a file is false == false.
  if (o.scene.empty() == !o.sceneFile) fail("give exactly one of --scene NAME or --scene-file PATH");
  if (o.sceneFile && !IsFile(*o.sceneFile))
    fail(fmt::format("--scene-file {}: no such file", o.sceneFile->string()));
  // Written as a negation so that NaN, which fails every ordered comparison, is refused too.
  if (!(o.dt > 0.0f)) fail(fmt::format("--dt {}: must be more than 0", o.dt));
  if (o.frames && *o.frames < 0) fail(fmt::format("--frames {}: must be 0 or more", *o.frames));
  if (!IsFolder(o.assets)) fail(fmt::format("--assets {}: no such folder", o.assets.string()));
  if (o.device) {
    std::string error;
    p.device = LoadDeviceProfile(*o.device, error);
    if (!p.device) fail(fmt::format("--device {}: {}", o.device->string(), error));
  }
  if (o.script || !o.scriptText.empty()) {
    ScriptParse parse = o.script ? LoadScript(o.script->string()) : ParseScript(o.scriptText, o.scriptName);
    for (const std::string& e : parse.errors) err << e << '\n';
    if (!parse.ok()) ok = false;
    p.script = std::move(parse.script);
  }
  // Asked only when nothing else failed, so a script with parse errors is not also reported as
  // lacking its quit line.
  if (ok && !o.frames && !p.script.hasQuit())
    fail("without --frames the run needs a script with a quit line, or it would never end");
  return ok;
}

}  // namespace

std::filesystem::path DefaultAssetsFolder() {
  if (const char* env = std::getenv("RIDGELINE_ASSETS"); env && *env) return env;
  return RIDGELINE_DEFAULT_ASSETS;
}

std::optional<Value> LoadDeviceProfile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string parseError;
  std::optional<Value> v = ParseJson(text.str(), &parseError);
  if (!v) {
    error = "not JSON: " + parseError;
    return std::nullopt;
  }
  // Valid JSON is not enough: an array such as [1] parses but is refused here.
  if (!v->isObject()) {
    error = std::string("expected a JSON object, got ") + v->kindName();
    return std::nullopt;
  }
  return v;
}

int RunHeadless(const RunOptions& o, std::ostream& out, std::ostream& err) {
  Prepared prepared;
  if (!Prepare(o, prepared, err)) return kRunBadInput;

  TraceWriter trace(out);
  // Declared before the world: behaviours may still read and write them while it is torn down.
  RunPrefs prefs(o.prefs);
  // The temporary folder's name changes from run to run; the trace must not.
  if (!prefs.temporaryFolder().empty()) trace.Mask(prefs.temporaryFolder().string(), kTemporaryFolderShownAs);
  std::unique_ptr<World> world;
  int64_t lastFrame = 0;
  // Looks at the world on each call. During world.reset() the pointer is already null, so whatever
  // is logged in teardown carries lastFrame.
  auto frame = [&] { return world ? world->time().frameCount : lastFrame; };
  TraceLogSink sink(trace, frame);
  ScopedLogSink logToTrace(&sink);
  std::optional<FileLogSink> fileSink;
  if (o.logFile) fileSink.emplace(o.logFile->string());
  std::optional<ScopedLogSink> logToFile;
  if (fileSink) logToFile.emplace(&*fileSink);

  ScriptPlayer player(prepared.script, trace);
  // Open must come before prefs.store() is called below, as there is no store until then.
  player.ApplyBeforeLoad(prefs.Open());
  AssetLibrary assets(o.assets);

  world = std::make_unique<World>();
  std::optional<AnimationSystem> animation(std::in_place, *world);
  world->SetSceneSource(&assets);
  world->ProvideService<PrefsStore>(&prefs.store());
  TraceScreenCalls screenCalls(trace, frame);
  world->ProvideService<ScreenCalls>(&screenCalls);
  TraceLinkOpener links(trace, frame);
  world->ProvideService<LinkOpener>(&links);
  world->random().Seed(o.seed);
  world->clock().SetStart(o.now ? *o.now : DeviceClock().Now());
  world->SetSceneLoadedListener([&](const std::string& name) { trace.WriteScene(frame(), name); });

  // Each return after the world is built goes through here. screenCalls and links are declared
  // after the world, so leaving it to scope exit would destroy them first. The animation system
  // was built on the world and goes before it; the store closes after it, and the end record
  // follows whatever closing logs.
  auto finish = [&](int status) {
    lastFrame = frame();
    animation.reset();
    world.reset();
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
  if (!world->LoadSceneNow(scene)) return finish(kRunSceneFailed);

  while (!o.frames || world->time().frameCount < *o.frames) {
    world->RunFrame(o.dt, &player);
    if (player.quitRequested() || world->quitRequested()) break;
  }
  // Errors met while the script plays do not stop the loop; they only change the final status.
  return finish(player.errorCount() > 0 ? kRunBadInput : kRunOk);
}

}  // namespace rl
