// The simulated ad services: fill patterns and latencies from the device profile, events in the
// frame loop, full-screen ads that close by themselves or by the frontend, and their records.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/services/AdSections.h"
#include "platform/services/SimulatedAds.h"

namespace rl {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kFrame = 0.1f;

// Runs the simulated ad services against a real world and service loop in frames of 0.1 s, so a
// latency or viewTime in a test's profile divided by 0.1 gives the frames to run. A test loads its
// profile first, then creates ads through `ads`, and reads results from its own event list or from
// Take().
class SimulatedAdsTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so `profile` is constructed from a schema that
  // is still empty; the sections must be in place before Profile() loads any JSON that names them.
  SimulatedAdsTest() {
    schema.Add<NetworkSection>();
    AddAdSections(schema);
    loop.Attach(world);
  }
  // Returns void because ASSERT_TRUE needs that; a refused profile fails the test with the
  // collected problems printed.
  void Profile(const std::string& json) {
    std::vector<std::string> problems;
    ASSERT_TRUE(profile.LoadText(json, "test.json", problems)) << ::testing::PrintToString(problems);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
  }
  // The records since the last call, each prefixed with the frame it was written in.
  std::vector<std::string> Take() {
    // The swap leaves `frames` empty, so a second call returns only what was written after the
    // first.
    std::vector<std::string> out;
    out.swap(frames);
    return out;
  }

  DeviceProfileSchema schema;
  DeviceProfile profile{schema};
  World world;
  ServiceLoop loop;
  std::vector<std::string> frames;
  // The record is formatted as it is written, because the frame count has moved on by the time a
  // test reads it. `world` and `frames` are held by reference and so must be declared before
  // `trace`.
  struct FrameTrace final : ServiceTrace {
    FrameTrace(World& w, std::vector<std::string>& out) : world(w), out(out) {}
    void Write(std::string_view service, std::string_view name, const std::vector<Value>& args,
               const Value* answer) override {
      out.push_back(std::to_string(world.time().frameCount) + " " + ServiceRecordText(service, name, args, answer));
    }
    World& world;
    std::vector<std::string>& out;
  } trace{world, frames};
  // Declaration order matters here: the context is built from the profile, trace and loop above
  // it, and `ads` from the context, so destruction runs the other way and `ads` goes first.
  ServiceContext context{profile, trace, loop};
  SimulatedAds ads{context};
};

TEST_F(SimulatedAdsTest, BannersFillByTheirUnitsPatternAfterItsLatency) {
  // The unit's own latency of 0.3 wins over the service's 0.2: a load asked for in frame 0 is
  // answered in frame 3, not 2, and one asked for in frame 4 in frame 7.
  Profile(R"({"mobileads": {"latency": 0.2, "units": {"b": {"fill": ["nofill", "fill"], "latency": 0.3}}}})");
  auto view = ads.mobileAds().CreateBannerView("b", AdSize::Banner, AdPosition::Bottom);
  std::vector<std::string> events;
  view->OnAdLoaded += [&](EventSender, const EventArgs&) { events.push_back("loaded"); };
  view->OnAdFailedToLoad += [&](EventSender, const AdFailedToLoadEventArgs& a) { events.push_back(a.Message); };
  const AdRequest request = AdRequest::Builder().AddExtra("color_bg", "9B30FF").Build();
  view->LoadAd(request);
  // Shown while the first load is still running. That load fails, so it is the second one that
  // makes the banner count as loaded in ShownBanners(), without another Show().
  view->Show();
  Frames(4);
  view->LoadAd(request);
  Frames(4);
  EXPECT_THAT(events, ElementsAre("No fill", "loaded"));
  EXPECT_THAT(Take(), ElementsAre(R"(0 mobileads CreateBannerView "b" "320x50" "Bottom")",
                                  R"(0 mobileads BannerView.LoadAd "b" {"color_bg":"9B30FF"})",
                                  R"(0 mobileads BannerView.Show "b")",
                                  R"(3 mobileads ->BannerView.OnAdFailedToLoad "b" "No fill")",
                                  R"(4 mobileads BannerView.LoadAd "b" {"color_bg":"9B30FF"})",
                                  R"(7 mobileads ->BannerView.OnAdLoaded "b")"));
  ASSERT_EQ(ads.ShownBanners().size(), 1u);
  EXPECT_TRUE(ads.ShownBanners()[0].loaded);
  EXPECT_EQ(ads.ShownBanners()[0].position, AdPosition::Bottom);
  view->Destroy();
  EXPECT_THAT(ads.ShownBanners(), IsEmpty());
}

