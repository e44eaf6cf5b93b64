// The mobile-ads adapter on its own, over the recording service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeAds.h"
#include "ads/admob/AdMob.h"
#include "platform/engine/Log.h"

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test gets a fresh adapter over its own service and log. The declaration order matters: the
// service needs the call list, and the adapter comes last so that it is destroyed first, while the
// service and the log sink still exist.
class AdMobTest : public ::testing::Test {
 protected:
  AdMobTest() { adMob.UseService(mobile); }
  // Hands over the lines and empties the log, so each expectation covers only what was logged
  // since the previous call. Called on its own, it discards them.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& l : log.lines) out.push_back(l.text);
    log.lines.clear();
    return out;
  }
  // Needs at least one interstitial requested before it. The service keeps every one it made, so a
  // reference taken here stays valid after the adapter moves on to a successor.
  FakeInterstitial& Current() { return *mobile.interstitials.back(); }
  // Fails the current interstitial's load `n` times, each on whatever is current by then.
  void FailLoads(int n) {
    // Current() is looked up again on each pass, because a failure makes the adapter create a
    // replacement and the next failure must hit that one.
    for (int i = 0; i < n; ++i) Current().Failed("No fill");
  }

  Calls calls;
  FakeMobileAds mobile{calls};
  CaptureLogSink log;
  ScopedLogSink scope{&log};
  AdMob adMob;
};

TEST_F(AdMobTest, EveryRequestCarriesTheColourExtraAndNothingElse) {
  // Compares the whole set of extras, so an additional entry would fail the test as surely as a
  // missing one.
  EXPECT_EQ(adMob.createAdRequest().extras(), (AdRequest::Extras{{"color_bg", "9B30FF"}}));
  adMob.RequestBanner("b1", AdSize::Banner, AdPosition::Bottom);
  adMob.RequestBanner02("b2", AdSize::Banner, AdPosition::Top);
  adMob.RequestBannerRectangle("r", AdSize::MediumRectangle, AdPosition::BottomLeft);
  adMob.RequestInterstitial("i");
  EXPECT_THAT(calls,
              ElementsAre("banner b1 320x50 Bottom created", "banner b1 320x50 Bottom LoadAd {color_bg=9B30FF}",
                          "banner b2 320x50 Top created", "banner b2 320x50 Top LoadAd {color_bg=9B30FF}",
                          "banner r 300x250 BottomLeft created", "banner r 300x250 BottomLeft LoadAd {color_bg=9B30FF}",
                          "interstitial i created", "interstitial i LoadAd {color_bg=9B30FF}"));
}

TEST_F(AdMobTest, OnlyTheMainBannerLogsItsEvents) {
  adMob.RequestBanner("b1", AdSize::Banner, AdPosition::Bottom);
  FakeBanner& main = *mobile.banners.back();
  main.Loaded();
  main.Failed("Network error");
  main.OnAdOpening.Raise(&main, {});
  main.OnAdClosed.Raise(&main, {});
  main.OnAdLeavingApplication.Raise(&main, {});
  // Five events give six lines, because the close logs both a closing and a closed line.
  EXPECT_THAT(Lines(), ElementsAre("HandleAdLoaded event received.",
                                   "HandleFailedToReceiveAd event received with message: Network error",
                                   "HandleAdOpened event received", "HandleAdClosing event received",
                                   "HandleAdClosed event received", "HandleAdLeftApplication event received"));

  adMob.RequestBanner02("b2", AdSize::Banner, AdPosition::Top);
  adMob.RequestBannerRectangle("r", AdSize::MediumRectangle, AdPosition::BottomLeft);
  // Starts at 1 because element 0 is the main banner, whose events do log.
  for (size_t i = 1; i < mobile.banners.size(); ++i) {
    mobile.banners[i]->Loaded();
    mobile.banners[i]->Failed("No fill");
  }
  EXPECT_THAT(Lines(), IsEmpty());
  calls.clear();
  main.Failed("No fill");
  EXPECT_THAT(calls, IsEmpty()) << "a failed banner is never retried";
}

TEST_F(AdMobTest, RequestingABannerTwiceLeavesBothViewsWithTheServiceAndHoldsTheSecond) {
  adMob.RequestBanner("b1", AdSize::Banner, AdPosition::Bottom);
  adMob.RequestBanner("b1", AdSize::Banner, AdPosition::Bottom);
  ASSERT_EQ(mobile.banners.size(), 2u);
  EXPECT_FALSE(mobile.banners[0]->destroyed);
  EXPECT_FALSE(mobile.banners[1]->destroyed);
  // The adapter simply points at the newer view. Neither is destroyed, so the first is left for
  // the service to hold.
  EXPECT_EQ(adMob.bannerView, mobile.banners[1]);
}

