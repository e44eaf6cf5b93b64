// libFuzzer target: the bytes as the patch of a scenario `device` line, read as the script parser
// reads it and applied to the game's default device profile, as a run applies it. A patch the
// parser takes has no duplicate key; a patch refused by the profile says why; one that applies
// applies again to the same profile (a merge patch is idempotent) and leaves a profile that is
// itself a valid patch of an empty one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/DeviceSchema.h"
#include "app/headless/Script.h"
#include "platform/services/DeviceProfile.h"

namespace {

const rl::Value& DefaultProfile() {
  static const rl::Value value = [] {
    rl::DeviceProfile profile(rl::GameDeviceSchema());
    std::vector<std::string> problems;
    if (!profile.Load(rl::DefaultDeviceProfile(RIDGELINE_ASSETS), problems)) __builtin_trap();
    return profile.value();
  }();
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rl::fuzz::SilenceLog();
  DefaultProfile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\n'));  // one script line
  const rl::ScriptParse parse = rl::ParseScript("1 device " + std::string(text), "fuzz.scenario");
  if (!parse.ok()) return 0;
  if (parse.script.lines.size() != 1) __builtin_trap();
  const rl::Value& patch = parse.script.lines[0].value;
  if (rl::FindDuplicateKey(patch)) __builtin_trap();

  rl::DeviceProfile profile(rl::GameDeviceSchema());
  std::vector<std::string> problems;
  if (!profile.Patch(DefaultProfile(), "default", problems)) __builtin_trap();
  const rl::Value before = profile.value();  // the default without its nulls, as a patch leaves it
  const bool applied = profile.Patch(patch, "fuzz patch", problems);
  if (!applied) {
    if (problems.empty()) __builtin_trap();
    if (!(profile.value() == before)) __builtin_trap();  // a refused patch changes nothing
    return 0;
  }
  const rl::Value once = profile.value();
  if (!profile.Patch(patch, "fuzz patch again", problems) || !(profile.value() == once)) __builtin_trap();
  rl::DeviceProfile fresh(rl::GameDeviceSchema());
  if (!fresh.Patch(once, "the patched profile", problems) || !(fresh.value() == once)) __builtin_trap();
  return 0;
}
