/*
 * Plays three ad services without a network: calls are traced, a load's outcome is settled at once
 * from the device profile, and the answer is posted to the service loop to arrive after the unit's
 * latency. The objects share one State, which holds the load counters, the full-screen ads that
 * are up and weak links to the banners. A full-screen ad needs a filled load before Show and uses
 * it up; its entry in State::up carries the closing events, which a timer or CloseFullScreenAd
 * sets off. Once SimulatedAds is destroyed, posted calls do nothing.
 */
#include "platform/services/SimulatedAds.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/services/AdSections.h"

namespace rl {
namespace {
// Service names for the trace. LoadOutcome also puts them before the unit id, so equal ids in two
// services are counted apart.
constexpr const char* kMobileAds = "mobileads";
constexpr const char* kVideoAds = "videoads";
constexpr const char* kAudience = "audience";
constexpr const char* kNoFill = "No fill";
constexpr const char* kOffline = "Network error";

Value ExtrasValue(const AdRequest& request) {
  Value::Object extras;
  for (const auto& [key, value] : request.extras()) extras.emplace_back(key, value);
  return extras;
}
}  // namespace

// Shared by the services and the ad objects the game holds, so it can outlive SimulatedAds; `gone`
// then tells those objects that nothing is to be delivered.
struct SimulatedAds::State : std::enable_shared_from_this<State> {
  State(ServiceContext& c, bool close) : ctx(c), closeByThemselves(close) {}

  // Held by reference: the context must outlive the objects that hold this state, since Record
  // uses it even once `gone` is set.
  ServiceContext& ctx;
  bool closeByThemselves;
  bool gone = false;                      // the services have been destroyed; objects the game still holds go quiet
  std::map<std::string, uint64_t> loads;  // per service and unit: loads since the profile last changed
  DeviceProfile::ListenerId listener = 0;

  // One full-screen ad on display. Its functions sit here until it ends, so they must not hold the
  // ad object strongly: the object holds State, and the two would keep each other alive.
  struct Up {
    const void* owner;  // the service object the ad belongs to
    FullScreenAd ad;
    std::function<void()> close;  // the events of its end
    std::function<void()> click;  // the events of the player clicking it; empty: none
  };
  std::vector<Up> up;
  std::vector<std::weak_ptr<struct SimBanner>> banners;

