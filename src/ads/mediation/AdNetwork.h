#pragma once
// The kinds of full-screen ad the mediation can ask for, the standard banner sizes, and one
// numbered ad sequence: which networks take turns, which stands in when the chosen one cannot
// show, and whether the first request of a run is passed over.

#include <cstdint>
#include <string>
#include <vector>

namespace rl {

// Configurations store the numbers; 1 and 6 have no name, and any number that names no network
// shows nothing and counts as shown.
enum class AdNetwork : int32_t {
  EMPTY = -1,
  ADMOBINTERSTITIAL = 0,
  UNITYADS = 2,
  FACEBOOKINTERSTITIAL = 3,
  ADMOBREWARDEDVIDEO = 4,
  UNITYADSREWARDEDVIDEO = 5,
  FACEBOOKREWARDEDVIDEO = 7,
};

// The numbers the configuration may hold: -1 to 7, the two without a name included.
inline constexpr int32_t kFirstAdNetworkNumber = -1;
inline constexpr int32_t kLastAdNetworkNumber = 7;
bool IsAdNetworkNumber(int64_t number);

// The name as spelled in AdNetwork; a value without a name as its decimal number.
std::string AdNetworkName(AdNetwork network);
// The value a name stands for; false for a name that is not one of them.
bool AdNetworkFromName(const std::string& name, AdNetwork& out);

// Not read by any operation: the banner slots use fixed sizes.
enum class BannerSize : int32_t { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };

class AdSequence {
 public:
  int32_t count = 0;                      // position in adSequence of the next request's network
  std::vector<AdNetwork> adSequence;      // the rotation list; entries may repeat
  AdNetwork failOver = AdNetwork::EMPTY;  // asked when the chosen network did not show
  bool skipFirst = true;                  // the first request of a run shows nothing
  bool isFirst = true;                    // the first request has not been consumed yet

  int32_t Count() const { return count; }
  void Count(int32_t value) { count = value; }
  // Returns isFirst and clears it: reading it consumes the first request.
  bool IsFirst() {
    const bool first = isFirst;
    isFirst = false;
    return first;
  }
};

}  // namespace rl
