// The single networks' show operations, reached through the dispatch, with their services'
// callbacks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AdsFixture.h"

namespace rl::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using N = AdNetwork;

// --- AdMob interstitial ------------------------------------------------------------------------

TEST_F(AdsTest, TheFirstAdMobRequestRequestsTheInterstitialAndTriesTheFailOver) {
  // The network and its fail-over belong to different services, so the recorded calls tell which
  // of them was asked.
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({N::ADMOBINTERSTITIAL}, N::UNITYADS)}; });
  TakeLines();
  TakeCalls();
  m.ShowSequence(0);
  // A newly requested interstitial cannot be ready within the same call, so the request goes on to
  // the fail-over at once and the player still gets a video.
  EXPECT_THAT(TakeCalls(), ElementsAre("interstitial inter-1 created", "interstitial inter-1 LoadAd {color_bg=9B30FF}",
                                       "video Initialize game-1 live", "video IsReady", "video Show"));
  // The "0" is the position after the request: with one entry in the list, 0 + 1 wraps round to 0.
  EXPECT_THAT(TakeLines(), ElementsAre("0", "ADMOBINTERSTITIAL", "Interstitial is not ready yet."));
  EXPECT_TRUE(m.initAdmobInterstitial);

  // From here on the interstitial counts as loaded. The next request shows the same object,
  // creates no second one and leaves the fail-over alone.
  mobile.interstitials.back()->Loaded();
  TakeCalls();
  m.ShowSequence(0);
  EXPECT_THAT(TakeCalls(), ElementsAre("interstitial inter-1 Show")) << "requested once per run";
  EXPECT_EQ(mobile.interstitials.size(), 1u);
}

// --- The engine maker's video service ----------------------------------------------------------

