#pragma once
// The audience network's interstitials as the game uses them. An interstitial is registered with
// a scene object; its handlers run on the main thread, and only while that object is alive and
// the interstitial has not been disposed. A simulation stands in (SimulatedAds.h).

#include <functional>
#include <memory>
#include <string>

namespace rl {

class GameObject;

class AudienceInterstitial {
 public:
  virtual ~AudienceInterstitial() = default;
  // The scene object through which the handlers are delivered.
  virtual void Register(GameObject& host) = 0;
  virtual void LoadAd() = 0;
  // Puts a loaded interstitial on screen; false when there was nothing to show.
  virtual bool Show() = 0;
  // The object is finished with: no more handlers run.
  virtual void Dispose() = 0;

  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onFailed;
  std::function<void()> onImpression;
  std::function<void()> onClick;
  std::function<void()> onClosed;
  // The ad's screen went away; after a close, or without one (the player left it another way).
  std::function<void()> onScreenDestroyed;
};

class AudienceNetwork {
 public:
  virtual ~AudienceNetwork() = default;
  virtual std::shared_ptr<AudienceInterstitial> CreateInterstitial(const std::string& placementId) = 0;
};

}  // namespace rl
