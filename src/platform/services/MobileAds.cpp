/*
 * Turns ad positions, sizes and requests into short text and defines the shared banner sizes.
 */
#include "platform/services/MobileAds.h"

#include <array>

#include <fmt/format.h>

namespace rl {

const AdSize AdSize::Banner{320, 50, false};
const AdSize AdSize::MediumRectangle{300, 250, false};
const AdSize AdSize::IABBanner{468, 60, false};
const AdSize AdSize::Leaderboard{728, 90, false};
const AdSize AdSize::SmartBanner{0, 0, true};

std::string AdPositionName(AdPosition position) {
  // Indexed by the enum's number, so the order must match AdPosition: 6 gives "Center", while 7 is
  // past the end and gives "7".
  static constexpr std::array<const char*, kAdPositionCount> kNames{"Top",        "Bottom",      "TopLeft", "TopRight",
                                                                    "BottomLeft", "BottomRight", "Center"};
  const auto i = static_cast<int32_t>(position);
  return i >= 0 && i < kAdPositionCount ? kNames[static_cast<size_t>(i)] : std::to_string(i);
}

std::string AdSize::ToString() const { return fullWidth ? "smart" : fmt::format("{}x{}", width, height); }

std::string AdRequest::ToString() const {
  std::string out = "{";
  // Extras keep the order they were added in, repeated keys included: a=1 then b=2 gives
  // {a=1,b=2}.
  for (size_t i = 0; i < extras_.size(); ++i)
    out += fmt::format("{}{}={}", i ? "," : "", extras_[i].first, extras_[i].second);
  return out + "}";
}

}  // namespace rl
