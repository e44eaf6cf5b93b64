#pragma once
// The engine maker's video-ad service as the game uses it: whether it runs on this device,
// initialisation with a game id, readiness per placement, and showing a video with an optional
// result handler. A simulation stands in (SimulatedAds.h).

#include <cstdint>
#include <functional>
#include <string>

namespace rl {

enum class ShowResult : int32_t { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
  // Runs once the shown video has ended; empty: nobody is told.
  std::function<void(ShowResult)> resultCallback;
};

class VideoAds {
 public:
  virtual ~VideoAds() = default;
  virtual bool isSupported() const = 0;
  virtual bool isInitialized() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  // Whether a video is ready for the default placement, or for a named one.
  virtual bool IsReady() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Shows a video of the default placement without a result handler, of the default placement
  // with options, or of a named placement with options.
  virtual void Show() = 0;
  virtual void Show(const ShowOptions& options) = 0;
  virtual void Show(const std::string& placementId, const ShowOptions& options) = 0;
};

}  // namespace rl
