#pragma once
// A world with the recording ad services and one configured ad manager, for the mediation tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeAds.h"
#include "ads/mediation/AdManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"

namespace rl::test {

inline constexpr float kDt = 0.1f;  // ten frames to the second

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A manager on a new object named `name`, configured by the defaults below, then `configure`;
  // it wakes once configured and starts in the next frame.
  AdManager& AddManager(const std::function<void(AdManager&)>& configure = {}, const std::string& name = "AdManager");
  // AddManager, then one frame: the manager has started.
  AdManager& StartedManager(const std::function<void(AdManager&)>& configure = {});
  void Frames(int n);
  // The information lines logged since the last call, and the service calls made since the last call.
  std::vector<std::string> TakeLines();
  Calls TakeCalls();

  Calls calls;
  FakeMobileAds mobile{calls};
  FakeVideoAds video{calls};
  FakeAudienceNetwork fb{calls};
  CaptureLogSink log;
  std::unique_ptr<ScopedLogSink> logScope;
  std::unique_ptr<Platform> platform;  // lent the recording services above
  World* world = nullptr;              // the platform's

 private:
  size_t linesTaken_ = 0;
};

// A sequence for tables of cases.
AdSequence Seq(std::vector<AdNetwork> list, AdNetwork failOver = AdNetwork::EMPTY, bool skipFirst = false);

}  // namespace rl::test
