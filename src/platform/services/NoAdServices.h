#pragma once
// The ad services of a device that has none: nothing ever loads, the video service is not
// supported. The game's ad code falls back to these when the platform provides no ad services,
// so that it never needs to test for a missing service.

#include "platform/services/AudienceNetwork.h"
#include "platform/services/MobileAds.h"
#include "platform/services/VideoAds.h"

namespace rl {

MobileAds& NoMobileAds();
VideoAds& NoVideoAds();
AudienceNetwork& NoAudienceNetwork();

}  // namespace rl
