/*
 * Builds a Platform around the fixture's fakes, adds managers with known ids to its world, and
 * steps frames by hand. Tests then take the log lines and calls gathered since they last asked.
 */
#include "AdsFixture.h"

namespace rl::test {

void AdsTest::SetUp() {
  logScope = std::make_unique<ScopedLogSink>(&log);
  PlatformParts parts;
  parts.mobileAds = PlatformPart<MobileAds>::Lent(mobile);
  parts.videoAds = PlatformPart<VideoAds>::Lent(video);
  parts.audienceNetwork = PlatformPart<AudienceNetwork>::Lent(fb);
  platform = std::make_unique<Platform>(std::move(parts));
  world = &platform->world();
  world->clock().SetStart(*LocalDateTime::Parse("2030-01-01T12:00:00"));
}

// The log scope goes last, so lines logged while the platform shuts down are still captured.
void AdsTest::TearDown() {
  world = nullptr;
  platform.reset();
  logScope.reset();
}

AdManager& AdsTest::AddManager(const std::function<void(AdManager&)>& configure, const std::string& name) {
  world->BeginBuild();
  GameObject* object = world->CreateObject(name);
  auto* m = object->AddComponent<AdManager>();
  m->Day = 1;
  m->Month = 3;
  m->Year = 2030;
  m->aSAdmobBannerID = "banner-1";
  m->aSAdmobBannerID02 = "banner-2";
  m->aSAdmobRectangleBannerID = "rect-1";
  m->aSAdmobInterstitialID = "inter-1";
  m->aSAdmobRewardedID = "rewarded-1";
  m->aSUnityAdsID = "game-1";
  m->FbInterstitialID = "fb-1";
  // Runs after the defaults and before EndBuild, so a test can override any field before the build
  // is finished.
  if (configure) configure(*m);
  world->EndBuild();
  return *m;
}

AdManager& AdsTest::StartedManager(const std::function<void(AdManager&)>& configure) {
  AdManager& m = AddManager(configure);
  Frames(1);
  return m;
}

void AdsTest::Frames(int n) {
  for (int i = 0; i < n; ++i) world->RunFrame(kDt);
}

std::vector<std::string> AdsTest::TakeLines() {
  std::vector<std::string> out;
  // The position moves past lines of other levels too, so they are skipped for good.
  for (; linesTaken_ < log.lines.size(); ++linesTaken_)
    if (log.lines[linesTaken_].level == LogLevel::Info) out.push_back(log.lines[linesTaken_].text);
  return out;
}

Calls AdsTest::TakeCalls() {
  Calls out;
  // Swapping empties the same list object that the fakes refer to.
  out.swap(calls);
  return out;
}

AdSequence Seq(std::vector<AdNetwork> list, AdNetwork failOver, bool skipFirst) {
  AdSequence s;
  s.adSequence = std::move(list);
  s.failOver = failOver;
  s.skipFirst = skipFirst;
  return s;
}

}  // namespace rl::test
