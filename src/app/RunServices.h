#pragma once
// The simulated phone services of one run: the device profile, the loop that delivers the
// stand-ins' answers, their SVC records, and the stand-ins themselves, lent to the platform set.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/headless/Trace.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Platform.h"
#include "platform/services/ServiceContext.h"
#include "platform/services/SimulatedAds.h"
#include "platform/services/SimulatedAndroid.h"
#include "platform/services/SimulatedDialog.h"
#include "platform/services/SimulatedPlayGames.h"

namespace rl {

class World;

class RunServices {
 public:
  // `frame` stamps the SVC records.
  RunServices(TraceWriter& trace, std::function<int64_t()> frame, std::unique_ptr<DeviceProfile> profile);
  ~RunServices();
  RunServices(const RunServices&) = delete;
  RunServices& operator=(const RunServices&) = delete;

  // Lends the stand-ins to the run's platform set; they outlive it. The play-games store goes
  // beside the saved-keys file `prefs` (in memory without one).
  void Lend(PlatformParts& parts, const std::optional<std::filesystem::path>& prefs);
  // Delivers the stand-ins' answers in the world's frames.
  void Attach(World& world);
  // Before the world dies: nothing is delivered any more (the stand-ins stay usable).
  void Detach();

  DeviceProfile& profile() { return *profile_; }
  ServiceContext& context() { return context_; }
  // The ad services, for a frontend that draws their banners and full-screen ads.
  SimulatedAds& ads() { return ads_; }
  SimulatedDialog& dialog() { return dialog_; }
  // The play-games service, for a frontend that shows its views; null before Lend.
  SimulatedPlayGames* playGames() { return playGames_.get(); }
  PlayGamesStore* playGamesStore() { return playGamesStore_.get(); }
  // Links open through `opener` from now on (the desktop's), instead of being only recorded.
  void UseLinkOpener(LinkOpener& opener) { links_.target = &opener; }

 private:
  std::unique_ptr<DeviceProfile> profile_;
  TraceServiceTrace trace_;
  ServiceLoop loop_;
  ServiceContext context_;
  SimulatedAds ads_;
  // Every link of the run goes through here: recorded, and opened too by the frontend's opener
  // when it has one (so that a person's run has the same trace as its replay).
  class RoutedLinkOpener final : public LinkOpener {
   public:
    explicit RoutedLinkOpener(ServiceTrace& trace) : recorded(trace), target(&recorded) {}
    RecordedLinkOpener recorded;
    LinkOpener* target;

   protected:
    void Open(const std::string& url) override {
      recorded.OpenURL(url);
      if (target != &recorded) target->OpenURL(url);
    }
  };
  RoutedLinkOpener links_{trace_};
  SimulatedAndroid android_{context_};
  SimulatedDialog dialog_{context_, links_};
  std::unique_ptr<PlayGamesStore> playGamesStore_;  // opened by Lend
  std::unique_ptr<SimulatedPlayGames> playGames_;
};

}  // namespace rl
