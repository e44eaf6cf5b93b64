#pragma once
// Shared by the fuzz targets: the engine's log silenced (a fuzzer feeds millions of bad inputs,
// each logging its problems), and a scratch folder that lives as long as the process.

#include <filesystem>
#include <string_view>

#include "platform/engine/Log.h"

namespace rl::fuzz {

class NullLogSink final : public LogSink {
 public:
  void Write(LogLevel, std::string_view) override {}
};

// Installs the null sink for the whole process.
void SilenceLog();

// A fresh folder under the temporary folder, removed when the process ends.
const std::filesystem::path& ScratchFolder();

}  // namespace rl::fuzz
