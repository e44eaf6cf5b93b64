// libFuzzer target: the bytes as a device profile, read and checked against the game's sections as
// `ridgeline run --device` does; a profile that checks is then patched with itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/DeviceSchema.h"
#include "platform/data/Json.h"
#include "platform/services/DeviceProfile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rl::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rl::DeviceProfile profile(rl::GameDeviceSchema());
  std::vector<std::string> problems;
  const bool loaded = profile.LoadText(text, "fuzz.json", problems);
  // A refused profile always says why.
  if (!loaded && problems.empty()) __builtin_trap();
  if (loaded) {
    if (std::optional<rl::Value> patch = rl::ParseJson(text)) profile.Patch(*patch, "fuzz patch", problems);
  }
  return 0;
}
