#include "app/AssetCheck.h"

#include <memory>
#include <ostream>
#include <system_error>

#include <fmt/format.h>

#include "app/DeviceSchema.h"
#include "app/GameTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/data/Assets.h"
#include "platform/data/Registry.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/weaponkit/WeaponKitTypes.h"

namespace rl {
namespace {

// JSON files below `folder`, for the summary line.
size_t CountJsonFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return 0;
  size_t n = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") ++n;
  return n;
}

}  // namespace

int RunAssetCheck(const std::filesystem::path& assets, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec)) {
    err << "ridgeline check: --assets " << assets.string() << ": no such folder\n";
    return 2;
  }
  // Anything the loader logs besides its findings goes to standard error.
  ConsoleLogSink console;
  ScopedLogSink logToConsole(&console);
  // The physics layers first (config/ sorts first): the scenes' colliders are checked against them.
  // Without the file, or with a broken one, the built-in layers hold, as they do in a run.
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
  auto layers = std::make_shared<PhysicsLayers>(PhysicsLayers::Default());
  std::filesystem::path physicsFile = assets / "config" / "physics.json";
  if (std::filesystem::exists(physicsFile, ec))
    if (auto loaded = PhysicsLayers::Load(physicsFile, problems)) *layers = *loaded;
  TypeRegistry types;
  RegisterGameTypes(types);
  RegisterPhysicsTypes(types, layers);
  RegisterWeaponKitTypes(types, layers);
  for (std::string& p : CheckAssets(assets, types, &warnings)) problems.push_back(std::move(p));
  for (std::string& p : CheckClips(assets / "resources")) problems.push_back(std::move(p));
  // The default device profile is data of the assets too.
  if (std::filesystem::path device = DefaultDeviceProfile(assets); std::filesystem::exists(device, ec)) {
    DeviceProfile profile(GameDeviceSchema());
    profile.Load(device, problems);
  }
  for (const std::string& p : problems) out << p << '\n';
  // Warnings never fail the check: the game copes with such data in a defined way.
  for (const std::string& w : warnings) out << w << '\n';
  if (!problems.empty()) {
    out << std::flush;
    return 1;
  }
  out << fmt::format(
             "{}: {} scene files and {} template files, no problems{}\n", assets.string(),
             CountJsonFiles(assets / "scenes"), CountJsonFiles(assets / "resources"),
             warnings.empty() ? "" : fmt::format(" ({} warning{})", warnings.size(), warnings.size() == 1 ? "" : "s"))
      << std::flush;
  return 0;
}

}  // namespace rl
