// The game scene with random damage: whatever the bytes, loading never crashes, a file the check
// passes loads whole, and a file it refuses loads nothing and leaves the world as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FlowFixture.h"
#include "platform/data/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One kind of damage per call: a byte changed, a run deleted, a run repeated, or a JSON token
// swapped for another, so that some copies stay well-formed JSON with wrong content.
std::string Damage(std::string text, Random& random) {
  static const char* const kTokens[] = {"0", "-1", "1e9", "null", "true", "\"\"", "[]", "{}", "\"Nowhere/At/All\"",
                                        "[1, 2]", "2147483648", "\"level1\""};
  const int at = random.Range(0, static_cast<int>(text.size()));
  const int length = random.Range(1, 40);
  switch (random.Range(0, 4)) {
    case 0: text[static_cast<size_t>(at)] = static_cast<char>(random.Range(32, 127)); break;
    case 1: text.erase(static_cast<size_t>(at), static_cast<size_t>(length)); break;
    case 2: text.insert(static_cast<size_t>(at), text.substr(static_cast<size_t>(at), static_cast<size_t>(length))); break;
    default: {
      // Replace the value after the next ':' with another token.
      size_t colon = text.find(':', static_cast<size_t>(at));
      if (colon == std::string::npos) break;
      size_t end = text.find_first_of(",}\n", colon + 1);
      if (end == std::string::npos) break;
      text.replace(colon + 1, end - colon - 1, std::string(" ") + kTokens[random.Range(0, 12)]);
    }
  }
  return text;
}

TEST(GameSceneDamage, EveryDamagedCopyLoadsWholeOrNotAtAll) {
  const fs::path assets = RIDGELINE_ASSETS;
  const std::string original = ReadFile(assets / "scenes" / "MainGameScene.json");
  ASSERT_FALSE(original.empty());
  char dir[] = "/tmp/ridgeline-damage-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const fs::path root = dir;
  fs::create_directories(root / "scenes");
  // The templates the scene's levels are made of.
  fs::copy(assets / "resources", root / "resources", fs::copy_options::recursive);

  Random random(20261222);
  int refused = 0, accepted = 0;
  for (int copy = 0; copy < 300; ++copy) {
    std::string text = original;
    for (int hits = random.Range(1, 4); hits > 0; --hits) text = Damage(std::move(text), random);
    const fs::path file = root / "scenes" / "MainGameScene.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    CaptureLogSink log;
    ScopedLogSink scoped(&log);
    const std::vector<std::string> problems = CheckFile(file, root, test::FlowTestTypes());
    AssetLibrary library(root, test::FlowTestTypes());
    World world;
    world.SetSceneSource(&library);
    const bool loaded = world.LoadSceneNow("MainGameScene");
    SCOPED_TRACE(problems.empty() ? std::string("no problems") : problems.front());
    EXPECT_EQ(loaded, problems.empty()) << "copy " << copy;
    if (loaded) {
      ++accepted;
      EXPECT_GT(world.objectCount(), 0u);
      for (int frame = 0; frame < 3; ++frame) world.RunFrame(0.02f);  // and it plays
    } else {
      ++refused;
      EXPECT_EQ(world.objectCount(), 0u) << "a refused file builds nothing";
      EXPECT_FALSE(log.lines.empty()) << "a refused file says why";
    }
  }
  EXPECT_GT(refused, 50) << "the damage should mostly break the file";
  EXPECT_GT(accepted, 0) << "some damage leaves a sound file, which must then load and play";
  fs::remove_all(root);
}

}  // namespace
}  // namespace rl
