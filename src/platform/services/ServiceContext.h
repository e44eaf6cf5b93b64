#pragma once
// What every stand-in is built with: the run's device profile, where its calls are recorded, and
// the loop that delivers its answers. Plus the one section all services share: whether the
// device is online.

#include <string_view>

#include "platform/services/DeviceProfile.h"
#include "platform/services/ServiceLoop.h"
#include "platform/services/ServiceTrace.h"

namespace rl {

struct ServiceContext {
  DeviceProfile& profile;
  ServiceTrace& trace;
  ServiceLoop& loop;
};

// "network": { "online": true }
struct NetworkSection {
  static constexpr std::string_view kName = "network";
  bool online = true;  // false: nothing reaches the services' servers

  void Read(const ProfileNode& node) {
    if (node.Object({"online"})) node.Read("online", online);
  }
};

}  // namespace rl
