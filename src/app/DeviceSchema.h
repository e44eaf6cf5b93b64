#pragma once
// The sections a device profile of this game may hold: one per simulated service
// (docs/device-profile.md).

#include <filesystem>

#include "platform/services/DeviceProfile.h"

namespace rl {

const DeviceProfileSchema& GameDeviceSchema();

// The profile a run uses without --device: config/device.json of the assets folder.
std::filesystem::path DefaultDeviceProfile(const std::filesystem::path& assets);

}  // namespace rl
