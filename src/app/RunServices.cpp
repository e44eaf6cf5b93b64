#include "app/RunServices.h"

#include "platform/engine/World.h"

namespace rl {

RunServices::RunServices(TraceWriter& trace, std::function<int64_t()> frame, std::unique_ptr<DeviceProfile> profile)
    : profile_(std::move(profile)), trace_(trace, std::move(frame)), context_{*profile_, trace_, loop_}, ads_(context_) {}

RunServices::~RunServices() = default;

void RunServices::Attach(World& world) {
  world.ProvideService<DeviceProfile>(profile_.get());
  world.ProvideService<MobileAds>(&ads_.mobileAds());
  world.ProvideService<VideoAds>(&ads_.videoAds());
  world.ProvideService<AudienceNetwork>(&ads_.audienceNetwork());
  world.ProvideService<LinkOpener>(&links_);
  loop_.Attach(world);
}

void RunServices::Detach() { loop_.Detach(); }

}  // namespace rl
