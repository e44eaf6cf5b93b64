// libFuzzer target: the bytes as a scene file and as a template file, each checked whole the way
// `ridgeline check` and a load do (read, parse, expand templates, build into a private world, the
// types' checks). The game's own types are registered, and the shipped scenes sit beside it, so
// inputs can name real components and templates.

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "FuzzSupport.h"
#include "app/GameTypes.h"
#include "platform/data/Assets.h"
#include "platform/data/Registry.h"

#ifndef RIDGELINE_ASSETS
#define RIDGELINE_ASSETS "assets"
#endif

namespace fs = std::filesystem;

namespace {

rl::TypeRegistry& Types() {
  static rl::TypeRegistry types;
  return types;
}

const fs::path& Root() {
  static const fs::path root = [] {
    const fs::path r = rl::fuzz::ScratchFolder() / "assets";
    fs::create_directories(r / "resources");
    fs::copy(fs::path(RIDGELINE_ASSETS) / "scenes", r / "scenes", fs::copy_options::recursive);
    const fs::path resources = fs::path(RIDGELINE_ASSETS) / "resources";
    if (fs::is_directory(resources)) fs::copy(resources, r / "resources", fs::copy_options::recursive);
    return r;
  }();
  return root;
}

void Write(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rl::fuzz::SilenceLog();
  rl::RegisterGameTypes(Types());
  Root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path scene = Root() / "scenes" / "FuzzScene.json";
  const fs::path templ = Root() / "resources" / "FuzzTemplate.json";
  Write(scene, data, size);
  Write(templ, data, size);
  rl::CheckFile(scene, Root(), Types());
  rl::CheckFile(templ, Root(), Types());
  return 0;
}
