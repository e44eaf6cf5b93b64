// The manager's life: registration at creation and start-up, the Instance accessor, the start-up
// steps, the release-date gate, and removal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "support/Logs.h"

namespace rl::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(AdsTest, EveryInstanceUseLogsInitializeWhileTheIdsAreCopiedOnce) {
  AdManager& m = AddManager();
  EXPECT_THAT(TakeLines(), ElementsAre("initialize called...")) << "registered at creation";
  EXPECT_EQ(m.admobBannerID, "banner-1");
  // Changes the source field after the ids were taken over. If a later Instance call copied them
  // again, admobBannerID would read "changed" below.
  m.aSAdmobBannerID = "changed";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AdManager::Instance(*world), &m);
  EXPECT_THAT(TakeLines(), ElementsAre("initialize called...", "initialize called...", "initialize called..."));
  EXPECT_EQ(m.admobBannerID, "banner-1");
  EXPECT_EQ(m.admobBannerID02, "banner-2");
  EXPECT_EQ(m.admobInterstitialID, "inter-1");
  EXPECT_EQ(m.unityAdsID, "game-1");
}

TEST_F(AdsTest, WithoutAManagerInstanceIsNone) {
  EXPECT_EQ(AdManager::Instance(*world), nullptr);
  // No line either: with nothing found, the initialising step that logs is not reached.
  EXPECT_THAT(TakeLines(), IsEmpty());
}

TEST_F(AdsTest, InstanceFindsAnUnregisteredManagerAndKeepsItAcrossLoads) {
  AdManager& m = AddManager();
  // Clears the registration while the object stays in the world, so Instance has to find the
  // manager by searching and register it again.
  AdManager::_instance(*world) = nullptr;
  TakeLines();
  EXPECT_EQ(AdManager::Instance(*world), &m);
  EXPECT_EQ(AdManager::_instance(*world).get(), &m);
  EXPECT_THAT(TakeLines(), ElementsAre("initialize called..."));
}

TEST_F(AdsTest, StartUpPreparesTheServicesInOrder) {
  AdManager& m = AddManager();
  // Creation has already logged one line; it is dropped so that the line expected below can only
  // come from start-up.
  TakeLines();
  TakeCalls();
  Frames(1);
  EXPECT_THAT(TakeLines(), ElementsAre("initialize called..."));
  EXPECT_THAT(TakeCalls(), ElementsAre("mobileads Initialize", "rewarded LoadAd {} rewarded-1"));
  EXPECT_EQ(m.rewardBasedVideo, &mobile.RewardBasedVideo());
  EXPECT_EQ(m.releaseDate, (LocalDateTime{2030, 3, 1, 0, 0, 0}));
  EXPECT_TRUE(world->FindPath("AdManager")) << "still there";

  // Both timed calls come 2 s of game time later; only the audience network's does anything.
  Frames(19);
  // Start-up took place in the first frame. A frame is a tenth of a second, so 19 more make 1.9 s
  // and the next one completes the 2 s.
  EXPECT_THAT(TakeCalls(), IsEmpty());
  Frames(1);
  EXPECT_THAT(TakeCalls(), ElementsAre("fb fb-1 created", "fb fb-1 Register AdManager", "fb fb-1 LoadAd"));
}

TEST_F(AdsTest, TheTimedLoadWaitsWhileTheGameIsFrozen) {
  StartedManager();
  TakeCalls();
  world->SetTimeScale(0.0f);
  // These 40 frames would be 4 s, twice the delay, if frozen time counted. The full 20 frames are
  // still needed once the scale is back at 1.
  Frames(40);
  EXPECT_THAT(TakeCalls(), IsEmpty());
  world->SetTimeScale(1.0f);
  Frames(20);
  EXPECT_THAT(TakeCalls(), Contains("fb fb-1 LoadAd"));
}

TEST_F(AdsTest, ADuplicateIsRemovedAtCreationAndTakesNoPart) {
  AdManager& first = StartedManager([](AdManager& a) {
    a.adSequences = {Seq({AdNetwork::EMPTY, AdNetwork::UNITYADS})};
  });
  // This request and the banner leave marks on the first manager, a count of 1 and a raised flag.
  // A new manager has neither, so the checks at the end show whose state survived.
  first.ShowSequence(0);
  first.ShowBanner02();
  TakeLines();
  TakeCalls();
  AdManager& second = AddManager({}, "Second");
  // Destruction is only pending at this point; the object goes away in the next frame, and its
  // start-up must not run before that.
  EXPECT_TRUE(second.gameObject().destroyPending());
  Frames(1);
  EXPECT_EQ(world->FindPath("Second"), nullptr);
  EXPECT_THAT(TakeCalls(), IsEmpty()) << "the duplicate's start-up did not run";
  // Covers creation and the frame together: the duplicate never logs that it was initialised.
  EXPECT_THAT(TakeLines(), IsEmpty());
  AdManager* m = AdManager::Instance(*world);
  EXPECT_EQ(m, &first);
  EXPECT_EQ(m->adSequences[0].count, 1);
  EXPECT_TRUE(m->isShowingBanner02);
}

