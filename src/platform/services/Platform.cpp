/*
 * Builds the platform set around a world in one of two directions: a Platform that makes and owns
 * its World, or one made for an existing World and handed to that world to own. Both constructors
 * run FillDefaults first, so the reference accessors can dereference their parts; only the link
 * opener may stay null. Of and Attach take the second route and return the platform a world
 * already has.
 */
#include "platform/services/Platform.h"

#include "platform/engine/Log.h"
#include "platform/services/NoAdServices.h"
#include "platform/services/NoPlayGamesServices.h"

namespace rl {

Platform::Platform(PlatformParts parts) : parts_(std::move(parts)) {
  FillDefaults();
  ownWorld_ = std::make_unique<World>();
  world_ = ownWorld_.get();
  world_->SetPlatform(this);
}

Platform::Platform(Adopted, World& world, PlatformParts parts) : parts_(std::move(parts)), world_(&world) {
  FillDefaults();
}

Platform::~Platform() {
  // Teardown runs inside this log's scope. The systems go before the world they were built with;
  // for an adopted platform ownWorld_ is empty and its reset does nothing.
  LogScope lines(&log());
  systems_.clear();
  ownWorld_.reset();
}

void Platform::FillDefaults() {
  if (!parts_.log) parts_.log = PlatformPart<RunLog>::Owned(std::make_unique<RunLog>());
  // Noted before the default goes in, since afterwards a given store and the in-memory one look
  // alike; store() decides by this flag whether to warn.
  storeGiven_ = static_cast<bool>(parts_.store);
  if (!parts_.store) parts_.store = PlatformPart<PrefsStore>::Owned(std::make_unique<MemoryPrefs>());
  if (!parts_.screenCalls) parts_.screenCalls = PlatformPart<ScreenCalls>::Owned(std::make_unique<ScreenCalls>());
  if (!parts_.mobileAds) parts_.mobileAds = PlatformPart<MobileAds>::Owned(MakeNoMobileAds());
  if (!parts_.videoAds) parts_.videoAds = PlatformPart<VideoAds>::Lent(NoVideoAds());
  if (!parts_.audienceNetwork) parts_.audienceNetwork = PlatformPart<AudienceNetwork>::Lent(NoAudienceNetwork());
  if (!parts_.playGames) parts_.playGames = PlatformPart<PlayGames>::Lent(NoPlayGames());
  if (!parts_.android) parts_.android = PlatformPart<AndroidBridge>::Lent(NoAndroidBridge());
  if (!parts_.dialog) parts_.dialog = PlatformPart<NativeDialog>::Lent(NoNativeDialog());
}

Platform& Platform::Of(World& world) {
  if (PlatformBase* p = world.platform()) return static_cast<Platform&>(*p);
  return Attach(world, {});
}

Platform& Platform::Attach(World& world, PlatformParts parts) {
  if (PlatformBase* p = world.platform()) {
    Log::Error("this world has its platform already; the parts given now are not used");
    return static_cast<Platform&>(*p);
  }
  auto own = std::unique_ptr<Platform>(new Platform(Adopted{}, world, std::move(parts)));
  Platform& platform = *own;
  world.AdoptPlatform(std::move(own));
  return platform;
}

PrefsStore& Platform::store() {
  if (!storeGiven_ && !storeWarned_) {
    storeWarned_ = true;
    Log::Error("no saved-keys store was provided: progress is kept for this run only");
  }
  return *parts_.store.get();
}

}  // namespace rl
