#pragma once
// A world with the service loop, a device profile of the play-games sections and a captured
// service trace, for the stand-ins' tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/engine/World.h"
#include "platform/services/ServiceContext.h"
#include "platform/services/SimulatedAndroid.h"
#include "platform/services/SimulatedDialog.h"
#include "platform/services/SimulatedPlayGames.h"

namespace rl {

inline const DeviceProfileSchema& PlayGamesSchema() {
  static const DeviceProfileSchema schema = [] {
    DeviceProfileSchema s;
    s.Add<NetworkSection>();
    s.Add<PlayGamesSection>();
    s.Add<AndroidSection>();
    s.Add<DialogSection>();
    return s;
  }();
  return schema;
}

class ServicesFixture {
 public:
  ServicesFixture() { loop.Attach(world); }
  // The world goes first, while stand-ins made after the fixture still live (its behaviours may
  // still call them as they are destroyed).
  void EndWorld() {
    loop.Detach();
    ownWorld.reset();
  }
  // Merges `json` into the profile; the patch must be good.
  void Device(const std::string& json) {
    std::vector<std::string> problems;
    if (!profile.Patch(*ParseJson(json), "test", problems)) throw std::runtime_error(problems.at(0));
  }
  // Runs frames of 0.1 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(0.1f);
  }
  // The records since the last call.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    out.swap(trace.records);
    return out;
  }

  std::unique_ptr<World> ownWorld = std::make_unique<World>();
  World& world = *ownWorld;
  DeviceProfile profile{PlayGamesSchema()};
  CaptureServiceTrace trace;
  ServiceLoop loop;
  ServiceContext context{profile, trace, loop};
};

}  // namespace rl
