#pragma once
// The platform set: everything a frontend (the headless runner, the desktop) gives the game
// beyond the engine, as one owned, typed set, and the world that runs on it.
//
//   PlatformParts parts;
//   parts.log = PlatformPart<RunLog>::Lent(runLog);  // the run's sinks: trace, log file
//   parts.store = PlatformPart<PrefsStore>::Owned(OpenPrefs(path));
//   parts.screenCalls = PlatformPart<ScreenCalls>::Lent(recordingCalls);
//   Platform platform(std::move(parts));
//   platform.AddSystem<AnimationSystem>();
//   platform.world().scenes().LoadSceneNow("Splash");
//
// Order of life: the parts are made first (the log first of all), then the world, then its
// systems; they go in the reverse order, so behaviours can still use every part, and be heard,
// while the world is torn down. A part left empty gets the platform's own default: a log with no
// sinks, an in-memory store (one error line at first use: progress is kept for this run only),
// screen calls and ad services that do nothing (idle mobile ads of the set's own: their
// rewarded video keeps the game's handlers); the link opener alone stays empty (the game then
// says it cannot open links).
//
// The log. Game and engine code write with Log::Info and Log::Error wherever they are; the
// world makes its platform's run log current for each frame, direct scene load and its
// teardown, so the lines of this world reach this set's sinks and never another set's
// (platform/engine/Log.h). What a frontend does outside those (opening and closing the save
// file) it puts in a LogScope of the same log. A thread's own sinks (a tool's console, a test's
// capture) hear every line written on that thread.
//
// Systems are found through the world (World::FindSystem: SoundSystem::Of, PhysicsSystem::Of),
// never through a process-wide table. The device clock, input and random are the world's own.
//
// Game code reaches the set of its world with Platform::Of(world). A bare world (one made on its
// own, as tests do) is given a platform of its own at the first call, all defaults, never one
// shared with another world.
//
// Adding a part (an ad or play-games stand-in): its interface in platform/services, a
// PlatformPart member in PlatformParts, its default in Platform.cpp's constructor, an accessor
// below. Frontends and tests fill the member; nothing else changes.

#include <map>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/audio/GlobalVolume.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Android.h"
#include "platform/services/AudienceNetwork.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/MobileAds.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/PlayGames.h"
#include "platform/services/ScreenCalls.h"
#include "platform/services/VideoAds.h"

namespace rl {

// One part of the set: owned by the platform, or lent by whoever built it (a test that keeps a
// recording stand-in to look at; a runner that keeps its store to close it last), which then
// outlives the platform.
template <class T>
class PlatformPart {
 public:
  PlatformPart() = default;
  static PlatformPart Owned(std::unique_ptr<T> part) {
    PlatformPart p;
    p.ptr_ = part.get();
    p.owned_ = std::move(part);
    return p;
  }
  static PlatformPart Lent(T& part) {
    PlatformPart p;
    p.ptr_ = &part;
    return p;
  }
  T* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  std::unique_ptr<T> owned_;
  T* ptr_ = nullptr;
};

struct PlatformParts {
  PlatformPart<RunLog> log;                       // the run's log sinks; first made, last gone
  PlatformPart<PrefsStore> store;                 // the saved keys
  PlatformPart<ScreenCalls> screenCalls;          // the screens' calls to the ad and play-games managers
  PlatformPart<MobileAds> mobileAds;              // the mobile-ads service
  PlatformPart<VideoAds> videoAds;                // the video-ad service
  PlatformPart<AudienceNetwork> audienceNetwork;  // the audience-network ads
  PlatformPart<LinkOpener> linkOpener;            // the browser; none: links are not opened
  PlatformPart<PlayGames> playGames;              // the play-games service
  PlatformPart<AndroidBridge> android;            // the Android host (package manager)
  PlatformPart<NativeDialog> dialog;              // the native yes/no dialog
  bool adTestPanel = false;                       // the game was started with the ad test panel shown
};

class Platform final : public PlatformBase {
 public:
  explicit Platform(PlatformParts parts = {});
  ~Platform() override;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // The platform set of `world`; a bare world gets one of its own (see the top comment).
  static Platform& Of(World& world);
  // Gives a bare world a platform set of its own made of `parts` (lent parts outlive the world).
  // A world that has one already keeps it, with one error line.
  static Platform& Attach(World& world, PlatformParts parts);

  World& world() { return *world_; }
  // The run's log: its sinks hear the lines of this world's frames, loads and teardown (Log.h).
  RunLog& log() { return *parts_.log.get(); }
  const RunLog* runLog() const override { return parts_.log.get(); }
  PrefsStore& store();
  ScreenCalls& screenCalls() { return *parts_.screenCalls.get(); }
  MobileAds& mobileAds() { return *parts_.mobileAds.get(); }
  VideoAds& videoAds() { return *parts_.videoAds.get(); }
  AudienceNetwork& audienceNetwork() { return *parts_.audienceNetwork.get(); }
  // Null when the frontend has none.
  LinkOpener* linkOpener() { return parts_.linkOpener.get(); }
  PlayGames& playGames() { return *parts_.playGames.get(); }
  AndroidBridge& android() { return *parts_.android.get(); }
  NativeDialog& dialog() { return *parts_.dialog.get(); }
  GlobalVolume& volume() { return volume_; }
  bool adTestPanel() const { return parts_.adTestPanel; }

  // The registration of the one manager of type T that survives scene loads (the ad manager's,
  // the play-games manager's `_instance`): a weak handle per type, kept by the set, so the
  // managers of two worlds in one process never meet. Empty until the manager registers.
  template <class T>
  Ref<T>& Registration() {
    std::shared_ptr<void>& slot = registrations_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<Ref<T>>();
    return *std::static_pointer_cast<Ref<T>>(slot);
  }

  // Makes a system as S(world, args...), owned by the platform and gone before the world.
  template <class S, class... Args>
  S& AddSystem(Args&&... args) {
    auto system = std::make_unique<S>(*world_, std::forward<Args>(args)...);
    S& s = *system;
    systems_.push_back(std::move(system));
    return s;
  }

 private:
  struct Adopted {};
  Platform(Adopted, World& world, PlatformParts parts);  // the platform of a bare world, owned by it
  void FillDefaults();

  PlatformParts parts_;
  bool storeGiven_ = false;
  bool storeWarned_ = false;
  GlobalVolume volume_;
  std::map<std::type_index, std::shared_ptr<void>> registrations_;  // Ref<T> by T
  std::unique_ptr<World> ownWorld_;                                 // after the parts: goes before them
  World* world_ = nullptr;
  std::vector<std::unique_ptr<WorldSystem>> systems_;  // after the world: go before it
};

}  // namespace rl
