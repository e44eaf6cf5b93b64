#pragma once
// The ad services of a device that has none: nothing ever loads, the video service is not
// supported. The game's ad code falls back to these when the platform provides no ad services,
// so that it never needs to test for a missing service.

#include <memory>

#include "platform/services/AudienceNetwork.h"
#include "platform/services/MobileAds.h"
#include "platform/services/VideoAds.h"

namespace rl {

// A mobile-ads service of its own: its rewarded video keeps the handlers the game attaches, so
// each platform set that has no ad services takes one (two worlds never share handlers).
std::unique_ptr<MobileAds> MakeNoMobileAds();
// One for the whole process, for what keeps no state: banners and interstitials, new at each
// call (the adapter's service before a platform is bound). Its rewarded video is not for use.
MobileAds& NoMobileAds();
// These keep no state: one for the whole process.
VideoAds& NoVideoAds();
AudienceNetwork& NoAudienceNetwork();

}  // namespace rl
