#pragma once
// The mobile-ads service as the game uses it: banner views, interstitials, the one shared
// rewarded-video object and ad requests. An Android build binds this to the real client
// library; here a simulation driven by the device profile stands in (SimulatedAds.h). Every
// event arrives on the main thread, inside the frame loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/Event.h"

namespace rl {

// Screen positions, by the numbers configurations store.
enum class AdPosition : int32_t {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};
inline constexpr int32_t kAdPositionCount = 7;
// "Top", "Bottom", ... "Center"; a number outside the list as its digits.
std::string AdPositionName(AdPosition position);

// A banner size in density-independent pixels. The smart banner spans the screen's width and
// the service chooses its height: it has width 0 and `fullWidth` set.
struct AdSize {
  int32_t width = 0;
  int32_t height = 0;
  bool fullWidth = false;

  static const AdSize Banner;           // 320 x 50
  static const AdSize MediumRectangle;  // 300 x 250
  static const AdSize IABBanner;        // 468 x 60
  static const AdSize Leaderboard;      // 728 x 90
  static const AdSize SmartBanner;      // full width

  // "320x50", "smart".
  std::string ToString() const;
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// What a load asks for. Built with AdRequest::Builder; only extras are used by the game.
class AdRequest {
 public:
  using Extras = std::vector<std::pair<std::string, std::string>>;

  class Builder {
   public:
    Builder& AddExtra(std::string key, std::string value) {
      extras_.emplace_back(std::move(key), std::move(value));
      return *this;
    }
    AdRequest Build() const { return AdRequest(extras_); }

   private:
    Extras extras_;
  };

  AdRequest() = default;
  const Extras& extras() const { return extras_; }
  // "{}", "{color_bg=9B30FF}": the request as the trace writes it.
  std::string ToString() const;

 private:
  explicit AdRequest(Extras extras) : extras_(std::move(extras)) {}
  Extras extras_;
};

// The argument of a failed load: the service's message.
struct AdFailedToLoadEventArgs {
  std::string Message;
  // The argument's own text form: the name of its type, no detail.
  std::string ToString() const { return "AdFailedToLoadEventArgs"; }
};

// What a watched rewarded video grants (the game grants nothing for it).
struct Reward {
  std::string Type;
  double Amount = 0.0;
};

// The five events of banner views and interstitials.
struct AdEvents {
  Event<EventArgs> OnAdLoaded;
  Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  Event<EventArgs> OnAdOpening;
  Event<EventArgs> OnAdClosed;
  Event<EventArgs> OnAdLeavingApplication;
};

class BannerView : public AdEvents {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The view leaves the screen for good; it raises no more events.
  virtual void Destroy() = 0;
};

class InterstitialAd : public AdEvents {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

// The one rewarded-video object of the service, shared by the whole run.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  Event<EventArgs> OnAdLoaded;
  Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  Event<EventArgs> OnAdOpening;
  Event<Reward> OnAdRewarded;
  Event<EventArgs> OnAdClosed;
};

class MobileAds {
 public:
  virtual ~MobileAds() = default;
  // Prepares the service; `onComplete` runs once it is ready.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // A new banner view, not yet loaded, not shown.
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  // A new interstitial, not yet loaded.
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
};

}  // namespace rl
