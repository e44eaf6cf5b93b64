// Damaged scenario scripts against the game scene: whatever the lines, a run never crashes, and
// it ends with END and one of its documented exit statuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/headless/HeadlessRunner.h"
#include "platform/engine/Random.h"
#include "support/SourcePaths.h"

namespace rl {
namespace {

// Lines that work on the game scene; damage turns them into lines that name nothing, values of
// the wrong kind, frames out of order and text that is no script at all.
const std::vector<std::string> kLines = {
    "0 set pref:LevelDescription 3",
    "1 print tag:Enemy",
    "2 press Canvas/GamePanel/Pause:Button.Click",
    "3 key Escape",
    "4 axis \"Mouse X\" 0.5",
    "5 set GameMaster:GameMaster.totalHealthBarLength -4",
    "6 print Canvas:FunctionScript.isPause",
    "7 set Levels/Level3:active true",
    "8 press Canvas:FunctionScript.Resume",
    "9 print \"Canvas/GamePanel/HealthLabel:Text.text\"",
    "10 set Canvas:FunctionScript.gamePanel \"Levels[0]/Level2\"",
    "11 print Player:position",
    "12 set time:scale 0",
    "13 press Canvas:FunctionScript.Restart",
    "14 print scene:name",
};

std::string DamagedScript(Random& random) {
  std::string script;
  for (int n = random.Range(1, 12); n > 0; --n) {
    std::string line = kLines[static_cast<size_t>(random.Range(0, static_cast<int>(kLines.size())))];
    if (random.Range(0, 3) == 0 && !line.empty()) {
      const size_t at = static_cast<size_t>(random.Range(0, static_cast<int>(line.size())));
      switch (random.Range(0, 3)) {
        case 0: line[at] = static_cast<char>(random.Range(32, 127)); break;
        case 1: line.erase(at, static_cast<size_t>(random.Range(1, 8))); break;
        default: line.insert(at, line.substr(at, 5)); break;
      }
    }
    script += line + "\n";
  }
  return script + "20 quit\n";
}

TEST(ScriptDamage, EveryRunEndsWithEndAndADocumentedStatus) {
  Random random(7);
  int refusedBeforeRunning = 0, ran = 0;
  for (int copy = 0; copy < 60; ++copy) {
    RunOptions o;
    o.scene = "MainGameScene";
    o.assets = RIDGELINE_ASSETS;
    o.scriptText = DamagedScript(random);
    o.scriptName = "damaged.scenario";
    o.now = LocalDateTime::Parse("2026-12-22T12:00:00");
    std::ostringstream out, err;
    const int status = RunHeadless(o, out, err);
    SCOPED_TRACE(o.scriptText);
    ASSERT_TRUE(status == kRunOk || status == kRunBadInput) << "status " << status << "\n" << err.str();
    if (out.str().empty()) {
      ++refusedBeforeRunning;
      EXPECT_EQ(status, kRunBadInput);
      EXPECT_FALSE(err.str().empty()) << "a script refused before the run says why";
    } else {
      ++ran;
      EXPECT_NE(out.str().rfind("\nEND "), std::string::npos) << out.str();
    }
  }
  EXPECT_GT(refusedBeforeRunning, 0);
  EXPECT_GT(ran, 0);
}

}  // namespace
}  // namespace rl
