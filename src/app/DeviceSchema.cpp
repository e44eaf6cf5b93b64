#include "app/DeviceSchema.h"

#include "platform/services/AdSections.h"
#include "platform/services/ServiceContext.h"

namespace rl {

const DeviceProfileSchema& GameDeviceSchema() {
  static const DeviceProfileSchema schema = [] {
    DeviceProfileSchema s;
    s.Add<NetworkSection>();
    AddAdSections(s);
    return s;
  }();
  return schema;
}

std::filesystem::path DefaultDeviceProfile(const std::filesystem::path& assets) {
  return assets / "config" / "device.json";
}

}  // namespace rl
