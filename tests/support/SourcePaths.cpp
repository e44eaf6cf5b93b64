// The one test file compiled with the checkout's paths (RIDGELINE_SOURCE_DIR, RIDGELINE_ASSETS_DIR).
#include "support/SourcePaths.h"

namespace rl::test {

const std::string& SourceDir() {
  static const std::string dir = RIDGELINE_SOURCE_DIR;
  return dir;
}

const std::string& AssetsDir() {
  static const std::string dir = RIDGELINE_ASSETS_DIR;
  return dir;
}

}  // namespace rl::test