TEST_F(AdMobTest, ShowingTwiceShowsOnceUntilTheCloseReloads) {
  adMob.RequestInterstitial("i");
  Current().Loaded();
  EXPECT_TRUE(adMob.ShowInterstitial());
  // The fake stays loaded after a show, so this refusal can come only from the adapter's own
  // record of having shown, as the "already showed" line confirms.
  EXPECT_FALSE(adMob.ShowInterstitial());
  EXPECT_THAT(Lines(), ElementsAre("HandleInterstitialLoaded event received.", "Interstitial already showed"));

  // Taken before the close, because the close creates a successor and Current() would then return
  // that one.
  FakeInterstitial& shown = Current();
  calls.clear();
  shown.Closed();
  EXPECT_THAT(Lines(),
              ElementsAre("HandleInterstitialClosing event received", "HandleInterstitialClosed event received"));
  EXPECT_THAT(calls, ElementsAre("interstitial i Destroy", "interstitial i created",
                                 "interstitial i LoadAd {color_bg=9B30FF}"));
  EXPECT_FALSE(adMob.interstitialShowed);
  // The close has cleared the shown state, so the refusal now has the other reason: a new
  // interstitial starts out not loaded.
  EXPECT_FALSE(adMob.ShowInterstitial()) << "the successor has not loaded";
  EXPECT_THAT(Lines(), ElementsAre("Interstitial is not ready yet."));
  Current().Loaded();
  EXPECT_TRUE(adMob.ShowInterstitial());
}

TEST_F(AdMobTest, ShowingWhileLoadingStartsNoOtherLoad) {
  adMob.RequestInterstitial("i");
  calls.clear();
  EXPECT_FALSE(adMob.ShowInterstitial());
  EXPECT_THAT(Lines(), ElementsAre("Interstitial is not ready yet."));
  // The list was cleared after the request, so an empty one shows that the early attempt caused
  // neither a second load nor a Show.
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(AdMobTest, ShowingBeforeAnyRequestIsNotReady) {
  EXPECT_FALSE(adMob.ShowInterstitial());
  EXPECT_THAT(Lines(), ElementsAre("Interstitial is not ready yet."));
}

TEST_F(AdMobTest, AFailedLoadLogsTwoLinesAndReloadsWithTheSameId) {
  // An unusual id, so the expected lines prove that the reload reuses the requested id.
  adMob.RequestInterstitial("inter-7");
  calls.clear();
  Current().Failed("No fill");
  EXPECT_THAT(Lines(), ElementsAre("HandleInterstitialFailedToLoad event received with message: No fill",
                                   "AdFailedToLoadEventArgs"));
  EXPECT_THAT(calls, ElementsAre("interstitial inter-7 Destroy", "interstitial inter-7 created",
                                 "interstitial inter-7 LoadAd {color_bg=9B30FF}"));
}

// Failures count over the adapter's life: 20 are each followed by a reload, the 21st stops it.
struct FailureCase {
  const char* name;
  int failuresBefore;    // before a load, show and close (0: none of those)
  int failuresAfter;     // then
  // Counts the first request, one for each failure that reloads, and one for the close if there is
  // a show.
  size_t interstitials;  // made in all
};

class AdMobFailureLimit : public AdMobTest, public ::testing::WithParamInterface<FailureCase> {};

// Drives the adapter to one failure short of the limit, checks that it still runs, then adds the
// last one. A successful load, show and close in the middle must not reset the count.
TEST_P(AdMobFailureLimit, StopsAfterTheTwentyFirstFailure) {
  const FailureCase& c = GetParam();
  adMob.RequestInterstitial("i");
  FailLoads(c.failuresBefore);
  if (c.failuresBefore > 0) {
    EXPECT_FALSE(adMob.interstitialStopped);
    Current().Loaded();
    ASSERT_TRUE(adMob.ShowInterstitial());
    Current().Closed();
  }
  // Brings the total to 20 in both cases: 0 + 20 in the first, 15 + 5 in the second.
  FailLoads(c.failuresAfter - 1);
  EXPECT_FALSE(adMob.interstitialStopped) << "one failure before the stop";
  const size_t made = mobile.interstitials.size();
  Current().Failed("No fill");
  EXPECT_TRUE(adMob.interstitialStopped);
  EXPECT_EQ(mobile.interstitials.size(), made) << "the stopping failure makes no further load";
  EXPECT_EQ(mobile.interstitials.size(), c.interstitials);
  EXPECT_EQ(adMob.interstitialFailedCounter, 21);
  // Drops the lines of the failures, so the next expectation sees only the refused show.
  Lines();
  EXPECT_FALSE(adMob.ShowInterstitial());
  // Once stopped, the adapter refuses with the "already showed" line and not the "not ready" one,
  // although the last interstitial never loaded.
  EXPECT_THAT(Lines(), ElementsAre("Interstitial already showed"));
}

// The first case makes 1 + 20 = 21 interstitials. The second makes 1 + 15, one more after the
// close and 5 for the next failures, 22 in all; its sixth failure there is the 21st overall and
// makes none.
INSTANTIATE_TEST_SUITE_P(Cases, AdMobFailureLimit,
                         ::testing::Values(FailureCase{"TwentyInARow", 0, 21, 21},
                                           FailureCase{"FifteenThenAShowThenSix", 15, 6, 22}),
                         [](const auto& info) { return std::string(info.param.name); });

// The view is held past the inner scope, so its event is raised after the adapter is gone. The
// empty log shows that no handler of the dead adapter logged anything.
TEST_F(AdMobTest, HandlersOfViewsThatOutliveTheAdapterDoNothing) {
  std::shared_ptr<FakeBanner> view;
  {
    AdMob shortLived;
    shortLived.UseService(mobile);
    shortLived.RequestBanner("b1", AdSize::Banner, AdPosition::Bottom);
    view = mobile.banners.back();
  }
  view->Loaded();
  EXPECT_THAT(Lines(), IsEmpty());
}

}  // namespace
}  // namespace rl::test
