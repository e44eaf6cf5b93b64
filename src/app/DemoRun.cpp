#include "app/DemoRun.h"

namespace rl {
namespace {

// Health on the label, a pause and a resume through the panel's buttons, a hit, then both
// soldiers gone: one second later the level is complete, the game freezes and level 1 is cleared.
constexpr const char* kDemoScript = R"(0 set pref:LevelDescription 1
1 print "Canvas/GamePanel/Health Label:Text.text"
1 print tag:Enemy
50 press Canvas/GamePanel/Pause:Button.Click
50 print time:scale
50 print Canvas/PausePanel:active
100 press Canvas/PausePanel/Resume:Button.Click
100 print time:scale
120 set GameMaster:GameMaster.totalHealthBarLength 64
120 print "Canvas/GamePanel/Health Label:Text.text"
150 set Patrol/Soldier:active false
150 set Patrol/Soldier[1]:active false
150 print tag:Enemy
210 print Canvas/CompletePanel:active
210 print pref:L1
210 print time:scale
210 print time:elapsed
220 quit
)";

}  // namespace

RunOptions DemoRunOptions() {
  RunOptions o;
  o.scene = "Demo";
  o.scriptText = kDemoScript;
  o.scriptName = "<demo>";
  o.now = LocalDateTime::Parse("2024-01-01T12:00:00");  // the demo's trace is the same every time
  o.assets = DefaultAssetsFolder();
  return o;
}

}  // namespace rl
