/*
 * Lets the ad code run without a network by answering its calls from plain flags that a test can
 * set. The test owns the call list and lends it to each service, which passes it on to the ads it
 * creates, so calls to different services appear in the order they were made. Created ads are held
 * both by the fake and by the code that asked for them, so a test can find the newest one and
 * raise its events. Raising an event adds no line itself; lines that follow come from what the
 * handlers call.
 */
#pragma once
// Recording fakes of the three ad services for the mediation tests: every call becomes a line of
// one shared list ("banner b1 LoadAd {color_bg=9B30FF}"), and the test raises the services'
// events itself, when it chooses.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/services/AudienceNetwork.h"
#include "platform/services/MobileAds.h"
#include "platform/services/VideoAds.h"

namespace rl::test {

using Calls = std::vector<std::string>;

// The flags mirror the calls received and do not affect each other: Destroy leaves shown as it
// was. The call list is held by reference and must outlive the banner.
class FakeBanner final : public BannerView {
 public:
  FakeBanner(Calls& calls, std::string name) : calls_(calls), name(std::move(name)) {}
  void LoadAd(const AdRequest& request) override { Record("LoadAd " + request.ToString()); }
  void Show() override {
    shown = true;
    Record("Show");
  }
  void Hide() override {
    shown = false;
    Record("Hide");
  }
  void Destroy() override {
    destroyed = true;
    Record("Destroy");
  }
  // Raises the event with this view as sender and changes no flag, so a banner may be shown
  // before, after or without loading.
  void Loaded() { OnAdLoaded.Raise(this, {}); }
  void Failed(const std::string& message) { OnAdFailedToLoad.Raise(this, {message}); }

  Calls& calls_;
  std::string name;  // "<ad unit id> <size> <position>"
  bool destroyed = false;
  bool shown = false;  // on screen: shown and not hidden since

 private:
  void Record(const std::string& what) { calls_.push_back("banner " + name + " " + what); }
};

class FakeInterstitial final : public InterstitialAd {
 public:
  FakeInterstitial(Calls& calls, std::string id) : calls_(calls), id(std::move(id)) {}
  void LoadAd(const AdRequest& request) override { Record("LoadAd " + request.ToString()); }
  // Answered without adding a line, so code may poll it without disturbing a test's expected
  // calls.
  bool IsLoaded() const override { return loaded; }
  // Leaves loaded set, unlike the rewarded video's Show. Refusing a second show is therefore up to
  // the code under test.
  void Show() override { Record("Show"); }
  void Destroy() override {
    destroyed = true;
    Record("Destroy");
  }
  void Loaded() {
    // Set before the event is raised, so a handler that asks IsLoaded at once gets true.
    loaded = true;
    OnAdLoaded.Raise(this, {});
  }
  void Failed(const std::string& message) { OnAdFailedToLoad.Raise(this, {message}); }
  void Closed() { OnAdClosed.Raise(this, {}); }

  Calls& calls_;
  std::string id;
  bool loaded = false;
  bool destroyed = false;

 private:
  void Record(const std::string& what) { calls_.push_back("interstitial " + id + " " + what); }
};

// One object serves every rewarded load. Nothing here sets loaded on a LoadAd; the test sets it
// directly, and a Show clears it, so each further show needs it set again.
class FakeRewardedVideo final : public RewardBasedVideoAd {
 public:
  explicit FakeRewardedVideo(Calls& calls) : calls_(calls) {}
  void LoadAd(const AdRequest& request, const std::string& adUnitId) override {
    calls_.push_back("rewarded LoadAd " + request.ToString() + " " + adUnitId);
  }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    loaded = false;
    calls_.push_back("rewarded Show");
  }
  bool loaded = false;

 private:
  Calls& calls_;
};