TEST_F(SimulatedAdsTest, AnInterstitialStaysUpForTheViewTimeOrUntilTheFrontendClosesIt) {
  Profile(R"({"mobileads": {"latency": 0, "viewTime": 1}})");
  auto ad = ads.mobileAds().CreateInterstitial("i");
  std::vector<std::string> events;
  ad->OnAdOpening += [&](EventSender, const EventArgs&) { events.push_back("opening"); };
  ad->OnAdClosed += [&](EventSender, const EventArgs&) { events.push_back("closed"); };
  ad->LoadAd(AdRequest());
  Frames(1);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  // Showing uses up the loaded ad, which is why each later Show() in this test has its own
  // LoadAd() and a frame for the answer.
  EXPECT_FALSE(ad->IsLoaded());
  ASSERT_TRUE(ads.fullScreenAd());
  EXPECT_EQ(ads.fullScreenAd()->id, "i");
  // Nine frames make 0.9 s, just short of the viewTime of 1; the two after them reach 1.1 s, so
  // the ad has closed by itself.
  Frames(9);
  EXPECT_THAT(events, ElementsAre("opening"));
  Frames(2);
  EXPECT_THAT(events, ElementsAre("opening", "closed"));
  EXPECT_FALSE(ads.fullScreenAd());

  ad->LoadAd(AdRequest());
  Frames(1);
  ad->Show();
  // Closed in the same frame as Show(), before the loop has run. The close event arrives inside
  // this call while the opening one still waits for a frame, so the list gains "closed" first.
  ads.CloseFullScreenAd();
  EXPECT_THAT(events, ElementsAre("opening", "closed", "closed"));
  // Two seconds is twice the viewTime: the late "opening" arrives as the fourth event, and the
  // timed close of the ad already closed by hand must not add a fifth.
  Frames(20);
  EXPECT_EQ(events.size(), 4u) << "opening once more, no second close";

  ads.SetCloseByThemselves(false);
  ad->LoadAd(AdRequest());
  Frames(1);
  ad->Show();
  // Five seconds, five times the viewTime, so only the switched-off timer can explain the ad still
  // being up.
  Frames(50);
  EXPECT_TRUE(ads.fullScreenAd()) << "up until the frontend closes it";
  ads.CloseFullScreenAd();
  EXPECT_EQ(events.back(), "closed");
  EXPECT_FALSE(ads.fullScreenAd());
}

TEST_F(SimulatedAdsTest, OfflineEveryLoadFailsAndAPatchStartsThePatternAgain) {
  Profile(R"({"network": {"online": false}, "audience": {"fill": ["fill", "nofill"], "latency": 0}})");
  GameObject* host = world.CreateObject("Host");
  std::vector<std::string> events;
  // Makes a new interstitial for the same placement on each call, so the place in the fill pattern
  // has to be kept outside the ad object. With latency 0 one frame is enough for the answer.
  auto load = [&] {
    auto ad = ads.audienceNetwork().CreateInterstitial("p");
    ad->Register(*host);
    ad->onLoaded = [&] { events.push_back("loaded"); };
    ad->onFailed = [&](const std::string& e) { events.push_back(e); };
    ad->LoadAd();
    Frames(1);
    return ad;
  };
  load();
  std::vector<std::string> problems;
  // Patches only `network.online`; the audience pattern stays in force and begins at its first
  // entry. The three loads after it give fill, nofill and, wrapping round, fill again.
  ASSERT_TRUE(
      profile.Patch(Value(Value::Object{{"network", Value(Value::Object{{"online", true}})}}), "patch", problems));
  load();
  load();
  load();
  EXPECT_THAT(events, ElementsAre("Network error", "loaded", "No fill", "loaded"));
}

