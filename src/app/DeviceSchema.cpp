/*
 * Builds the one schema of device-profile sections and names where an assets folder keeps its
 * default profile.
 */
#include "app/DeviceSchema.h"

#include "platform/services/AdSections.h"
#include "platform/services/ServiceContext.h"
#include "platform/services/SimulatedAndroid.h"
#include "platform/services/SimulatedDialog.h"
#include "platform/services/SimulatedPlayGames.h"

namespace rl {

const DeviceProfileSchema& GameDeviceSchema() {
  // Built on the first call and shared by later ones; the reference stays valid until program
  // exit.
  static const DeviceProfileSchema schema = [] {
    DeviceProfileSchema s;
    s.Add<NetworkSection>();
    AddAdSections(s);
    s.Add<PlayGamesSection>();
    s.Add<AndroidSection>();
    s.Add<DialogSection>();
    return s;
  }();
  return schema;
}

std::filesystem::path DefaultDeviceProfile(const std::filesystem::path& assets) {
  return assets / "config" / "device.json";
}

}  // namespace rl