class FakeMobileAds final : public MobileAds {
 public:
  // The rewarded video takes the parameter and not calls_, because members are initialised in
  // declaration order and calls_ is declared after it.
  explicit FakeMobileAds(Calls& calls) : rewarded(calls), calls_(calls) {}
  void Initialize(std::function<void()> onComplete) override {
    calls_.push_back("mobileads Initialize");
    // Completion runs inside Initialize, so whatever the callback does is recorded before
    // Initialize returns. An empty callback is skipped.
    if (onComplete) onComplete();
  }
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override {
    // The name joins id, size and position, as in "b1 320x50 Bottom", so views that share an ad
    // unit id can still be told apart in the list.
    auto b = std::make_shared<FakeBanner>(calls_, adUnitId + " " + size.ToString() + " " + AdPositionName(position));
    calls_.push_back("banner " + b->name + " created");
    // Keeping a share here keeps the view alive after its requester drops it, so a test can still
    // raise late events on it.
    banners.push_back(b);
    return b;
  }
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override {
    auto i = std::make_shared<FakeInterstitial>(calls_, adUnitId);
    calls_.push_back("interstitial " + adUnitId + " created");
    interstitials.push_back(i);
    return i;
  }
  RewardBasedVideoAd& RewardBasedVideo() override { return rewarded; }

  std::vector<std::shared_ptr<FakeBanner>> banners;  // every view created, in order
  std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
  FakeRewardedVideo rewarded;

 private:
  Calls& calls_;
};

class FakeVideoAds final : public VideoAds {
 public:
  explicit FakeVideoAds(Calls& calls) : calls_(calls) {}
  bool isSupported() const override { return supported; }
  bool isInitialized() const override { return initialized; }
  void Initialize(const std::string& gameId, bool testMode) override {
    initialized = true;
    calls_.push_back("video Initialize " + gameId + (testMode ? " test" : " live"));
  }
  bool IsReady() const override {
    calls_.push_back("video IsReady");
    // The ready flag counts only after Initialize: with the defaults, ready is true but the answer
    // is false. The question itself is recorded, which a const method can do because calls_ is a
    // reference.
    return initialized && ready;
  }
  bool IsReady(const std::string& placementId) const override {
    calls_.push_back("video IsReady " + placementId);
    return initialized && ready;
  }
  void Show() override { calls_.push_back("video Show"); }
  void Show(const ShowOptions& options) override {
    calls_.push_back("video Show with options");
    // Kept for the test to inspect. A Show without options leaves the previous ones here.
    lastOptions = options;
  }
  void Show(const std::string& placementId, const ShowOptions& options) override {
    calls_.push_back("video Show " + placementId + " with options");
    lastOptions = options;
  }

  bool supported = true;
  bool initialized = false;
  bool ready = true;  // once initialised
  ShowOptions lastOptions;

 private:
  Calls& calls_;
};

// Callbacks are plain function members, not events with a sender, and any of them may be unset.
// Disposing silences all of them for good, since nothing resets the flag.
class FakeAudienceInterstitial final : public AudienceInterstitial {
 public:
  FakeAudienceInterstitial(Calls& calls, std::string id) : calls_(calls), id(std::move(id)) {}
  void Register(GameObject& host) override {
    this->host = &host;
    Record("Register " + host.name());
  }
  void LoadAd() override { Record("LoadAd"); }
  // Always reports success, loaded or not.
  bool Show() override {
    Record("Show");
    return true;
  }
  void Dispose() override {
    disposed = true;
    Record("Dispose");
  }
  // The service's callbacks, delivered as the real service does: only while not disposed.
  void Loaded() { Deliver(onLoaded); }
  void Failed(const std::string& error) {
    if (!disposed && onFailed) onFailed(error);
  }
  void Closed() { Deliver(onClosed); }
  void ScreenDestroyed() { Deliver(onScreenDestroyed); }

  Calls& calls_;
  std::string id;
  Ref<GameObject> host;
  bool disposed = false;

 private:
  // Needs a host as well as a live ad and a set callback, so Loaded, Closed and ScreenDestroyed do
  // nothing before Register. Failed has its own test because its callback takes the error text.
  void Deliver(const std::function<void()>& f) {
    if (!disposed && host && f) f();
  }
  void Record(const std::string& what) { calls_.push_back("fb " + id + " " + what); }
};

class FakeAudienceNetwork final : public AudienceNetwork {
 public:
  explicit FakeAudienceNetwork(Calls& calls) : calls_(calls) {}
  std::shared_ptr<AudienceInterstitial> CreateInterstitial(const std::string& placementId) override {
    auto i = std::make_shared<FakeAudienceInterstitial>(calls_, placementId);
    calls_.push_back("fb " + placementId + " created");
    created.push_back(i);
    return i;
  }
  std::vector<std::shared_ptr<FakeAudienceInterstitial>> created;

 private:
  Calls& calls_;
};

}  // namespace rl::test
