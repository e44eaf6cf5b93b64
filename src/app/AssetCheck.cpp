#include "app/AssetCheck.h"

#include <ostream>
#include <system_error>

#include <fmt/format.h>

#include "app/DeviceSchema.h"
#include "platform/data/Assets.h"
#include "platform/engine/Log.h"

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
  std::vector<std::string> problems = CheckAssets(assets);
  // The default device profile is data of the assets too.
  if (std::filesystem::path device = DefaultDeviceProfile(assets); std::filesystem::exists(device, ec)) {
    DeviceProfile profile(GameDeviceSchema());
    profile.Load(device, problems);
  }
  for (const std::string& p : problems) out << p << '\n';
  if (!problems.empty()) {
    out << std::flush;
    return 1;
  }
  out << fmt::format("{}: {} scene files and {} template files, no problems\n", assets.string(),
                     CountJsonFiles(assets / "scenes"), CountJsonFiles(assets / "resources"))
      << std::flush;
  return 0;
}

}  // namespace rl