  void Record(const char* service, std::string_view name, std::vector<Value> args = {}, const Value* answer = nullptr) {
    ctx.trace.Record(service, name, args, answer);
  }
  template <class Answer>
  Answer Answered(const char* service, std::string_view name, std::vector<Value> args, Answer answer) {
    const Value v(answer);
    Record(service, name, std::move(args), &v);
    return answer;
  }
  // Runs `fn` after `seconds` unless this state has gone.
  void Post(double seconds, std::function<void()> fn) {
    // The weak pointer covers a State that has died, `gone` one that ad objects still keep alive
    // after the services went. Several posted functions hold a plain `this` to an object inside
    // SimulatedAds::Services, and the second test is what stops them from running on it.
    ctx.loop.Post(seconds, [self = weak_from_this(), fn = std::move(fn)] {
      if (auto state = self.lock(); state && !state->gone) fn();
    });
  }
  // Whether this load fills, by the unit's pattern; an empty string when it does, else the reason.
  std::string LoadOutcome(const char* service, const std::string& id, const AdUnitSettings& unit) {
    // Counts from 0 and before the network test, so a load made offline uses up a place in the
    // pattern: with the second of three loads offline, the third still asks for entry 2. The
    // outcome is fixed here, and going online before the answer arrives does not change it.
    const uint64_t n = loads[std::string(service) + "/" + id]++;
    if (!ctx.profile.Get<NetworkSection>().online) return kOffline;
    return PatternEntry(unit.fill, n) == "fill" ? std::string() : kNoFill;
  }
  // Adds the ad on top. `closeByThemselves` is read here once, so changing it later leaves alone
  // both the timers already set and the ads put up without one.
  void PutUp(const void* owner, FullScreenAd ad, std::function<void()> close, double viewTime,
             std::function<void()> click = {}) {
    up.push_back({owner, std::move(ad), std::move(close), std::move(click)});
    if (closeByThemselves) Post(viewTime, [this, owner] { Close(owner); });
  }
  // Ends the owner's ad with its events, if it is still up.
  void Close(const void* owner) {
    auto it = std::find_if(up.begin(), up.end(), [&](const Up& u) { return u.owner == owner; });
    if (it == up.end()) return;
    // The function is moved out and the entry erased before the events run: a handler may show
    // another ad, which can reallocate `up`, or close this one again, which then finds nothing.
    std::function<void()> close = std::move(it->close);
    up.erase(it);
    close();
  }
  // Takes the owner's ad off the screen without any event (the object was destroyed).
  void TakeDown(const void* owner) {
    up.erase(std::remove_if(up.begin(), up.end(), [&](const Up& u) { return u.owner == owner; }), up.end());
  }
};

namespace {
using State = SimulatedAds::State;

// --- Mobile ads ------------------------------------------------------------------------------

// What banner views and interstitials share: loading by the unit's pattern, once destroyed silent.
template <class Base>
class SimAdObject : public Base, public std::enable_shared_from_this<SimAdObject<Base>> {
 public:
  SimAdObject(std::shared_ptr<State> state, std::string id, const char* kind)
      : state_(std::move(state)), id_(std::move(id)), kind_(kind) {}

  void LoadAd(const AdRequest& request) override {
    Record("LoadAd", {id_, ExtrasValue(request)});
    if (destroyed_) return;
    loaded_ = false;
    const AdUnitSettings& unit = state_->ctx.profile.Get<MobileAdsSection>().Unit(id_);
    const std::string failure = state_->LoadOutcome(kMobileAds, id_, unit);
    // Of two loads in a row the first has serial 1 and the second 2; when the first answer comes
    // due, 1 no longer matches 2 and it is dropped.
    const uint64_t serial = ++loadSerial_;
    // A weak pointer lets the game drop the object while the answer is on its way; once locked,
    // `me` keeps it alive through its handlers.
    state_->Post(unit.latency, [self = this->weak_from_this(), failure, serial] {
      auto me = self.lock();
      if (!me || me->destroyed_ || me->loadSerial_ != serial) return;
      if (failure.empty()) {
        // Set before the event, so a handler can call Show right away.
        me->loaded_ = true;
        me->Record("->OnAdLoaded", {me->id_});
        me->OnAdLoaded.Raise(me.get(), {});
      } else {
        me->Record("->OnAdFailedToLoad", {me->id_, failure});
        me->OnAdFailedToLoad.Raise(me.get(), {failure});
      }
    });
  }
  // The flag silences later answers and events, and TakeDown removes an ad that is still up
  // without its closing event.
  void Destroy() override {
    Record("Destroy", {id_});
    destroyed_ = true;
    state_->TakeDown(this);
  }

  const std::string& id() const { return id_; }
  bool loaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  // Puts the kind into the name, after the arrow of a callback: for a banner "LoadAd" becomes
  // "BannerView.LoadAd" and "->OnAdLoaded" becomes "->BannerView.OnAdLoaded".
  void Record(const std::string& call, std::vector<Value> args, const Value* answer = nullptr) {
    const bool callback = call.rfind("->", 0) == 0;
    const std::string name =
        callback ? "->" + std::string(kind_) + "." + call.substr(2) : std::string(kind_) + "." + call;
    state_->Record(kMobileAds, name, std::move(args), answer);
  }