// Two worlds in one process (tests, several runs) each register their own manager: one world's
// registration neither hides the other's nor lets a duplicate there stay.
TEST_F(AdsTest, TwoWorldsInOneProcessEachKeepTheirOwnManager) {
  AdManager& mine = StartedManager();
  Platform other;
  World& otherWorld = other.world();
  // Built by hand because the fixture's helpers work on the fixture's own world.
  otherWorld.BeginBuild();
  AdManager* theirs = otherWorld.CreateObject("AdManager")->AddComponent<AdManager>();
  otherWorld.EndBuild();
  otherWorld.RunFrame(kDt);
  EXPECT_EQ(AdManager::Instance(otherWorld), theirs);

  // Right after the other world's registration: this world's own still stands.
  AdManager& duplicate = AddManager({}, "Second");
  // The duplicate is marked for removal only if the registration is looked up for its own world. A
  // single one for the whole process would now name the other world's manager.
  EXPECT_TRUE(duplicate.gameObject().destroyPending()) << "this world's manager is still registered";
  Frames(1);
  EXPECT_EQ(world->FindPath("Second"), nullptr);
  EXPECT_EQ(AdManager::Instance(*world), &mine);
  EXPECT_EQ(AdManager::Instance(otherWorld), theirs);
  EXPECT_EQ(AdManager::_instance(*world).get(), &mine);
  EXPECT_EQ(AdManager::_instance(otherWorld).get(), theirs);
}

// The gate: open from 00:00 on the release date, and before start-up computes it.
struct GateCase {
  const char* name;
  const char* now;
  // Whether a frame runs before the question, and so whether start-up has computed the release
  // date.
  bool started;
  bool open;
};

class Gate : public AdsTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(Gate, OpensAtMidnightOfTheReleaseDate) {
  world->clock().SetStart(*LocalDateTime::Parse(GetParam().now));
  AdManager& m = AddManager();
  if (GetParam().started) Frames(1);
  EXPECT_EQ(m.ShowAdsForTimeCheck(), GetParam().open);
}

// The first two cases fix the edge to the second. YearBefore has the right day and month, so a
// comparison that ignored the year would fail it. BeforeStartUp is open in the year 2000 because
// there is no computed date to wait for yet.
INSTANTIATE_TEST_SUITE_P(Cases, Gate,
                         ::testing::Values(GateCase{"SecondBefore", "2030-02-28T23:59:59", true, false},
                                           GateCase{"Midnight", "2030-03-01T00:00:00", true, true},
                                           GateCase{"Later", "2031-07-04T09:30:00", true, true},
                                           GateCase{"YearBefore", "2029-03-01T00:00:00", true, false},
                                           GateCase{"BeforeStartUp", "2000-01-01T00:00:00", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, TheGateOpensAsTheDeviceClockPassesMidnight) {
  // Two seconds before midnight. The start-up frame and the 19 that follow, at a tenth of a second
  // each, bring the clock to midnight, so the gate must compare with the current time at each
  // question and not keep its first answer.
  world->clock().SetStart(*LocalDateTime::Parse("2030-02-28T23:59:58"));
  AdManager& m = StartedManager();
  EXPECT_FALSE(m.ShowAdsForTimeCheck());
  Frames(19);
  EXPECT_TRUE(m.ShowAdsForTimeCheck());
}

// A release date that is not a calendar date is one error line; the gate stays open.
struct BadDateCase {
  int32_t day, month, year;
};

class BadDate : public AdsTest, public ::testing::WithParamInterface<BadDateCase> {};

TEST_P(BadDate, LeavesTheGateOpenWithAnErrorLine) {
  // The clock stands before the years used by the bad dates, apart from the all-zero one, so a
  // date that was adjusted to a nearby real one would close the gate and fail the test.
  world->clock().SetStart(*LocalDateTime::Parse("2000-01-01T00:00:00"));
  AdManager& m = StartedManager([](AdManager& a) {
    a.Day = GetParam().day;
    a.Month = GetParam().month;
    a.Year = GetParam().year;
  });
  // The fallback is the earliest date there is to compare with, which is what keeps the gate open.
  EXPECT_EQ(m.releaseDate, AdManager::kEarliestDate);
  EXPECT_TRUE(m.ShowAdsForTimeCheck());
  const std::vector<std::string> errors = ErrorLines(log);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], ::testing::HasSubstr("is not a calendar date"));
  EXPECT_THAT(TakeCalls(), Contains("rewarded LoadAd {} rewarded-1")) << "the steps before it have run";
}

// Covers a day past the month's end, 29 February outside a leap year, zeros, a thirteenth month, a
// negative day and a day 32. In the year 10000 case day and month are fine, so the year has an
// upper limit of its own.
INSTANTIATE_TEST_SUITE_P(Cases, BadDate,
                         ::testing::Values(BadDateCase{30, 2, 2030}, BadDateCase{29, 2, 2031}, BadDateCase{0, 0, 0},
                                           BadDateCase{1, 13, 2030}, BadDateCase{-1, 3, 2030}, BadDateCase{1, 1, 10000},
                                           BadDateCase{32, 1, 2030}));

TEST_F(AdsTest, RemovalDisposesTheAudienceInterstitial) {
  StartedManager();
  // The interstitial exists only after the timed load, 2 s or 20 frames after start-up.
  Frames(20);
  ASSERT_EQ(fb.created.size(), 1u);
  world->Destroy(world->FindPath("AdManager"));
  // Removal takes effect during a frame, so the disposal can be seen only after one has run.
  Frames(1);
  EXPECT_TRUE(fb.created[0]->disposed);
}

}  // namespace
}  // namespace rl::test