TEST_F(SimulatedAdsTest, ClicksReachTheGameInTheNextFrame) {
  Profile(R"({"mobileads": {"latency": 0, "viewTime": 0.3}, "audience": {"latency": 0}})");
  auto banner = ads.mobileAds().CreateBannerView("b", AdSize::Banner, AdPosition::Top);
  std::vector<std::string> events;
  banner->OnAdOpening += [&](EventSender, const EventArgs&) { events.push_back("opening"); };
  banner->OnAdLeavingApplication += [&](EventSender, const EventArgs&) { events.push_back("left"); };
  banner->OnAdClosed += [&](EventSender, const EventArgs&) { events.push_back("closed"); };
  banner->LoadAd(AdRequest());
  // The banner has been asked to load but not shown, so this click is dropped, not kept for later:
  // no event follows in the next frame.
  ads.ClickBanner(0);
  Frames(1);
  EXPECT_THAT(events, IsEmpty()) << "a banner not on screen takes no click";
  banner->Show();
  ads.ClickBanner(0);
  EXPECT_THAT(events, IsEmpty()) << "never inside the click";
  Frames(1);
  EXPECT_THAT(events, ElementsAre("opening", "left"));
  // Four frames make 0.4 s, one frame more than the viewTime of 0.3, by which time the visit
  // opened by the click has ended with "closed".
  Frames(4);
  EXPECT_THAT(events, ElementsAre("opening", "left", "closed"));

  GameObject* host = world.CreateObject("Host");
  auto ad = ads.audienceNetwork().CreateInterstitial("p");
  ad->Register(*host);
  int clicks = 0;
  ad->onClick = [&] { ++clicks; };
  ad->LoadAd();
  Frames(1);
  ASSERT_TRUE(ad->Show());
  ads.ClickFullScreenAd();
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

// `result` goes into the profile text and also becomes the test's name suffix, so it has to be
// unique among the cases and made of characters that gtest allows in names.
struct ResultCase {
  const char* result;
  ShowResult expected;
};

class VideoResults : public SimulatedAdsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(VideoResults, AShownVideoEndsWithTheProfilesResult) {
  // The first raw string ends with an opening quote and the last begins with the closing one, so
  // "skipped" yields `"result": "skipped"}}`.
  Profile(std::string(R"({"videoads": {"latency": 0.1, "viewTime": 0.5, "result": ")") + GetParam().result + R"("}})");
  VideoAds& video = ads.videoAds();
  EXPECT_FALSE(video.IsReady("rewardedVideo")) << "not initialised";
  // Initialize() starts the first load itself; no load call is needed before the placement becomes
  // ready.
  video.Initialize("g", false);
  EXPECT_FALSE(video.IsReady("rewardedVideo")) << "its first load has just started";
  Frames(3);
  ASSERT_TRUE(video.IsReady("rewardedVideo"));
  std::vector<ShowResult> results;
  video.Show("rewardedVideo", ShowOptions{[&](ShowResult r) { results.push_back(r); }});
  EXPECT_FALSE(video.IsReady("rewardedVideo"));
  // 0.6 s covers the viewTime of 0.5, and the callback must have run exactly once. The two frames
  // after that cover the 0.1 s latency of the automatic reload.
  Frames(6);
  EXPECT_THAT(results, ElementsAre(GetParam().expected));
  Frames(2);
  EXPECT_TRUE(video.IsReady("rewardedVideo")) << "the placement reloads after the show";
}

INSTANTIATE_TEST_SUITE_P(Results, VideoResults,
                         ::testing::Values(ResultCase{"finished", ShowResult::Finished},
                                           ResultCase{"skipped", ShowResult::Skipped},
                                           ResultCase{"failed", ShowResult::Failed}),
                         [](const auto& info) { return std::string(info.param.result); });

TEST_F(SimulatedAdsTest, AnUnsupportedVideoServiceNeverInitialisesNorReadies) {
  // Latency 0 and two frames would be enough for a supported service to become ready, so the false
  // answers come from `supported` alone.
  Profile(R"({"videoads": {"supported": false, "latency": 0}})");
  VideoAds& video = ads.videoAds();
  video.Initialize("g", false);
  Frames(2);
  EXPECT_FALSE(video.isSupported());
  EXPECT_FALSE(video.isInitialized());
  EXPECT_FALSE(video.IsReady());
}

struct EndCase {
  const char* end;
  std::vector<std::string> events;
};

class AudienceEnds : public SimulatedAdsTest, public ::testing::WithParamInterface<EndCase> {};

// Both ends report the impression and the destroyed screen, but "leave" skips onClosed, so code
// waiting for onClosed alone would not hear of that end. The refused Show() before loading raises
// no event either, since the list holds a single impression.
TEST_P(AudienceEnds, TheProfileChoosesHowAShownInterstitialEnds) {
  Profile(std::string(R"({"audience": {"latency": 0, "viewTime": 0.2, "end": ")") + GetParam().end + R"("}})");
  GameObject* host = world.CreateObject("Host");
  auto ad = ads.audienceNetwork().CreateInterstitial("p");
  std::vector<std::string> events;
  ad->Register(*host);
  ad->onImpression = [&] { events.push_back("impression"); };
  ad->onClosed = [&] { events.push_back("closed"); };
  ad->onScreenDestroyed = [&] { events.push_back("destroyed"); };
  EXPECT_FALSE(ad->Show()) << "nothing loaded yet";
  ad->LoadAd();
  Frames(1);
  EXPECT_TRUE(ad->Show());
  Frames(4);
  EXPECT_THAT(events, ::testing::ElementsAreArray(GetParam().events));
}

INSTANTIATE_TEST_SUITE_P(Ends, AudienceEnds,
                         ::testing::Values(EndCase{"close", {"impression", "closed", "destroyed"}},
                                           EndCase{"leave", {"impression", "destroyed"}}),
                         [](const auto& info) { return std::string(info.param.end); });

TEST_F(SimulatedAdsTest, AudienceHandlersNeedALiveHostAndAnUndisposedObject) {
  // A latency of two frames keeps both loads pending while the first ad is disposed and the second
  // one's host destroyed. Four frames go well past it, and the shared counter stays 0 only if both
  // handlers are held back.
  Profile(R"({"audience": {"latency": 0.2}})");
  GameObject* host = world.CreateObject("Host");
  int loaded = 0;
  auto first = ads.audienceNetwork().CreateInterstitial("p");
  first->Register(*host);
  first->onLoaded = [&] { ++loaded; };
  first->LoadAd();
  first->Dispose();
  auto second = ads.audienceNetwork().CreateInterstitial("p");
  second->Register(*host);
  second->onLoaded = [&] { ++loaded; };
  second->LoadAd();
  world.Destroy(host);
  Frames(4);
  EXPECT_EQ(loaded, 0);
}

}  // namespace
}  // namespace rl