 protected:
  std::shared_ptr<State> state_;
  std::string id_;
  const char* kind_;
  bool loaded_ = false;
  bool destroyed_ = false;
  uint64_t loadSerial_ = 0;  // answers of a load that a later load replaced are dropped
};

}  // namespace

// Defined outside the unnamed namespace because State::banners has already named it as a type of
// namespace rl.
struct SimBanner final : SimAdObject<BannerView> {
  SimBanner(std::shared_ptr<State> state, std::string id, AdSize size, AdPosition position)
      : SimAdObject(std::move(state), std::move(id), "BannerView"), size(size), position(position) {}
  void Show() override {
    Record("Show", {id_});
    if (!destroyed_) shown = true;
  }
  void Hide() override {
    Record("Hide", {id_});
    shown = false;
  }
  // The player clicks the shown, filled view: it opens the ad's page, which leaves the game, and
  // closes again once the page has been looked at (the view time).
  void Click() {
    if (!shown || !loaded_ || destroyed_) return;
    std::weak_ptr<SimAdObject> self = weak_from_this();
    // Takes the event as a member pointer so the three events share one check. The check is made
    // anew for each event, so a handler that destroys the view in OnAdOpening silences the ones
    // after it.
    auto raise = [self](const char* name, Event<EventArgs> AdEvents::*event) {
      auto me = self.lock();
      if (!me || me->destroyed()) return;
      me->Record(std::string("->") + name, {me->id()});
      ((*me).*event).Raise(me.get(), {});
    };
    state_->Post(0, [raise] {
      raise("OnAdOpening", &AdEvents::OnAdOpening);
      raise("OnAdLeavingApplication", &AdEvents::OnAdLeavingApplication);
    });
    // A banner's page is not in State::up, so this timer ends it whatever closeByThemselves says.
    state_->Post(state_->ctx.profile.Get<MobileAdsSection>().viewTime,
                 [raise] { raise("OnAdClosed", &AdEvents::OnAdClosed); });
  }
  AdSize size;
  AdPosition position;
  // Destroy leaves this as it is, so readers have to test destroyed() too.
  bool shown = false;
};

namespace {

class SimInterstitial final : public SimAdObject<InterstitialAd> {
 public:
  using SimAdObject::SimAdObject;
  bool IsLoaded() const override {
    const Value answer(loaded_);
    const_cast<SimInterstitial*>(this)->Record("IsLoaded", {id_}, &answer);
    return loaded_;
  }
  void Show() override {
    Record("Show", {id_});
    if (destroyed_ || !loaded_) return;
    // One load serves one Show; another LoadAd is needed for the next.
    loaded_ = false;
    std::weak_ptr<SimAdObject> self = weak_from_this();
    // Posted before PutUp sets its timer: with a view time of 0 both are due together, and the
    // loop then keeps the order of posting, so opening comes before closing.
    state_->Post(0, [self] {
      if (auto me = std::static_pointer_cast<SimInterstitial>(self.lock()); me && !me->destroyed()) {
        me->Record("->OnAdOpening", {me->id()});
        me->OnAdOpening.Raise(me.get(), {});
      }
    });
    state_->PutUp(
        this, {kMobileAds, "interstitial", id_},
        [self] {
          if (auto me = std::static_pointer_cast<SimInterstitial>(self.lock()); me && !me->destroyed()) {
            me->Record("->OnAdClosed", {me->id()});
            me->OnAdClosed.Raise(me.get(), {});
          }
        },
        state_->ctx.profile.Get<MobileAdsSection>().viewTime,
        [self] {
          // A click leaves the ad up: it raises this event alone and the ad still ends by its own
          // path.
          if (auto me = std::static_pointer_cast<SimInterstitial>(self.lock()); me && !me->destroyed()) {
            me->Record("->OnAdLeavingApplication", {me->id()});
            me->OnAdLeavingApplication.Raise(me.get(), {});
          }
        });
  }
};

// Exists once, as a member of SimMobileAds, so its posted functions hold a plain `this` and rely
// on State::Post to drop them after the services are gone. It has no Destroy, hence no destroyed
// flag.
class SimRewardedVideo final : public RewardBasedVideoAd {
 public:
  explicit SimRewardedVideo(std::shared_ptr<State> state) : state_(std::move(state)) {}