TEST_F(AdsTest, AnUnsupportedVideoServiceIsNeverInitialised) {
  video.supported = false;
  AdManager& m = StartedManager();
  TakeCalls();
  EXPECT_FALSE(m.showAdNetwork(N::UNITYADS));
  EXPECT_FALSE(video.initialized);
  // Support is tested before anything else, so there is not even a readiness query.
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(AdsTest, TheVideoServiceIsInitialisedOnceAtTheFirstVideoRequest) {
  AdManager& m = StartedManager();
  TakeCalls();
  EXPECT_TRUE(m.showAdNetwork(N::UNITYADS));
  EXPECT_TRUE(m.showAdNetwork(N::UNITYADS));
  // Only the first request initialises the service; the second goes straight to the readiness
  // query.
  EXPECT_THAT(TakeCalls(), ElementsAre("video Initialize game-1 live", "video IsReady", "video Show", "video IsReady",
                                       "video Show"));
}

TEST_F(AdsTest, TheRewardedPlacementNeitherInitialisesNorChecksSupport) {
  AdManager& m = StartedManager();
  TakeCalls();
  // Nothing has initialised the service yet, so it reports that it is not ready, and this
  // placement does nothing to change that.
  EXPECT_FALSE(m.showAdNetwork(N::UNITYADSREWARDEDVIDEO));
  EXPECT_THAT(TakeCalls(), ElementsAre("video IsReady rewardedVideo"));
  // The plain video request initialises the service as a side effect; after it the rewarded
  // placement can show.
  m.showAdNetwork(N::UNITYADS);
  TakeCalls();
  EXPECT_TRUE(m.showAdNetwork(N::UNITYADSREWARDEDVIDEO));
  EXPECT_THAT(TakeCalls(), ElementsAre("video IsReady rewardedVideo", "video Show rewardedVideo with options"));
}

struct ResultCase {
  const char* name;
  ShowResult result;
  // The exact lines the callback writes; an empty list means that it stays silent.
  std::vector<std::string> lines;
};

class VideoResult : public AdsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(VideoResult, WritesOneLineAndDoesNothingElse) {
  AdManager& m = StartedManager();
  // Needed first: without the initialisation this brings, the rewarded request below would not
  // show and no options with a callback would be handed over.
  m.showAdNetwork(N::UNITYADS);
  m.showAdNetwork(N::UNITYADSREWARDEDVIDEO);
  // Ends the test here when no callback was recorded, since the next steps call it.
  ASSERT_TRUE(video.lastOptions.resultCallback);
  TakeLines();
  TakeCalls();
  video.lastOptions.resultCallback(GetParam().result);
  EXPECT_THAT(TakeLines(), ::testing::ElementsAreArray(GetParam().lines));
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

// The value 9 is none of the three results handled by name and has to pass without a line. The
// texts are matched letter for letter, spelling included.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoResult,
    ::testing::Values(ResultCase{"Failed", ShowResult::Failed, {"I swear this has never happened to me before"}},
                      ResultCase{"Skipped", ShowResult::Skipped, {"Ad skipped. Son, I am dissapointed in you"}},
                      ResultCase{"Finished", ShowResult::Finished, {"Ad Finished. Rewarding player..."}},
                      ResultCase{"Other", static_cast<ShowResult>(9), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The audience network's interstitial -------------------------------------------------------

class FbTest : public AdsTest {
 protected:
  // A started manager whose first (timed) load has been asked for.
  AdManager& Loading() {
    AdManager& m = StartedManager();
    // 20 frames are the 2 s after which the timed load creates the first object.
    Frames(20);
    EXPECT_EQ(fb.created.size(), 1u);
    TakeLines();
    TakeCalls();
    return m;
  }
  // The object created last. After a reload this is a different one, so a test that needs the
  // earlier object takes a reference beforehand; the fakes can still be read after their disposal.
  FakeAudienceInterstitial& Current() { return *fb.created.back(); }
};

TEST_F(FbTest, TheHandlersLogAndKeepTheFlags) {
  AdManager& m = Loading();
  Current().Loaded();
  EXPECT_TRUE(m.isLoaded);
  Current().onImpression();
  Current().onClick();
  EXPECT_TRUE(m.showAdNetwork(N::FACEBOOKINTERSTITIAL));
  // Showing uses the load up. The flag drops at the show and not at the close, so a second request
  // cannot show the same ad again.
  EXPECT_FALSE(m.isLoaded);
  Current().Closed();
  EXPECT_TRUE(m.didClose);
  EXPECT_TRUE(Current().disposed) << "closing disposes the object";
  // One line for each handler called; the show itself writes none.
  EXPECT_THAT(TakeLines(), ElementsAre("Interstitial ad loaded.", "Interstitial ad logged impression.",
                                       "Interstitial ad clicked.", "Interstitial ad did close."));
}

TEST_F(FbTest, AFailedLoadIsOnlyLogged) {
  AdManager& m = Loading();
  Current().Failed("No fill");
  EXPECT_THAT(TakeLines(), ElementsAre("Interstitial ad failed to load with error: No fill"));
  // 100 frames are 10 s, well past the 2 s of the timed load and the 5 s of the reload after a
  // show.
  Frames(100);
  EXPECT_THAT(TakeCalls(), IsEmpty()) << "no retry is scheduled";
  // With nothing loaded, a request starts a new load and reports failure, so that a sequence can
  // turn to its fail-over.
  EXPECT_FALSE(m.showAdNetwork(N::FACEBOOKINTERSTITIAL));
  EXPECT_THAT(TakeCalls(),
              ElementsAre("fb fb-1 Dispose", "fb fb-1 created", "fb fb-1 Register AdManager", "fb fb-1 LoadAd"))
      << "the next request loads anew, and the failed object is disposed";
}

TEST_F(FbTest, AShowReloadsFiveSecondsLater) {
  AdManager& m = Loading();
  Current().Loaded();
  EXPECT_TRUE(m.showAdNetwork(N::FACEBOOKINTERSTITIAL));
  EXPECT_THAT(TakeCalls(), ElementsAre("fb fb-1 Show"));
  // 49 frames are 4.9 s; the fiftieth completes the 5 s.
  Frames(49);
  EXPECT_THAT(TakeCalls(), IsEmpty());
  Frames(1);
  EXPECT_THAT(TakeCalls(), ElementsAre("fb fb-1 created", "fb fb-1 Register AdManager", "fb fb-1 LoadAd"))
      << "the shown ad is still up: it is not disposed under the player";
  EXPECT_EQ(fb.created.size(), 2u);
}

// The reload 5 s after a show, while the ad is still up: the ad stays until its own close, which
// disposes it and leaves its successor's load alone, so that the next request shows it.
TEST_F(FbTest, AnAdStillUpAtTheReloadEndsWithItsOwnClose) {
  AdManager& m = Loading();
  // Taken now because Current() will mean the successor once the reload has run.
  FakeAudienceInterstitial& shown = Current();
  shown.Loaded();
  EXPECT_TRUE(m.showAdNetwork(N::FACEBOOKINTERSTITIAL));
  Frames(50);
  ASSERT_EQ(fb.created.size(), 2u);
  EXPECT_FALSE(shown.disposed);
  FakeAudienceInterstitial& next = Current();
  // The successor is loaded before the old ad closes. If that close cleared the manager's loaded
  // state or disposed the manager's current object, the request at the end would have nothing to
  // show.
  next.Loaded();
  TakeLines();
  shown.Closed();
  EXPECT_THAT(TakeLines(), ElementsAre("Interstitial ad did close."));
  EXPECT_TRUE(shown.disposed);
  EXPECT_FALSE(next.disposed);
  TakeCalls();
  EXPECT_TRUE(m.showAdNetwork(N::FACEBOOKINTERSTITIAL));
  EXPECT_THAT(TakeCalls(), ElementsAre("fb fb-1 Show"));
}

TEST_F(FbTest, ASecondRequestWithinFiveSecondsOfAShowLoadsAndFails) {
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({N::FACEBOOKINTERSTITIAL}, N::UNITYADS)}; });
  Frames(20);
  fb.created.back()->Loaded();
  m.ShowSequence(0);
  // One second after the show, so the reload is still 4 s away and the request has to start a load
  // itself.
  Frames(10);
  TakeCalls();
  m.ShowSequence(0);
  EXPECT_THAT(TakeCalls(), ElementsAre("fb fb-1 created", "fb fb-1 Register AdManager", "fb fb-1 LoadAd",
                                       "video Initialize game-1 live", "video IsReady", "video Show"))
      << "the shown ad, still up, is left alone";
  // The flag speaks for the new object, which has not reported a load yet.
  EXPECT_FALSE(m.isLoaded);
}

struct ScreenDestroyedCase {
  const char* name;
  // Whether the ad's close arrives before its screen goes away.
  bool closedFirst;
  std::vector<std::string> lines;
};

class ScreenDestroyed : public FbTest, public ::testing::WithParamInterface<ScreenDestroyedCase> {};

// The handler warns of a screen that vanished without a close. After a close the same event is
// normal and must stay silent.
TEST_P(ScreenDestroyed, WritesItsLinesOnlyWithoutAClose) {
  AdManager& m = Loading();
  Current().Loaded();
  m.showAdNetwork(N::FACEBOOKINTERSTITIAL);
  FakeAudienceInterstitial& shown = Current();
  TakeLines();
  if (GetParam().closedFirst) {
    shown.Closed();
    // Delivered regardless of the disposal, as a service might.
    shown.onScreenDestroyed();
  } else {
    shown.ScreenDestroyed();
  }
  std::vector<std::string> lines = TakeLines();
  // The close writes one line of its own, which is taken off so that only the lines of the
  // destroyed screen are compared.
  if (GetParam().closedFirst) lines.erase(lines.begin());  // "Interstitial ad did close."
  EXPECT_THAT(lines, ::testing::ElementsAreArray(GetParam().lines));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenDestroyed,
                         ::testing::Values(ScreenDestroyedCase{"AfterAClose", true, {}},
                                           ScreenDestroyedCase{"WithoutAClose",
                                                               false,
                                                               {"Interstitial activity destroyed without being closed "
                                                                "first.",
                                                                "Game should resume."}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FbTest, ALoadThatReplacesALoadedObjectStartsOverAsLoading) {
  AdManager& m = StartedManager([](AdManager& a) { a.adSequences = {Seq({N::FACEBOOKINTERSTITIAL}, N::UNITYADS)}; });
  m.ShowSequence(0);  // before the timed load: a load of its own, which fills at once here
  fb.created.back()->Loaded();
  ASSERT_TRUE(m.isLoaded);
  // The timed load does not look at whether an ad is already loaded: it replaces the object, and
  // the loaded flag has to fall with the old one.
  Frames(20);  // the timed load replaces it
  ASSERT_EQ(fb.created.size(), 2u);
  EXPECT_FALSE(m.isLoaded);
  TakeCalls();
  m.ShowSequence(0);
  // Kept in a variable because TakeCalls empties the record, and two checks need the same calls.
  const Calls made = TakeCalls();
  EXPECT_THAT(made, Contains("video Show")) << "nothing to show: the fail-over is asked";
  EXPECT_THAT(made, Not(Contains("fb fb-1 Show")));
}

TEST_F(FbTest, AReplacedObjectNeverReachesTheManager) {
  AdManager& m = Loading();
  FakeAudienceInterstitial& first = Current();
  // The first object has not loaded yet, so this request disposes it and puts a second in its
  // place.
  EXPECT_FALSE(m.showAdNetwork(N::FACEBOOKINTERSTITIAL));
  EXPECT_TRUE(first.disposed);
  // A late report from the replaced object. If it raised isLoaded, the next request would try to
  // show the second object, which has not loaded.
  first.Loaded();
  EXPECT_FALSE(m.isLoaded);
}

// --- AdMob rewarded video ----------------------------------------------------------------------

TEST_F(AdsTest, ARewardedVideoShowsWhenLoadedAndIsRequestedAgainAfterAClose) {
  AdManager& m = StartedManager();
  TakeCalls();
  // Not loaded yet: the request asks for a load again and reports failure, although start-up has
  // already asked for one.
  EXPECT_FALSE(m.showAdNetwork(N::ADMOBREWARDEDVIDEO));
  EXPECT_THAT(TakeCalls(), ElementsAre("rewarded LoadAd {} rewarded-1"));
  mobile.rewarded.loaded = true;
  EXPECT_TRUE(m.showAdNetwork(N::ADMOBREWARDEDVIDEO));
  EXPECT_THAT(TakeCalls(), ElementsAre("rewarded Show"));
  mobile.rewarded.OnAdRewarded.Raise(&mobile.rewarded, Reward{"coins", 5});
  EXPECT_THAT(TakeCalls(), IsEmpty()) << "the reward changes nothing";
  // The close is what triggers the next load; neither the show nor the reward does.
  mobile.rewarded.OnAdClosed.Raise(&mobile.rewarded, {});
  EXPECT_THAT(TakeCalls(), ElementsAre("rewarded LoadAd {} rewarded-1"));
}

TEST_F(AdsTest, TheSharedVideoObjectReachesOnlyALiveManager) {
  StartedManager();
  // The rewarded video object belongs to the service and outlives the manager. On a live manager
  // the close raised below would lead to a new load, so an empty record shows that the removed one
  // is no longer reached.
  world->Destroy(world->FindPath("AdManager"));
  Frames(1);
  TakeCalls();
  mobile.rewarded.OnAdClosed.Raise(&mobile.rewarded, {});
  EXPECT_THAT(TakeCalls(), IsEmpty());
}

}  // namespace
}  // namespace rl::test
