/*
 * Checks the simulated Android objects and the simulated dialog that stand in for the device. Each
 * test sets the device's behaviour with JSON patches, makes the calls a game would make, and then
 * looks at the results and, in the first two, at the recorded trace. The trace is compared in full
 * and in order, so an added, lost or moved record fails the test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "platform/services/LinkOpener.h"

namespace rl {
namespace {

using testing::ElementsAre;

class StandInTest : public testing::Test, public ServicesFixture {};

TEST_F(StandInTest, TheLaunchIntentFollowsTheInstalledPackagesAndTheFaultSwitch) {
  SimulatedAndroid android(context);
  AndroidActivity* activity = android.currentActivity();
  ASSERT_NE(activity, nullptr);
  AndroidPackageManager* pm = activity->getPackageManager();
  ASSERT_NE(pm, nullptr);
  EXPECT_TRUE(pm->getLaunchIntentForPackage("com.google.android.play.games"));
  EXPECT_FALSE(pm->getLaunchIntentForPackage("com.example.other"));
  // The fault wins over the installed list: the package that was found a moment ago now raises.
  Device(R"({"android": {"launchIntentError": "java.lang.SecurityException: denied"}})");
  try {
    pm->getLaunchIntentForPackage("com.google.android.play.games");
    ADD_FAILURE() << "no exception";
  } catch (const AndroidException& e) {
    EXPECT_STREQ(e.what(), "java.lang.SecurityException: denied");
  }
  // The null takes the fault out again. Patches add up, so it would otherwise stay set for the
  // rest of the test.
  Device(R"({"android": {"launchIntentError": null, "installed": [], "packageManager": false}})");
  // The activity fetched at the start is still used here: its answers follow the profile as it is
  // at the time of the call.
  EXPECT_EQ(activity->getPackageManager(), nullptr);
  Device(R"({"android": {"activity": false}})");
  EXPECT_EQ(android.currentActivity(), nullptr);
  // Objects are recorded as true or false for present or null, and a raised error as an object
  // with its text.
  EXPECT_THAT(Records(), ElementsAre("android currentActivity = true", "android getPackageManager = true",
                                     "android getLaunchIntentForPackage \"com.google.android.play.games\" = true",
                                     "android getLaunchIntentForPackage \"com.example.other\" = false",
                                     "android getLaunchIntentForPackage \"com.google.android.play.games\" = "
                                     "{\"raises\":\"java.lang.SecurityException: denied\"}",
                                     "android getPackageManager = false", "android currentActivity = false"));
}

TEST_F(StandInTest, AnswerOfTheDialogReachesEveryListenerAndYesOpensTheLink) {
  RecordedLinkOpener links(trace);
  SimulatedDialog dialog(context, links);
  std::vector<std::string> heard;
  dialog.AddListener([&](DialogResult r) { heard.push_back("a:" + std::string(DialogResultName(r))); });
  NativeDialog::ListenerId b =
      dialog.AddListener([&](DialogResult r) { heard.push_back("b:" + std::string(DialogResultName(r))); });
  // Refused, and it leaves no record: the trace below goes from AddListener straight to
  // ShowDialog.
  EXPECT_FALSE(dialog.Answer(DialogResult::Yes));  // nothing on screen
  dialog.ShowDialog("T", "M", "Yes", "No", "market://details?id=x");
  ASSERT_EQ(dialog.shown().size(), 1u);
  // Without an answer in the profile the dialog stays up however many frames pass.
  Frames(20);  // the default profile waits for a person
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(dialog.Answer(DialogResult::Yes));
  EXPECT_TRUE(dialog.shown().empty());
  // Only listener b goes, so the second dialog is heard by a alone.
  dialog.RemoveListener(b);
  dialog.ShowDialog("T", "M", "Yes", "No", "market://details?id=x");
  dialog.Answer(DialogResult::No);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:yes", "b:yes", "a:no"}));
  // On yes the link is opened before the listeners hear the result. On no there is no links record
  // at all.
  EXPECT_THAT(Records(), ElementsAre("dialog AddListener", "dialog AddListener",
                                     "dialog ShowDialog \"T\" \"M\" \"Yes\" \"No\" \"market://details?id=x\"",
                                     "dialog answered \"yes\"", "links OpenURL \"market://details?id=x\"",
                                     "dialog ->Result \"yes\"", "dialog RemoveListener",
                                     "dialog ShowDialog \"T\" \"M\" \"Yes\" \"No\" \"market://details?id=x\"",
                                     "dialog answered \"no\"", "dialog ->Result \"no\""));
}

TEST_F(StandInTest, TheProfileCanAnswerTheDialogAfterItsLatency) {
  RecordedLinkOpener links(trace);
  SimulatedDialog dialog(context, links);
  std::vector<DialogResult> heard;
  dialog.AddListener([&](DialogResult r) { heard.push_back(r); });
  Device(R"({"dialog": {"answer": "cancel", "latency": 0.25}})");
  dialog.ShowDialog("T", "M", "Yes", "No", "https://x");
  // Stops the game clock. The answer still arrives, so the latency doesn't run on scaled time.
  world.SetTimeScale(0.0f);
  Frames(2);
  EXPECT_TRUE(heard.empty());
  // The 0.25 s end between the second and the third frame.
  Frames(1);
  EXPECT_EQ(heard, std::vector<DialogResult>{DialogResult::Cancel});
  EXPECT_TRUE(dialog.shown().empty());
}

}  // namespace
}  // namespace rl
