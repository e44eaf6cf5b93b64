/*
 * Checks the play-games manager against simulated services: waking, duplicates, sign-in, score
 * posts, unlocks and dialog results. A test acts on a manager, runs frames so that pending answers
 * can arrive, then compares two records: trace holds what was asked of the services, log holds
 * what was logged. Both keep growing, so a test clears them where earlier lines would get in the
 * way. The fixture lends its simulated parts to the world's Platform, so they must outlive that
 * world. The last two tests need no world and use Ordinal and the registered validation directly.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "app/ManagerScreenCalls.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Platform.h"
#include "services/playgames/GPGManager.h"

namespace rl {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// A world whose platform set holds the simulated play-games services.
class GPGManagerTest : public testing::Test, public ServicesFixture {
 protected:
  GPGManagerTest() {
    PlatformParts parts;
    // Lent parts stay owned by the fixture. This body runs after the members below are built, so
    // the references point to finished objects.
    parts.store = PlatformPart<PrefsStore>::Lent(prefs);
    parts.playGames = PlatformPart<PlayGames>::Lent(games);
    parts.android = PlatformPart<AndroidBridge>::Lent(android);
    parts.dialog = PlatformPart<NativeDialog>::Lent(dialog);
    parts.linkOpener = PlatformPart<LinkOpener>::Lent(links);
    Platform::Attach(world, std::move(parts));
  }
  // The world has to end here, while the parts it borrowed still live: the members are destroyed
  // right after this body.
  ~GPGManagerTest() override { EndWorld(); }

  // The manager wakes inside AddComponent, before the ids are set, so its Awake sees the default
  // fields.
  GPGManager* AddManager(const std::string& name, std::vector<std::string> ids) {
    GameObject* o = world.CreateObject(name);
    GPGManager* m = o->AddComponent<GPGManager>();
    m->LeaderboardID = "lb-" + name;
    m->AchievementIDs = std::move(ids);
    return m;
  }
  // Hands over the captured lines and empties the log, so each call returns just what was logged
  // since the one before. Some tests call it merely to discard lines.
  std::vector<std::string> LogLines() {
    std::vector<std::string> out;
    for (const auto& l : log.lines) out.push_back(l.text);
    log.lines.clear();
    return out;
  }
  void SignIn(GPGManager& m) {
    m.GPGSignIn();
    // Leaves the simulated sign-in time to answer before the test goes on.
    Frames(8);
  }

  MemoryPrefs prefs;
  // The order of these members matters: games is built from *store, dialog from links and sink
  // from log, so each must follow what it uses. On the way out the sink goes before the log it
  // writes to.
  std::unique_ptr<PlayGamesStore> store = PlayGamesStore::Open({});
  SimulatedPlayGames games{context, *store};
  SimulatedAndroid android{context};
  RecordedLinkOpener links{trace};
  SimulatedDialog dialog{context, links};
  CaptureLogSink log;
  ScopedLogSink sink{&log};
};

TEST_F(GPGManagerTest, TheFirstWakeCreatesTheKeyWithZeroAndASignInMakesItOneForGood) {
  EXPECT_FALSE(prefs.HasKey("GPGLoggedIn"));
  GPGManager* m = AddManager("GPG", {});
  // No frame has run yet, so waking alone creates the key.
  ASSERT_TRUE(prefs.HasKey("GPGLoggedIn"));
  EXPECT_EQ(prefs.GetInt("GPGLoggedIn"), 0);
  SignIn(*m);
  EXPECT_EQ(prefs.GetInt("GPGLoggedIn"), 1);
  EXPECT_EQ(LogLines(), std::vector<std::string>{" ********LaunchOtherApp "});  // success says nothing more
  EXPECT_THAT(trace.records, Contains("playgames SetGravityForPopups 80"));
  Device(R"({"playGames": {"signIn": "failure"}})");
  LogLines();
  SignIn(*m);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{" ********LaunchOtherApp ", "Login Failed"}));
  // The failed attempt must not take the stored 1 back: the key tells that a sign-in once worked,
  // not that one holds now.
  EXPECT_EQ(prefs.GetInt("GPGLoggedIn"), 1);
}

TEST_F(GPGManagerTest, AKeyAlreadyThereIsLeftAsItIs) {
  // Starts from 1 because a wake that wrote its 0 unconditionally would show up here.
  prefs.SetInt("GPGLoggedIn", 1);
  AddManager("GPG", {});
  EXPECT_EQ(prefs.GetInt("GPGLoggedIn"), 1);
}

TEST_F(GPGManagerTest, ASecondManagerDestroysItsOwnObjectAndTheFirstKeepsItsIds) {
  GPGManager* first = AddManager("First", {"a1"});
  Frames(1);
  GPGManager* second = AddManager("Second", {"b1"});
  // A Ref turns empty once its object is destroyed, whereas the plain pointer would dangle, so the
  // handle is taken before the frame that removes the object.
  Ref<GameObject> secondObject(&second->gameObject());
  Frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(GPGManager::Instance(world), first);
  EXPECT_EQ(first->AchievementIDs, std::vector<std::string>{"a1"});
  EXPECT_EQ(first->LeaderboardID, "lb-First");
}

// Two worlds in one process each register their own manager, and a duplicate in either one
// removes itself.
TEST_F(GPGManagerTest, TwoWorldsInOneProcessEachKeepTheirOwnManager) {
  GPGManager* mine = AddManager("Mine", {"a1"});
  Frames(1);
  Platform other;
  World& otherWorld = other.world();
  // With one slot for the whole process, this manager would either replace Mine or count as its
  // duplicate. With a slot per world neither happens.
  GPGManager* theirs = otherWorld.CreateObject("Theirs")->AddComponent<GPGManager>();
  otherWorld.RunFrame(0.02f);
  EXPECT_EQ(GPGManager::Instance(otherWorld), theirs);

  // Right after the other world's registration: this world's own still stands.
  Ref<GameObject> duplicate(&AddManager("Duplicate", {"b1"})->gameObject());
  Frames(1);
  EXPECT_FALSE(duplicate) << "this world's manager is still registered";
  Ref<GameObject> theirDuplicate(&otherWorld.CreateObject("TheirDuplicate")->AddComponent<GPGManager>()->gameObject());
  otherWorld.RunFrame(0.02f);
  EXPECT_FALSE(theirDuplicate);
  EXPECT_EQ(GPGManager::Instance(world), mine);
  EXPECT_EQ(GPGManager::Instance(otherWorld), theirs);
}

TEST_F(GPGManagerTest, InstanceFindsAManagerWhenNoneIsRegistered) {
  GPGManager* m = AddManager("GPG", {});
  // Empties the slot while the manager lives. Instance then has to search the world and store what
  // it finds, which the second check reads back from the slot.
  GPGManager::_instance(world).reset();
  EXPECT_EQ(GPGManager::Instance(world), m);
  EXPECT_EQ(GPGManager::_instance(world).get(), m);
  // Once the object is gone, the remembered manager must not be handed out and a new search has
  // nothing to find, so the result is null.
  world.Destroy(&m->gameObject());
  Frames(1);
  EXPECT_EQ(GPGManager::Instance(world), nullptr);
}

TEST_F(GPGManagerTest, PostScoreReportsTheScoreWidenedSignedInAndNothingSignedOut) {
  GPGManager* m = AddManager("GPG", {});
  Frames(1);
  trace.records.clear();
  m->postScore(37);
  Frames(20);
  // Signed out, the query is the whole exchange: no report follows and no failure is logged.
  EXPECT_EQ(trace.records, std::vector<std::string>{"playgames IsAuthenticated = false"});
  EXPECT_TRUE(LogLines().empty());
  SignIn(*m);
  trace.records.clear();
  LogLines();
  m->postScore(37);
  // The lowest int32 shows that widening keeps the sign: it arrives as -2147483648, not as a large
  // positive number.
  m->postScore(INT32_MIN);
  Frames(20);
  EXPECT_THAT(trace.records, Contains("playgames ReportScore 37 \"lb-GPG\""));
  EXPECT_THAT(trace.records, Contains("playgames ReportScore -2147483648 \"lb-GPG\""));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Score post Success", "Score post Success"}));
  Device(R"({"playGames": {"reports": "failure"}})");
  // 38 beats the stored 37, so the best score would change if a failed report were still kept.
  m->postScore(38);
  Frames(20);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Score post Failed"});
  EXPECT_EQ(store->BestScore("lb-GPG"), 37);
}

TEST_F(GPGManagerTest, TheDialogsResultsReachTheManagerOnlyWhileItIsEnabled) {
  GPGManager* m = AddManager("GPG", {});
  // With no app installed, GPGSignIn leads to the dialog that Answer then closes.
  Device(R"({"android": {"installed": []}})");
  m->GPGSignIn();
  dialog.Answer(DialogResult::Cancel);
  m->GPGSignIn();
  dialog.Answer(DialogResult::No);
  // Two lines come from the two GPGSignIn calls and one from No, so Cancel logged nothing.
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{" ********LaunchOtherApp ", " ********LaunchOtherApp ", "No button pressed"}));
  m->SetEnabled(false);
  // The manager does not open this dialog, yet it logs the Yes once enabled again. It hears
  // whichever dialog is answered, so disabling it has to cut that link.
  dialog.ShowDialog("Other", "Another dialog of the game", "Yes", "No", "https://example.com");
  dialog.Answer(DialogResult::Yes);
  EXPECT_TRUE(LogLines().empty());
  m->SetEnabled(true);
  dialog.ShowDialog("Other", "Another dialog of the game", "Yes", "No", "https://example.com");
  dialog.Answer(DialogResult::Yes);
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Yes button pressed"});
}

TEST_F(GPGManagerTest, EveryUnlockReportsItsOwnIdAndNamesItsOwnAchievement) {
  std::vector<std::string> ids;
  for (int n = 1; n <= 23; ++n) ids.push_back("ach-" + std::to_string(n));
  GPGManager* m = AddManager("GPG", ids);
  SignIn(*m);
  TypeRegistry types;
  RegisterPlayGamesTypes(types);
  const TypeInfo* type = types.Find("GPGManager");
  ASSERT_NE(type, nullptr);
  for (int n = 1; n <= 23; ++n) {
    SCOPED_TRACE(n);
    // Action names pad the number to two digits while the ids do not. For n = 7,
    // UnlockAchievment07 must report ach-7, the entry at index 6, with 100 and log "7th
    // achievement Success". An action that used another one's index or label would fail under its
    // own n.
    const ActionInfo* action = type->Action(fmt::format("UnlockAchievment{:02}", n));
    ASSERT_NE(action, nullptr);
    trace.records.clear();
    LogLines();
    action->run(*m);
    Frames(20);
    EXPECT_THAT(trace.records, Contains(fmt::format("playgames ReportProgress \"ach-{}\" 100", n)));
    EXPECT_EQ(LogLines(), std::vector<std::string>{Ordinal(n) + " achievement Success"});
  }
}

// The screens reach the registered manager for the score post and the leaderboard; without a
// manager those calls do nothing.
TEST_F(GPGManagerTest, TheScreensCallsReachTheRegisteredManager) {
  ManagerScreenCalls calls([this] { return &world; });
  calls.postScore(37);  // no manager yet
  // Without a manager not even the IsAuthenticated query is made.
  EXPECT_TRUE(trace.records.empty());
  GPGManager* m = AddManager("GPG", {});
  SignIn(*m);
  trace.records.clear();
  LogLines();
  calls.postScore(37);
  calls.ShowLeaderboard();
  Frames(20);
  // Both calls reach the services before any frame runs, and the score's answer comes back only
  // afterwards. That is why the leaderboard's line also precedes the success line in the log.
  EXPECT_THAT(trace.records, ElementsAre("playgames IsAuthenticated = true", "playgames ReportScore 37 \"lb-GPG\"",
                                         "playgames IsAuthenticated = true", "playgames ShowLeaderboardUI \"lb-GPG\"",
                                         "playgames ->ReportScore true"));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"learderboard", "Score post Success"}));
}

TEST(Ordinal, NamesEachAchievementAsEnglishCountsIt) {
  std::vector<std::string> names;
  for (int n = 1; n <= 24; ++n) names.push_back(Ordinal(n));
  EXPECT_EQ(names, (std::vector<std::string>{"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",
                                             "9th",  "10th", "11th", "12th", "13th", "14th", "15th", "16th",
                                             "17th", "18th", "19th", "20th", "21st", "22nd", "23rd", "24th"}));
  // The last two digits decide: 111 ends in 11 and takes "th" like 11 itself, while 101 ends in 01
  // and takes "st".
  EXPECT_EQ(Ordinal(111), "111th");
  EXPECT_EQ(Ordinal(101), "101st");
}

TEST(GPGManagerCheck, FewerThanTwentyThreeIdsIsAWarning) {
  TypeRegistry types;
  RegisterPlayGamesTypes(types);
  const TypeInfo* type = types.Find("GPGManager");
  ASSERT_NE(type, nullptr);
  ASSERT_TRUE(type->validate);
  // This manager belongs to no object, so it never wakes and validation works on its fields alone.
  GPGManager m;
  // 22 and 23 ids are the two sides of the limit: one short gives a single warning, the exact
  // number gives none.
  m.AchievementIDs.assign(22, "id");
  std::vector<FieldProblem> problems;
  type->validate(m, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].warning);
  EXPECT_EQ(problems[0].field, "AchievementIDs");
  EXPECT_THAT(problems[0].message, HasSubstr("holds 22 ids, fewer than the 23"));
  m.AchievementIDs.assign(23, "id");
  problems.clear();
  type->validate(m, problems);
  EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace rl
