// libFuzzer target: the bytes as JSON text, read by our own reader and by the JSON library's
// parser; any difference in verdict, values, kinds, lines or error is a failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../platform/data/JsonReaderCompare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string difference =
      rl::testing_json::CompareWithLibrary(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!difference.empty()) {
    std::fprintf(stderr, "the readers differ: %s\n", difference.c_str());
    __builtin_trap();
  }
  return 0;
}
