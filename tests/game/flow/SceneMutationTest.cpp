// The game scene damaged on purpose, made from the shipped scene in each test so that it never
// goes stale: set-up mistakes the check names one by one at their places, and random damage after
// which loading never crashes, a file the check passes loads whole, and a file it refuses loads
// nothing and leaves the world as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "FlowFixture.h"
#include "platform/data/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "support/SourcePaths.h"
#include "support/TempFolders.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

// One kind of damage per call: a byte changed, a run deleted, a run repeated, or a JSON token
// swapped for another, so that some copies stay well-formed JSON with wrong content.
std::string Damage(std::string text, Random& random) {
  static const char* const kTokens[] = {
      "0", "-1", "1e9", "null", "true", "\"\"", "[]", "{}", "\"Nowhere/At/All\"", "[1, 2]", "2147483648", "\"level1\""};
  const int at = random.Range(0, static_cast<int>(text.size()));
  const int length = random.Range(1, 40);
  switch (random.Range(0, 4)) {
    case 0: text[static_cast<size_t>(at)] = static_cast<char>(random.Range(32, 127)); break;
    case 1: text.erase(static_cast<size_t>(at), static_cast<size_t>(length)); break;
    case 2:
      text.insert(static_cast<size_t>(at), text.substr(static_cast<size_t>(at), static_cast<size_t>(length)));
      break;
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

// The shipped game scene and its templates copied to a temporary folder, to be patched there.
class PatchedGameScene {
 public:
  PatchedGameScene() {
    text_ = test::ReadFile(assets_ / "scenes" / "MainGameScene.json");
    fs::create_directories(root() / "scenes");
    fs::copy(assets_ / "resources", root() / "resources", fs::copy_options::recursive);
  }

  // Replaces `from`, which must be in the scene exactly once, by `to`.
  void Patch(const std::string& from, const std::string& to) {
    const size_t at = text_.find(from);
    ASSERT_NE(at, std::string::npos) << "the game scene no longer has: " << from;
    ASSERT_EQ(text_.find(from, at + 1), std::string::npos) << "the game scene has this more than once: " << from;
    text_.replace(at, from.size(), to);
  }
  // The 1-based line of the patched scene holding `marker`.
  int LineOf(const std::string& marker) const {
    const size_t at = text_.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<long>(at), '\n'));
  }
  std::vector<std::string> Check() {
    const fs::path file = root() / "scenes" / "MainGameScene.json";
    test::WriteFile(file, text_);
    return CheckFile(file, root(), test::FlowTestTypes());
  }
  const fs::path& root() const { return folder_.path(); }

 private:
  fs::path assets_ = RIDGELINE_ASSETS;
  test::TempDir folder_;
  std::string text_;
};

// A problem the check must name: the line it must point at (the line holding `marker`) and how
// the line must end (the JSON pointer's last steps and the message).
struct Expected {
  const char* marker;
  const char* ending;
};

void ExpectProblems(const PatchedGameScene& scene, const std::vector<std::string>& problems,
                    const std::vector<Expected>& expected) {
  ASSERT_EQ(problems.size(), expected.size()) << ::testing::PrintToString(problems);
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string at = fmt::format("MainGameScene.json:{}: ", scene.LineOf(expected[i].marker));
    EXPECT_NE(problems[i].find(at), std::string::npos)
        << problems[i] << "\nshould point at line of " << expected[i].marker;
    EXPECT_TRUE(problems[i].ends_with(expected[i].ending)) << problems[i] << "\nshould end with " << expected[i].ending;
  }
}

TEST(GameSceneSetUpMistakes, AreEachNamedAtTheirPlace) {
  PatchedGameScene scene;
  scene.Patch(R"("next": "Canvas/CompletePanel/Next",)", R"("next": null,)");
  scene.Patch(R"({ "text": "100", "fontSize": 36 })", R"({ "text": "100", "fontSize": 0 })");
  scene.Patch(R"("component": "FunctionScript", "action": "Resume" })",
              R"("component": "FunctionScript", "action": "Unpause" })");
  scene.Patch(R"({"template": "Level5", "name": "Level5", "active": false,)",
              R"({"template": "Level5", "name": "Level5",)");
  scene.Patch("\"StartPoints/Start9\",\n              \"StartPoints/Start10\"", "\"StartPoints/Start9\"");
  ExpectProblems(scene, scene.Check(),
                 {{R"("next": null)", "/components/1/fields/next: is not set"},
                  {R"("fontSize": 0)", "/fields/fontSize: must be at least 1, is 0"},
                  {R"("action": "Unpause")", "/fields/onClick: entry 0: FunctionScript has no operation \"Unpause\""},
                  {R"("level5":)", "/fields/level5: the group \"Level5\" must be saved inactive"},
                  {R"("playerPosition":)", "/fields/playerPosition: needs 10 entries, has 9"}});
}

TEST(GameSceneSetUpMistakes, AnEmptyLevelListIsRefused) {
  PatchedGameScene scene;
  scene.Patch(R"("level3": ["Levels/Level3"],)", R"("level3": [],)");
  ExpectProblems(scene, scene.Check(), {{R"("level3": [])", "/fields/level3: needs at least 1 entry, has 0"}});
}

TEST(GameSceneSetUpMistakes, NoneInTheShippedScene) {
  PatchedGameScene scene;
  EXPECT_EQ(scene.Check(), std::vector<std::string>{});
}

TEST(GameSceneDamage, EveryDamagedCopyLoadsWholeOrNotAtAll) {
  const fs::path assets = RIDGELINE_ASSETS;
  const std::string original = test::ReadFile(assets / "scenes" / "MainGameScene.json");
  ASSERT_FALSE(original.empty());
  test::TempDir folder;
  const fs::path& root = folder.path();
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
    world.scenes().SetSceneSource(&library);
    const bool loaded = world.scenes().LoadSceneNow("MainGameScene");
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
}

}  // namespace
}  // namespace rl