  void LoadAd(const AdRequest& request, const std::string& adUnitId) override {
    state_->Record(kMobileAds, "RewardBasedVideoAd.LoadAd", {ExtrasValue(request), adUnitId});
    id_ = adUnitId;
    loaded_ = false;
    const AdUnitSettings& unit = state_->ctx.profile.Get<MobileAdsSection>().Unit(adUnitId);
    const std::string failure = state_->LoadOutcome(kMobileAds, adUnitId, unit);
    const uint64_t serial = ++loadSerial_;
    state_->Post(unit.latency, [this, failure, serial, id = adUnitId] {
      if (loadSerial_ != serial) return;
      if (failure.empty()) {
        loaded_ = true;
        state_->Record(kMobileAds, "->RewardBasedVideoAd.OnAdLoaded", {id});
        OnAdLoaded.Raise(this, {});
      } else {
        state_->Record(kMobileAds, "->RewardBasedVideoAd.OnAdFailedToLoad", {id, failure});
        OnAdFailedToLoad.Raise(this, {failure});
      }
    });
  }
  bool IsLoaded() const override { return state_->Answered(kMobileAds, "RewardBasedVideoAd.IsLoaded", {}, loaded_); }
  void Show() override {
    state_->Record(kMobileAds, "RewardBasedVideoAd.Show");
    if (!loaded_) return;
    loaded_ = false;
    state_->Post(0, [this] {
      state_->Record(kMobileAds, "->RewardBasedVideoAd.OnAdOpening", {id_});
      OnAdOpening.Raise(this, {});
    });
    state_->PutUp(
        this, {kMobileAds, "rewarded video", id_},
        [this] {
          // The reward comes before the closing event and is given however the ad ends, by the
          // timer or by CloseFullScreenAd; its type and amount are fixed.
          state_->Record(kMobileAds, "->RewardBasedVideoAd.OnAdRewarded", {id_});
          OnAdRewarded.Raise(this, Reward{"coins", 1});
          state_->Record(kMobileAds, "->RewardBasedVideoAd.OnAdClosed", {id_});
          OnAdClosed.Raise(this, {});
        },
        state_->ctx.profile.Get<MobileAdsSection>().viewTime);
  }

 private:
  std::shared_ptr<State> state_;
  std::string id_;
  bool loaded_ = false;
  uint64_t loadSerial_ = 0;
};

class SimMobileAds final : public MobileAds {
 public:
  explicit SimMobileAds(std::shared_ptr<State> state) : state_(state), rewarded_(state) {}

  void Initialize(std::function<void()> onComplete) override {
    state_->Record(kMobileAds, "Initialize");
    state_->Post(0, [this, onComplete = std::move(onComplete)] {
      state_->Record(kMobileAds, "->Initialize");
      if (onComplete) onComplete();
    });
  }
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override {
    state_->Record(kMobileAds, "CreateBannerView", {adUnitId, size.ToString(), AdPositionName(position)});
    auto banner = std::make_shared<SimBanner>(state_, adUnitId, size, position);
    auto& list = state_->banners;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    list.push_back(banner);
    return banner;
  }
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override {
    state_->Record(kMobileAds, "CreateInterstitial", {adUnitId});
    return std::make_shared<SimInterstitial>(state_, adUnitId, "InterstitialAd");
  }
  RewardBasedVideoAd& RewardBasedVideo() override {
    state_->Record(kMobileAds, "RewardBasedVideoAd.Instance");
    return rewarded_;
  }

