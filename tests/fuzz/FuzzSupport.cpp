/*
 * Both functions do their work once, on the first call, in function-local statics that last until
 * the process exits.
 */
#include "FuzzSupport.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace rl::fuzz {

void SilenceLog() {
  static NullLogSink sink;
  static ScopedLogSink scoped(&sink);
}

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "ridgeline-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  // Constructed after folder and so destroyed before it: the path is still alive when this
  // destructor removes the tree.
  static const struct Remover {
    ~Remover() {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } remover;
  return folder;
}

}  // namespace rl::fuzz
