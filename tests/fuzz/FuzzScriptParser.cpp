// libFuzzer target: the bytes as a scenario script, parsed as `ridgeline run --script` does.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "app/headless/Script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rl::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rl::ScriptParse parse = rl::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.scenario");
  // Every line is either read or reported.
  if (parse.ok() != parse.errors.empty()) __builtin_trap();
  return 0;
}
