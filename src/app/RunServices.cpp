#include "app/RunServices.h"

#include "platform/engine/World.h"

namespace rl {

RunServices::RunServices(TraceWriter& trace, std::function<int64_t()> frame, std::unique_ptr<DeviceProfile> profile)
    : profile_(std::move(profile)), trace_(trace, std::move(frame)), context_{*profile_, trace_, loop_}, ads_(context_) {}

RunServices::~RunServices() = default;

void RunServices::Attach(World& world) {
  loop_.Attach(world);
}

void RunServices::Detach() { loop_.Detach(); }

void RunServices::Lend(PlatformParts& parts) {
  parts.mobileAds = PlatformPart<MobileAds>::Lent(ads_.mobileAds());
  parts.videoAds = PlatformPart<VideoAds>::Lent(ads_.videoAds());
  parts.audienceNetwork = PlatformPart<AudienceNetwork>::Lent(ads_.audienceNetwork());
  parts.linkOpener = PlatformPart<LinkOpener>::Lent(links_);
}

}  // namespace rl