 private:
  std::shared_ptr<State> state_;
  SimRewardedVideo rewarded_;
};

// --- The engine maker's video-ad service -----------------------------------------------------

class SimVideoAds final : public VideoAds {
 public:
  explicit SimVideoAds(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool isSupported() const override { return state_->Answered(kVideoAds, "isSupported", {}, Section().supported); }
  bool isInitialized() const override { return state_->Answered(kVideoAds, "isInitialized", {}, initialized_); }
  // Takes effect once, and not while the profile says the service is unsupported. From then on
  // placements load by themselves, without the game asking for a load.
  void Initialize(const std::string& gameId, bool testMode) override {
    state_->Record(kVideoAds, "Initialize", {gameId, testMode});
    if (!Section().supported || initialized_) return;
    initialized_ = true;
    Load(kDefault);
    for (const auto& [placement, settings] : Section().units) Load(placement);
  }
  bool IsReady() const override { return state_->Answered(kVideoAds, "IsReady", {}, Ready(kDefault)); }
  bool IsReady(const std::string& placementId) const override {
    return state_->Answered(kVideoAds, "IsReady", {placementId}, Ready(placementId));
  }
  void Show() override {
    state_->Record(kVideoAds, "Show");
    Play(kDefault, {});
  }
  void Show(const ShowOptions& options) override {
    state_->Record(kVideoAds, "Show", {Value("with result handler")});
    Play(kDefault, options);
  }
  void Show(const std::string& placementId, const ShowOptions& options) override {
    state_->Record(kVideoAds, "Show", {placementId, Value("with result handler")});
    Play(placementId, options);
  }

 private:
  static constexpr const char* kDefault = "";  // the default placement
  // Loading turns into Ready or Empty when the answer comes; playing turns Ready into Empty, and
  // closing starts a new load. A placement that got no fill stays Empty, since nothing loads it
  // again.
  enum class Placement { Loading, Ready, Empty };

  const VideoAdsSection& Section() const { return state_->ctx.profile.Get<VideoAdsSection>(); }
  std::string Shown(const std::string& placement) const { return placement.empty() ? "default" : placement; }

  // A placement the service has not met yet starts loading when it is asked about.
  bool Ready(const std::string& placement) const {
    if (!Section().supported || !initialized_) return false;
    auto it = placements_.find(placement);
    if (it == placements_.end()) {
      // Loading changes no answer here: even with no latency the result arrives in a later phase,
      // hence false. The cast is needed because IsReady is const.
      const_cast<SimVideoAds*>(this)->Load(placement);
      return false;
    }
    return it->second.state == Placement::Ready;
  }
  void Load(const std::string& placement) {
    const AdUnitSettings& unit = Section().Unit(placement);
    const bool fills = state_->LoadOutcome(kVideoAds, Shown(placement), unit).empty();
    Slot& slot = placements_[placement];
    slot.state = Placement::Loading;
    const uint64_t serial = ++slot.serial;
    state_->Post(unit.latency, [this, placement, fills, serial] {
      Slot& s = placements_[placement];
      if (s.serial != serial) return;
      s.state = fills ? Placement::Ready : Placement::Empty;
      state_->Record(kVideoAds, fills ? "loaded" : "nofill", {Shown(placement)});
    });
  }
  void Play(const std::string& placement, const ShowOptions& options) {
    auto it = placements_.find(placement);
    if (!initialized_ || it == placements_.end() || it->second.state != Placement::Ready) {
      // Nothing to play: a handler hears of the failure.
      if (options.resultCallback)
        state_->Post(
            0, [this, placement, handler = options.resultCallback] { Finish(placement, ShowResult::Failed, handler); });
      return;
    }
    // Empty while the video runs, so a second Show of the placement fails until the reload has
    // been answered.
    it->second.state = Placement::Empty;
    state_->PutUp(
        this, {kVideoAds, "video", Shown(placement)},
        [this, placement, handler = options.resultCallback] {
          // Read when the video ends, so a profile changed meanwhile counts. A value other than
          // "finished" or "skipped" means Failed.
          const std::string& r = Section().result;
          Finish(placement,
                 r == "finished"  ? ShowResult::Finished
                 : r == "skipped" ? ShowResult::Skipped
                                  : ShowResult::Failed,
                 handler);
          // The reload follows the handler, so inside the handler the placement is not ready yet.
          Load(placement);
        },
        Section().viewTime);
  }
  void Finish(const std::string& placement, ShowResult result, const std::function<void(ShowResult)>& handler) {
    state_->Record(kVideoAds, "->result", {Shown(placement), static_cast<int64_t>(result)});
    if (handler) handler(result);
  }

  struct Slot {
    Placement state = Placement::Empty;
    uint64_t serial = 0;
  };
  std::shared_ptr<State> state_;
  bool initialized_ = false;
  std::map<std::string, Slot> placements_;
};

// --- The audience network --------------------------------------------------------------------

class SimAudienceInterstitial final : public AudienceInterstitial,
                                      public std::enable_shared_from_this<SimAudienceInterstitial> {
 public:
  SimAudienceInterstitial(std::shared_ptr<State> state, std::string id)
      : state_(std::move(state)), id_(std::move(id)) {}

  void Register(GameObject& host) override {
    state_->Record(kAudience, "Interstitial.Register", {id_, host.path()});
    host_ = &host;
  }
  void LoadAd() override {
    state_->Record(kAudience, "Interstitial.LoadAd", {id_});
    if (disposed_) return;
    loaded_ = false;
    const AdUnitSettings& unit = Section().Unit(id_);
    const std::string failure = state_->LoadOutcome(kAudience, id_, unit);
    const uint64_t serial = ++loadSerial_;
    state_->Post(unit.latency, [self = weak_from_this(), failure, serial] {
      auto me = self.lock();
      if (!me || me->loadSerial_ != serial) return;
      if (failure.empty()) {
        me->loaded_ = true;
        me->Deliver("onLoaded", me->onLoaded);
      } else if (me->Deliverable()) {
        me->state_->Record(kAudience, "->Interstitial.onFailed", {me->id_, failure});
        if (me->onFailed) {
          auto handler = me->onFailed;
          handler(failure);
        }
      }
    });
  }
  bool Show() override {
    const bool shows = !disposed_ && loaded_;
    state_->Answered(kAudience, "Interstitial.Show", {id_}, shows);
    if (!shows) return false;
    loaded_ = false;
    std::weak_ptr<SimAudienceInterstitial> self = weak_from_this();
    state_->Post(0, [self] {
      if (auto me = self.lock()) me->Deliver("onImpression", me->onImpression);
    });
    state_->PutUp(
        this, {kAudience, "interstitial", id_},
        [self] {
          auto me = self.lock();
          if (!me) return;
          // With `end` set to "close" the game hears onClosed and then onScreenDestroyed, with
          // another value the second alone. If the onClosed handler disposes the ad, the second is
          // dropped by the check in Deliver.
          if (me->Section().end == "close") me->Deliver("onClosed", me->onClosed);
          me->Deliver("onScreenDestroyed", me->onScreenDestroyed);
        },
        Section().viewTime,
        [self] {
          if (auto me = self.lock()) me->Deliver("onClick", me->onClick);
        });
    return true;
  }
  void Dispose() override {
    state_->Record(kAudience, "Interstitial.Dispose", {id_});
    disposed_ = true;
    state_->TakeDown(this);
  }

 private:
  const AudienceSection& Section() const { return state_->ctx.profile.Get<AudienceSection>(); }
  // Handlers reach the game only through a live registered object, and never once disposed.
  bool Deliverable() const { return !disposed_ && host_; }
  void Deliver(const char* name, const std::function<void()>& handler) {
    if (!Deliverable()) return;
    state_->Record(kAudience, std::string("->Interstitial.") + name, {id_});
    if (handler) {
      auto copy = handler;  // the handler may replace this object's handlers
      copy();
    }
  }

  std::shared_ptr<State> state_;
  std::string id_;
  Ref<GameObject> host_;
  bool loaded_ = false;
  bool disposed_ = false;
  uint64_t loadSerial_ = 0;
};

class SimAudienceNetwork final : public AudienceNetwork {
 public:
  explicit SimAudienceNetwork(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<AudienceInterstitial> CreateInterstitial(const std::string& placementId) override {
    state_->Record(kAudience, "CreateInterstitial", {placementId});
    return std::make_shared<SimAudienceInterstitial>(state_, placementId);
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace

// --- SimulatedAds ------------------------------------------------------------------------------

struct SimulatedAds::Services {
  explicit Services(const std::shared_ptr<State>& state) : mobile(state), video(state), audience(state) {}
  SimMobileAds mobile;
  SimVideoAds video;
  SimAudienceNetwork audience;
};

SimulatedAds::SimulatedAds(ServiceContext& context, bool closeByThemselves)
    : state_(std::make_shared<State>(context, closeByThemselves)), services_(std::make_unique<Services>(state_)) {
  // Patterns start again from their first entry whenever the profile changes.
  state_->listener = context.profile.Subscribe([state = state_.get()] { state->loads.clear(); });
}

// `gone` is set first so that calls still waiting in the loop do nothing once services_ is
// destroyed. Clearing `up` drops functions that point into the services, and unsubscribing is
// needed because the listener holds a plain pointer to the state.
SimulatedAds::~SimulatedAds() {
  state_->gone = true;
  state_->up.clear();
  state_->ctx.profile.Unsubscribe(state_->listener);
}

MobileAds& SimulatedAds::mobileAds() { return services_->mobile; }
VideoAds& SimulatedAds::videoAds() { return services_->video; }
AudienceNetwork& SimulatedAds::audienceNetwork() { return services_->audience; }

// In order of creation. Views still loading or without fill are included, with their loaded flag
// false.
std::vector<SimulatedAds::ShownBanner> SimulatedAds::ShownBanners() const {
  std::vector<ShownBanner> out;
  for (const auto& weak : state_->banners)
    if (auto b = weak.lock(); b && b->shown && !b->destroyed())
      out.push_back({b->id(), b->size, b->position, b->loaded()});
  return out;
}

std::optional<SimulatedAds::FullScreenAd> SimulatedAds::fullScreenAd() const {
  if (state_->up.empty()) return std::nullopt;
  return state_->up.back().ad;
}

// `index` counts as ShownBanners lists them. The test ends at the first false part, so hidden
// views do not advance `shown`: with A hidden and B and C shown, index 1 skips A, passes B at 0
// and clicks C. An index past the end does nothing, and a view that is not loaded gets the trace
// line but no events.
void SimulatedAds::ClickBanner(size_t index) {
  size_t shown = 0;
  for (const auto& weak : state_->banners)
    if (auto b = weak.lock(); b && b->shown && !b->destroyed() && shown++ == index) {
      state_->Record(kMobileAds, "click", {b->id()});
      return b->Click();
    }
}

void SimulatedAds::ClickFullScreenAd() {
  if (state_->up.empty()) return;
  const State::Up& top = state_->up.back();
  state_->Record(top.ad.service.c_str(), "click", {top.ad.id});
  if (top.click) {
    // Copied, since the ad may have been closed and its entry erased before the loop runs the
    // function.
    std::function<void()> click = top.click;
    state_->Post(0, std::move(click));
  }
}

void SimulatedAds::SetCloseByThemselves(bool close) { state_->closeByThemselves = close; }
bool SimulatedAds::closeByThemselves() const { return state_->closeByThemselves; }

// The closing events run inside this call, not through the loop.
void SimulatedAds::CloseFullScreenAd() {
  if (!state_->up.empty()) state_->Close(state_->up.back().owner);
}

}  // namespace rl
