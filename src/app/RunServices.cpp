/*
 * Builds the simulated services around one shared context and lends them to the platform set.
 * Members are initialised in their declared order, so profile_, trace_ and loop_ exist before
 * context_ is made from them, and context_ before ads_; reordering them in the class would break
 * this.
 */
#include "app/RunServices.h"

#include "platform/engine/World.h"

namespace rl {

RunServices::RunServices(TraceWriter& trace, std::function<int64_t()> frame, std::unique_ptr<DeviceProfile> profile)
    : profile_(std::move(profile)),
      trace_(trace, std::move(frame)),
      context_{*profile_, trace_, loop_},
      ads_(context_) {}

RunServices::~RunServices() = default;

void RunServices::Attach(World& world) { loop_.Attach(world); }

void RunServices::Detach() { loop_.Detach(); }

void RunServices::Lend(PlatformParts& parts, const std::optional<std::filesystem::path>& prefs) {
  // The store opens on the first call only; a later call with another prefs path lends the same
  // one.
  if (!playGamesStore_) {
    playGamesStore_ = PlayGamesStore::Open(prefs ? PlayGamesStore::BesidePrefs(*prefs) : std::filesystem::path());
    playGames_ = std::make_unique<SimulatedPlayGames>(context_, *playGamesStore_);
  }
  parts.mobileAds = PlatformPart<MobileAds>::Lent(ads_.mobileAds());
  parts.videoAds = PlatformPart<VideoAds>::Lent(ads_.videoAds());
  parts.audienceNetwork = PlatformPart<AudienceNetwork>::Lent(ads_.audienceNetwork());
  parts.linkOpener = PlatformPart<LinkOpener>::Lent(links_);
  parts.playGames = PlatformPart<PlayGames>::Lent(*playGames_);
  parts.android = PlatformPart<AndroidBridge>::Lent(android_);
  parts.dialog = PlatformPart<NativeDialog>::Lent(dialog_);
}

}  // namespace rl
