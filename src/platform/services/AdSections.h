#pragma once
// The device profile's sections for the three ad services (docs/device-profile.md):
//
//   "mobileads": { "fill": ["fill", "nofill"], "latency": 0.5, "viewTime": 3,
//                  "units": { "test-banner": { "fill": "nofill" } } },
//   "videoads":  { "supported": true, "fill": "fill", "latency": 1, "viewTime": 3, "result": "finished",
//                  "placements": { "rewardedVideo": { "latency": 2 } } },
//   "audience":  { "fill": "fill", "latency": 0.5, "viewTime": 3, "end": "close",
//                  "placements": { "test-placement": { "fill": ["nofill", "fill"] } } }
//
// The fill pattern and latency at the top of a section are those of every ad unit or placement
// the section does not list; a listed one starts from them and changes what it names.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/DeviceProfile.h"

namespace rl {

struct AdUnitSettings {
  std::vector<std::string> fill{"fill"};  // "fill" or "nofill", one entry per load, repeating
  double latency = 0.5;                   // seconds from a load to its answer

  void Read(const ProfileNode& node);
};

// The settings every ad section shares.
struct AdSectionBase {
  AdUnitSettings defaults;
  std::map<std::string, AdUnitSettings, std::less<>> units;  // by ad unit id or placement
  double viewTime = 3.0;  // seconds a shown full-screen ad stays up before it closes by itself

  const AdUnitSettings& Unit(std::string_view id) const;

 protected:
  // Reads the shared settings; `unitsKey` names the per-unit member ("units", "placements").
  void ReadShared(const ProfileNode& node, std::string_view unitsKey);
};

struct MobileAdsSection : AdSectionBase {
  static constexpr std::string_view kName = "mobileads";
  void Read(const ProfileNode& node);
};

struct VideoAdsSection : AdSectionBase {
  static constexpr std::string_view kName = "videoads";
  bool supported = true;            // whether the service runs on this device
  std::string result = "finished";  // how a shown video ends: "finished", "skipped" or "failed"
  void Read(const ProfileNode& node);
};

struct AudienceSection : AdSectionBase {
  static constexpr std::string_view kName = "audience";
  // How a shown interstitial ends: "close" (closed, then its screen destroyed) or "leave" (its
  // screen destroyed without a close, as when the player leaves it another way).
  std::string end = "close";
  void Read(const ProfileNode& node);
};

// Adds the three sections to a device profile schema.
void AddAdSections(DeviceProfileSchema& schema);

}  // namespace rl
