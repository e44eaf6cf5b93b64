/*
 * Drives the simulated games service and the SQLite store behind it: sign-in, reports, and the
 * queue of reports kept while offline. The service fixtures open the same file again to act out a
 * new run of the game, and advance frames by hand so that delayed answers arrive. The queue tests
 * leave the service out and take two store objects on one file through claim, deliver and remove.
 * Where a state is hard to reach, such as a lapsed claim or used-up numbers, they edit the rows
 * through a connection of their own.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FullDisk.h"
#include "ServicesFixture.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Sqlite.h"
#include "platform/services/PlayGamesStore.h"
#include "support/TempFolders.h"

namespace rl {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class SimulatedPlayGamesTest : public testing::Test, public ServicesFixture {
 protected:
  // The service was built on a reference to the store, so it has to go first.
  void TearDown() override {
    games.reset();
    store.reset();
  }
  // The service as a fresh run of the game finds it: its store reopened from the file.
  void Start() {
    // The old service goes before the store it refers to is replaced. Open runs before the
    // assignment frees the old store, so for a moment both may hold the file.
    games.reset();
    store = PlayGamesStore::Open(dir / "prefs.playgames.db");
    games = std::make_unique<SimulatedPlayGames>(context, *store);
    games->Activate();
  }
  // Signs in and returns the answer.
  bool SignIn() {
    // An optional keeps "no answer yet" apart from "no": if none came within the six frames,
    // value() throws and the test fails.
    std::optional<bool> answer;
    games->Authenticate([&](bool ok) { answer = ok; });
    Frames(6);
    return answer.value();
  }
  // Comes back empty when no answer arrived within the four frames, so a comparison with true or
  // false also catches a lost answer.
  std::optional<bool> ReportScore(int64_t score) {
    std::optional<bool> answer;
    games->ReportScore(score, "lb", [&](bool ok) { answer = ok; });
    Frames(4);
    return answer;
  }

  test::TempDir folder;
  const fs::path dir = folder.path();
  std::unique_ptr<PlayGamesStore> store;
  std::unique_ptr<SimulatedPlayGames> games;
};

TEST_F(SimulatedPlayGamesTest, SignInFollowsItsPatternAfterItsLatencyInUnscaledTime) {
  Device(R"({"playGames": {"signIn": ["failure", "success"], "signInLatency": 0.45}})");
  Start();
  // Game time stands still from here on, so an answer can arrive only if the latency is counted in
  // unscaled time.
  world.SetTimeScale(0.0f);
  std::vector<std::string> answers;
  games->Authenticate([&](bool ok) { answers.push_back(ok ? "yes" : "no"); });
  Frames(4);
  EXPECT_TRUE(answers.empty());  // 0.4 s
  // The fifth frame brings the time to 0.5 s, past the latency of 0.45 s, and the first entry of
  // the pattern, "failure", is the answer.
  Frames(1);
  EXPECT_EQ(answers, std::vector<std::string>{"no"});
  EXPECT_FALSE(games->IsAuthenticated());
  games->Authenticate([&](bool ok) { answers.push_back(ok ? "yes" : "no"); });
  Frames(5);
  EXPECT_EQ(answers, (std::vector<std::string>{"no", "yes"}));
  EXPECT_TRUE(games->IsAuthenticated());
  // The test's own IsAuthenticated questions are recorded too, which is why they stand between the
  // sign-ins.
  EXPECT_THAT(Records(), ElementsAre("playgames Activate", "playgames Authenticate", "playgames ->Authenticate false",
                                     "playgames IsAuthenticated = false", "playgames Authenticate",
                                     "playgames ->Authenticate true", "playgames IsAuthenticated = true"));
}

TEST_F(SimulatedPlayGamesTest, WithoutActivationOrOfflineTheSignInFails) {
  store = PlayGamesStore::Open({});
  // Built by hand because Start would activate the service, and the first sign-in must fail for
  // want of that.
  games = std::make_unique<SimulatedPlayGames>(context, *store);
  EXPECT_FALSE(SignIn());  // not activated
  games->Activate();
  Device(R"({"network": {"online": false}})");
  // The service is activated by now, so the network is what makes this one fail.
  EXPECT_FALSE(SignIn());
  Device(R"({"network": {"online": true}})");
  EXPECT_TRUE(SignIn());
}

TEST_F(SimulatedPlayGamesTest, AcceptedReportsKeepTheBestScoreAndTheProgress) {
  // One entry is used for each report in turn: the first three for the scores, the fourth for the
  // achievement.
  Device(R"({"playGames": {"reports": ["success", "success", "failure", "success"]}})");
  Start();
  ASSERT_TRUE(SignIn());
  // 2^40 needs more than 32 bits; cut to 32 it would become 0, and the 37 that follows would
  // wrongly be the best.
  EXPECT_EQ(ReportScore(int64_t{1} << 40), true);  // the whole 64-bit value
  EXPECT_EQ(ReportScore(37), true);
  EXPECT_EQ(ReportScore(int64_t{1} << 41), false);  // refused by the service: not kept
  std::optional<bool> unlocked;
  games->ReportProgress("ach", 100.0, [&](bool ok) { unlocked = ok; });
  Frames(4);
  EXPECT_EQ(unlocked, true);
  // The accepted 37 does not replace the higher score, and 2^41, though higher still, was refused.
  EXPECT_EQ(store->BestScore("lb"), int64_t{1} << 40);
  ASSERT_EQ(store->Achievements().size(), 1u);
  EXPECT_EQ(store->Achievements()[0].progress, 100.0);
  // A report the service itself refuses is final; it is not queued for another try as an offline
  // one is.
  EXPECT_TRUE(store->Pending().empty());
}

TEST_F(SimulatedPlayGamesTest, SignedOutReportsAreRefusedAndNotKept) {
  Start();
  // With no user signed in the report fails at once for good: it becomes neither a score nor a
  // queued report.
  EXPECT_EQ(ReportScore(5), false);
  EXPECT_FALSE(store->BestScore("lb"));
  EXPECT_TRUE(store->Pending().empty());
}

TEST_F(SimulatedPlayGamesTest, AnOfflineSubmissionIsKeptAcrossARestartAndSentOnceOnline) {
  Start();
  ASSERT_TRUE(SignIn());
  Device(R"({"network": {"online": false}})");
  // Takes out the records gathered so far, so that the list checked below starts with the report.
  Records();
  EXPECT_EQ(ReportScore(37), false);  // the game hears of the failure
  // The report is kept before the game is told of the failure.
  EXPECT_THAT(Records(), ElementsAre("playgames ReportScore 37 \"lb\"", "playgames kept \"ReportScore\" \"lb\"",
                                     "playgames ->ReportScore false"));

  Start();  // the game is closed and started again, still offline
  // A failed sign-in must leave the queue as it was, with its one report.
  EXPECT_FALSE(SignIn());
  ASSERT_EQ(store->Pending().size(), 1u);
  EXPECT_FALSE(store->BestScore("lb"));

  Device(R"({"network": {"online": true}})");  // online, but nobody signed in yet
  EXPECT_EQ(store->Pending().size(), 1u);
  Records();
  EXPECT_TRUE(SignIn());
  // The kept score goes out after the sign-in has succeeded, and only then counts as the best.
  EXPECT_THAT(Records(), ElementsAre("playgames Authenticate", "playgames ->Authenticate true",
                                     "playgames sent \"ReportScore\" 37 \"lb\""));
  EXPECT_EQ(store->BestScore("lb"), 37);
  EXPECT_TRUE(store->Pending().empty());
}

TEST_F(SimulatedPlayGamesTest, GoingOnlineWhileSignedInSendsWhatWasKept) {
  Start();
  ASSERT_TRUE(SignIn());
  Device(R"({"network": {"online": false}})");
  // A report may come without a callback; it is kept all the same.
  games->ReportProgress("ach", 100.0, nullptr);
  Frames(4);
  Records();
  Device(R"({"network": {"online": true}})");
  // The user is still signed in, so the change of network is enough and no second Authenticate is
  // needed.
  EXPECT_THAT(Records(), ElementsAre("playgames sent \"ReportProgress\" \"ach\" 100"));
  EXPECT_EQ(store->Achievements().size(), 1u);
}

TEST_F(SimulatedPlayGamesTest, ViewsOpenOnlyForASignedInUser) {
  Start();
  games->ShowLeaderboardUI("lb");
  // For a signed-out user the call opens nothing, and the view stays empty.
  EXPECT_FALSE(games->view());
  ASSERT_TRUE(SignIn());
  games->ShowLeaderboardUI("lb");
  ASSERT_TRUE(games->view());
  EXPECT_EQ(games->view()->leaderboardId, "lb");
  games->ShowAchievementsUI();
  EXPECT_EQ(games->view()->kind, SimulatedPlayGames::View::Kind::Achievements);
  games->CloseView();
  EXPECT_FALSE(games->view());
  games->SetGravityForPopups(kGravityBottom);
  // Compared with the number itself, so that a changed constant would show as well.
  EXPECT_EQ(games->popupGravity(), 80);
}

TEST(PlayGamesStore, LivesBesideTheSavedKeys) {
  // The extension is replaced, not added to: prefs.db gives prefs.playgames.db in the same folder,
  // the name the service fixtures here open.
  EXPECT_EQ(PlayGamesStore::BesidePrefs("/x/ridgeline/prefs.db"), fs::path("/x/ridgeline/prefs.playgames.db"));
}

TEST(PlayGamesStore, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
  test::TempDir dir;
  const fs::path file = dir / "p.playgames.db";
  std::ofstream(file) << "not a database, but somebody's notes";
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  {
    // Lives in a block of its own, so that the store is closed before the folder is searched and
    // the file opened again.
    std::unique_ptr<PlayGamesStore> store = PlayGamesStore::Open(file);
    store->RecordScore("lb", 3);
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_THAT(log.lines[0].text, testing::HasSubstr("is not a valid store"));
  size_t aside = 0;
  // The name of the copy has an ending the test does not know, so the folder is searched by
  // prefix. There must be exactly one copy, with the old bytes unchanged.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("p.playgames.db.corrupt-")) {
      ++aside;
      EXPECT_EQ(test::ReadFile(entry.path()), "not a database, but somebody's notes");
    }
  EXPECT_EQ(aside, 1u);
  // Read through a new store, so the score must have reached the file at the original path.
  EXPECT_EQ(PlayGamesStore::Open(file)->BestScore("lb"), 3);
}

TEST(PlayGamesStore, AFileThatCannotBeMadeKeepsTheStoreInMemory) {
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  // The parent folder does not exist. A usable store comes back all the same, and one log line
  // says that it will not last.
  std::unique_ptr<PlayGamesStore> store = PlayGamesStore::Open("/nonexistent-folder/x/p.playgames.db");
  store->RecordScore("lb", 4);
  EXPECT_EQ(store->BestScore("lb"), 4);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0].text, testing::HasSubstr("kept for this run only"));
}

// A disk that fills up while reports are kept and sent: a report the store refuses is not kept
// (the game hears the failure alone), and one sent but not removed is removed later, also by a
// later run, and never sent again.
class PlayGamesFullDisk : public testing::Test, public ServicesFixture {
 protected:
  // Fills the disk the moment a report is recorded as sent, before its row can be removed.
  class FillingTrace final : public ServiceTrace {
   public:
    // Not cleared by Start, so a count covers the whole test, both runs included.
    std::vector<std::string> records;
    bool fillOnSent = false;

   protected:
    void Write(std::string_view service, std::string_view name, const std::vector<Value>& arguments,
               const Value* answer) override {
      records.push_back(ServiceRecordText(service, name, arguments, answer));
      // The service writes this record before it removes the report, so the disk is full by the
      // time the removal is tried.
      if (fillOnSent && name == "sent") test::FullDisk::full = true;
    }
  };
  void TearDown() override {
    games.reset();
    store.reset();
  }
  void Start() {
    games.reset();
    store = PlayGamesStore::Open(dir / "prefs.playgames.db");
    // Uses the context with the filling trace, not the fixture's usual one; otherwise "sent" would
    // never fill the disk.
    games = std::make_unique<SimulatedPlayGames>(fillingContext, *store);
    games->Activate();
  }
  int Count(const std::string& record) const {
    return static_cast<int>(std::count(filling.records.begin(), filling.records.end(), record));
  }

  // Declared before the store, so it is the default file system before a database is opened and is
  // taken away after the last one has closed.
  test::FullDisk disk;
  FillingTrace filling;
  // Refers to the trace, so it has to be declared after it.
  ServiceContext fillingContext{profile, filling, loop};
  test::TempDir folder;
  const fs::path dir = folder.path();
  std::unique_ptr<PlayGamesStore> store;
  std::unique_ptr<SimulatedPlayGames> games;
};

TEST_F(PlayGamesFullDisk, NoReportIsLostOrSentTwice) {
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  Start();
  games->Authenticate(nullptr);
  Frames(6);
  ASSERT_TRUE(games->IsAuthenticated());
  Device(R"({"network": {"online": false}})");
  std::vector<bool> answers;
  const auto answer = [&](bool ok) { answers.push_back(ok); };

  // The disk is full for the first report alone, so "refused" cannot be stored while b and c can.
  test::FullDisk::full = true;
  games->ReportProgress("refused", 100.0, answer);
  test::FullDisk::full = false;
  games->ReportProgress("b", 100.0, answer);
  games->ReportProgress("c", 100.0, answer);
  Frames(4);
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));  // offline: the game hears a failure for each
  EXPECT_EQ(Count("playgames kept \"ReportProgress\" \"refused\""), 0);
  EXPECT_EQ(Count("playgames kept \"ReportProgress\" \"b\""), 1);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_THAT(log.lines[0].text, testing::HasSubstr("the offline ReportProgress for \"refused\" could not be kept"));

  filling.fillOnSent = true;
  Device(R"({"network": {"online": true}})");  // sends b and c; the disk fills before they are removed
  Frames(5);
  // This stops further filling but frees nothing: the disk stays full through the restart below.
  filling.fillOnSent = false;
  EXPECT_EQ(store->Pending().size(), 2u);  // still in the store, marked as delivered
  Start();                                 // the run ends with the disk still full; the next one finds room again
  test::FullDisk::full = false;
  games->Authenticate(nullptr);
  Frames(6);  // it removes them, without sending them again
  EXPECT_TRUE(store->Pending().empty());
  // Still one after two runs, so the second run removed the report without sending it again.
  EXPECT_EQ(Count("playgames sent \"ReportProgress\" \"b\" 100"), 1);
  EXPECT_EQ(Count("playgames sent \"ReportProgress\" \"c\" 100"), 1);
  EXPECT_EQ(Count("playgames sent \"ReportProgress\" \"refused\" 100"), 0);
  // These are b and c; the refused report left nothing in the store that a later run could send.
  EXPECT_EQ(store->Achievements().size(), 2u);
}

// The offline queue shared by several runs: each store object below stands for one run of the
// game on the same file.
class PlayGamesQueue : public testing::Test {
 protected:
  using Submission = PlayGamesStore::Submission;
  // Queues ach-0 to ach-9. The store numbers the rows itself, so the seq passed in is just 0.
  void SetUp() override {
    std::string error;
    for (int i = 0; i < 10; ++i)
      ASSERT_TRUE(a->AddPending({0, Submission::Kind::Progress, fmt::format("ach-{}", i), 0, 100.0}, &error)) << error;
  }
  static std::vector<std::string> Ids(const std::vector<Submission>& subs) {
    std::vector<std::string> out;
    for (const Submission& s : subs) out.push_back(s.id);
    return out;
  }
  // Claims come back as whole reports, while RemovePending takes their numbers.
  static std::vector<int64_t> Seqs(const std::vector<Submission>& subs) {
    std::vector<int64_t> out;
    for (const Submission& s : subs) out.push_back(s.seq);
    return out;
  }
  // A claim that fails is reported with the store's reason, and the test goes on with whatever was
  // returned.
  std::vector<Submission> Claim(PlayGamesStore& store, const std::string& run, size_t limit) {
    std::vector<Submission> out;
    std::string error;
    EXPECT_TRUE(store.Claim(run, limit, &out, &error)) << error;
    return out;
  }

  test::TempDir dir;
  const fs::path file = dir / "p.playgames.db";
  // Both stores are open before SetUp adds its rows through a, so b sees them only by way of the
  // shared file.
  std::unique_ptr<PlayGamesStore> a = PlayGamesStore::Open(file);
  std::unique_ptr<PlayGamesStore> b = PlayGamesStore::Open(file);
};

TEST_F(PlayGamesQueue, TwoRunsClaimDifferentReportsAndEachKeepsItsOwnUntilRemoved) {
  EXPECT_THAT(Ids(Claim(*a, "A", 4)), ElementsAre("ach-0", "ach-1", "ach-2", "ach-3"));
  // B asks for ten and gets the six that A does not hold.
  EXPECT_THAT(Ids(Claim(*b, "B", 10)), ElementsAre("ach-4", "ach-5", "ach-6", "ach-7", "ach-8", "ach-9"));
  // A claims again before it has removed its four: the same four, nothing of B's.
  const std::vector<Submission> held = Claim(*a, "A", 10);
  EXPECT_THAT(Ids(held), ElementsAre("ach-0", "ach-1", "ach-2", "ach-3"));
  std::string error;
  ASSERT_TRUE(a->RemovePending(Seqs(held), &error)) << error;
  // A's four rows are gone and the other six are B's, so nothing is left for A.
  EXPECT_TRUE(Claim(*a, "A", 10).empty());
  EXPECT_EQ(b->Pending().size(), 6u);
}

TEST_F(PlayGamesQueue, DeliveredReportsAreNeverClaimedAgainAndAnyRunRemovesThem) {
  std::vector<Submission> held = Claim(*a, "A", 3);
  std::string error;
  // Marks the three as delivered and records their achievements. The list keeps its three entries
  // because A still held all of them.
  ASSERT_TRUE(a->Deliver("A", &held, &error)) << error;
  EXPECT_EQ(held.size(), 3u);
  // A ends here without removing them; its claims lapse, yet B never gets them to send.
  sql::Status status;
  std::unique_ptr<sql::Db> raw = sql::Db::Open(file.string(), &status);
  ASSERT_TRUE(raw) << status.error;
  // Dates the claims far back, so that their lease has run out without the test having to wait.
  ASSERT_TRUE(raw->Exec("UPDATE claims SET at = 0").ok());
  EXPECT_THAT(Ids(Claim(*b, "B", 10)), ElementsAre("ach-3", "ach-4", "ach-5", "ach-6", "ach-7", "ach-8", "ach-9"));
  // B may remove rows that A delivered, which leaves the seven of the ten that were not delivered.
  ASSERT_TRUE(b->RemoveDelivered(&error)) << error;
  EXPECT_EQ(b->Pending().size(), 7u);
  EXPECT_EQ(b->Achievements().size(), 3u);
}

TEST_F(PlayGamesQueue, AClaimHeldLongerThanTheLeaseIsTakenByAnotherRun) {
  EXPECT_EQ(Claim(*a, "gone", 3).size(), 3u);
  EXPECT_THAT(Ids(Claim(*b, "B", 3)), ElementsAre("ach-3", "ach-4", "ach-5"));
  sql::Status status;
  std::unique_ptr<sql::Db> raw = sql::Db::Open(file.string(), &status);
  ASSERT_TRUE(raw) << status.error;
  // Only the claims of "gone" are moved, to just past the lease; B's own stay valid.
  ASSERT_TRUE(
      raw->Exec(
             fmt::format("UPDATE claims SET at = at - {} WHERE run = 'gone'", PlayGamesStore::kClaimLease + 1).c_str())
          .ok());
  // B's limit of six is filled by the three it already holds and the three that lapsed, in queue
  // order and not in the order they were claimed.
  EXPECT_THAT(Ids(Claim(*b, "B", 6)), ElementsAre("ach-0", "ach-1", "ach-2", "ach-3", "ach-4", "ach-5"));
}

TEST_F(PlayGamesQueue, ARunDeliversOnlyWhatItStillHolds) {
  std::vector<Submission> stale = Claim(*a, "A", 2);
  sql::Status status;
  std::unique_ptr<sql::Db> raw = sql::Db::Open(file.string(), &status);
  ASSERT_TRUE(raw) << status.error;
  // A's claims lapse and B takes them over before A answers for them.
  ASSERT_TRUE(raw->Exec("UPDATE claims SET at = 0").ok());
  std::vector<Submission> taken = Claim(*b, "B", 2);
  EXPECT_THAT(Ids(taken), ElementsAre("ach-0", "ach-1"));
  std::string error;
  // Having lost the claims is no error: the call succeeds and cuts the list down to what A still
  // held, here nothing.
  ASSERT_TRUE(a->Deliver("A", &stale, &error)) << error;
  EXPECT_TRUE(stale.empty());
  ASSERT_TRUE(b->Deliver("B", &taken, &error)) << error;
  EXPECT_EQ(taken.size(), 2u);
  // The second call succeeds as well but empties the list, so a caller must go by the list and not
  // by the return value to know what it delivered.
  ASSERT_TRUE(b->Deliver("B", &taken, &error)) << error;  // once only
  EXPECT_TRUE(taken.empty());
}

TEST_F(PlayGamesQueue, RowsThatAreNotReportsAreCountedAndNeverClaimed) {
  sql::Status status;
  std::unique_ptr<sql::Db> raw = sql::Db::Open(file.string(), &status);
  ASSERT_TRUE(raw) << status.error;
  // Three ways for a row not to be a report: an unknown kind, an id stored as a blob instead of
  // text, and a score that is not a number.
  ASSERT_TRUE(raw->Exec("UPDATE pending SET kind = 'weird' WHERE id = 'ach-0';"
                        "UPDATE pending SET id = CAST('ach-1' AS BLOB) WHERE id = 'ach-1';"
                        "UPDATE pending SET kind = 'score', score = 'many' WHERE id = 'ach-2';")
                  .ok());
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  std::unique_ptr<PlayGamesStore> reopened = PlayGamesStore::Open(file);
  EXPECT_EQ(reopened->ignoredPending(), 3);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0].text, testing::HasSubstr("keeps 3 offline report(s) that are not reports of ours"));
  EXPECT_EQ(Ids(Claim(*reopened, "A", 10)).front(), "ach-3");
  // Ten rows less the three ignored ones; Pending leaves them out just as Claim does.
  EXPECT_EQ(reopened->Pending().size(), 7u);
}

TEST_F(PlayGamesQueue, NumbersAtTheirEndAreNumberedAgainWhenNoRunHoldsARow) {
  sql::Status status;
  std::unique_ptr<sql::Db> raw = sql::Db::Open(file.string(), &status);
  ASSERT_TRUE(raw) << status.error;
  // This is the largest signed 64-bit number. With the table's sequence at its end too, SQLite has
  // no higher number to give to a new row.
  ASSERT_TRUE(raw->Exec("UPDATE pending SET seq = 9223372036854775807 WHERE id = 'ach-9';"
                        "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'pending';")
                  .ok());
  std::string error;
  const Submission next{0, Submission::Kind::Score, "lb", 37, 0.0};
  // While a run holds rows their numbers stay as they are, and the report is refused with its reason.
  EXPECT_EQ(Claim(*b, "B", 1).size(), 1u);
  EXPECT_FALSE(a->AddPending(next, &error));
  EXPECT_THAT(error, testing::HasSubstr("numbers are used up"));
  // Claiming again returns the one row B already holds; once it is removed no row is claimed, and
  // the store is free to number them anew.
  std::vector<Submission> held = Claim(*b, "B", 1);
  ASSERT_TRUE(b->RemovePending(Seqs(held), &error)) << error;
  ASSERT_TRUE(a->AddPending(next, &error)) << error;
  const std::vector<Submission> all = a->Pending();
  ASSERT_EQ(all.size(), 10u);
  // The nine rows left are numbered 1 to 9, so ach-9, at index 8, has 9 and the new score gets 10.
  EXPECT_EQ(all.front().seq, 1);
  EXPECT_EQ(all[8].id, "ach-9");  // the order is kept
  EXPECT_EQ(all.back().id, "lb");
  EXPECT_EQ(all.back().seq, 10);
}

}  // namespace
}  // namespace rl
