/*
 * Reads the ad services' sections of a device profile into plain settings. Each section's Read
 * checks its member names, then lets ReadShared fill the common part before reading its own
 * extras. Unit later answers for any id, listed or not.
 */
#include "platform/services/AdSections.h"

#include <fmt/format.h>

namespace rl {

void AdUnitSettings::Read(const ProfileNode& node) {
  node.ReadPattern("fill", fill, {"fill", "nofill"});
  node.ReadSeconds("latency", latency);
}

// Falls back to the section's defaults for an unlisted id. The reference points into this section
// and must not outlive it.
const AdUnitSettings& AdSectionBase::Unit(std::string_view id) const {
  auto it = units.find(id);
  return it == units.end() ? defaults : it->second;
}

void AdSectionBase::ReadShared(const ProfileNode& node, std::string_view unitsKey) {
  // Must come before the units, which start as copies of `defaults`: with latency 1 here, a unit
  // naming only "fill" also gets 1.
  defaults.Read(node);
  node.ReadSeconds("viewTime", viewTime);
  std::optional<ProfileNode> list = node.Member(unitsKey);
  if (!list) return;
  if (!list->value().isObject())
    return list->Problem(fmt::format("expected an object of ad unit ids, got {}", list->value().kindName()));
  list->ForEachMember([&](const std::string& id, const ProfileNode& unit) {
    AdUnitSettings settings = defaults;
    // A unit takes just these two; "viewTime" inside one is reported as unknown.
    if (unit.Object({"fill", "latency"})) settings.Read(unit);
    units[id] = std::move(settings);
  });
}

void MobileAdsSection::Read(const ProfileNode& node) {
  if (node.Object({"fill", "latency", "viewTime", "units"})) ReadShared(node, "units");
}

void VideoAdsSection::Read(const ProfileNode& node) {
  if (!node.Object({"supported", "fill", "latency", "viewTime", "result", "placements"})) return;
  ReadShared(node, "placements");
  node.Read("supported", supported);
  node.ReadChoice("result", result, {"finished", "skipped", "failed"});
}

void AudienceSection::Read(const ProfileNode& node) {
  if (!node.Object({"fill", "latency", "viewTime", "end", "placements"})) return;
  ReadShared(node, "placements");
  node.ReadChoice("end", end, {"close", "leave"});
}

void AddAdSections(DeviceProfileSchema& schema) {
  schema.Add<MobileAdsSection>();
  schema.Add<VideoAdsSection>();
  schema.Add<AudienceSection>();
}

}  // namespace rl
