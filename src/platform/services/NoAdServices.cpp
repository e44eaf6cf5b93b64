/*
 * Implements the ad interfaces with objects that accept calls and do nothing, so calling code can
 * run its usual path without a null test. Loads and shows raise no event and call no callback, and
 * the state queries answer false. The factory methods still return real objects, to which handlers
 * can be attached. The functions at the end hand these out, either as a new instance or as one
 * shared by the process.
 */
#include "platform/services/NoAdServices.h"

namespace rl {
namespace {

class IdleBanner final : public BannerView {
 public:
  void LoadAd(const AdRequest&) override {}
  void Show() override {}
  void Hide() override {}
  void Destroy() override {}
};

// Since IsLoaded stays false, code that waits for it before Show never gets to showing.
class IdleInterstitial final : public InterstitialAd {
 public:
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override {}
};

class IdleRewardedVideo final : public RewardBasedVideoAd {
 public:
  void LoadAd(const AdRequest&, const std::string&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

class IdleMobileAds final : public MobileAds {
 public:
  // The callback is dropped, so work placed in `onComplete` does not run; nothing may depend on it
  // to continue.
  void Initialize(std::function<void()>) override {}
  std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override {
    // A new object for each call, so handlers attached to one banner are not seen by another.
    return std::make_shared<IdleBanner>();
  }
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
    return std::make_shared<IdleInterstitial>();
  }
  RewardBasedVideoAd& RewardBasedVideo() override { return rewarded_; }

 private:
  // Lives as long as its service, and so do the handlers attached to it; the reference from
  // RewardBasedVideo must not outlive the service.
  IdleRewardedVideo rewarded_;
};

class UnsupportedVideoAds final : public VideoAds {
 public:
  bool isSupported() const override { return false; }
  bool isInitialized() const override { return false; }
  void Initialize(const std::string&, bool) override {}
  bool IsReady() const override { return false; }
  bool IsReady(const std::string&) const override { return false; }
  void Show() override {}
  void Show(const ShowOptions&) override {}
  void Show(const std::string&, const ShowOptions&) override {}
};

class IdleAudienceInterstitial final : public AudienceInterstitial {
 public:
  void Register(GameObject&) override {}
  void LoadAd() override {}
  // False tells the caller that no ad was shown, so it should not wait for one to close.
  bool Show() override { return false; }
  void Dispose() override {}
};

class IdleAudienceNetwork final : public AudienceNetwork {
 public:
  std::shared_ptr<AudienceInterstitial> CreateInterstitial(const std::string&) override {
    return std::make_shared<IdleAudienceInterstitial>();
  }
};

}  // namespace

std::unique_ptr<MobileAds> MakeNoMobileAds() { return std::make_unique<IdleMobileAds>(); }

MobileAds& NoMobileAds() {
  // Built at the first call and kept until the process ends, so the returned reference can be
  // held.
  static IdleMobileAds ads;
  return ads;
}

VideoAds& NoVideoAds() {
  static UnsupportedVideoAds ads;
  return ads;
}

AudienceNetwork& NoAudienceNetwork() {
  static IdleAudienceNetwork network;
  return network;
}

}  // namespace rl
