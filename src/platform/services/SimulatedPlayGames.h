#pragma once
// The play-games service of a simulated device, from the profile's "playGames" and "network"
// sections. Sign-in and reports are answered after their latencies (unscaled), each outcome the
// next entry of its pattern. Accepted scores (best per leaderboard) and achievement progress are
// kept in the PlayGamesStore, so the desktop can show real views. While the device is offline a
// sign-in fails and a report is answered with failure but kept in the store (a report the store
// refuses is not kept: an error line, and the failure alone); once the device is online with the
// user signed in, the kept reports are sent (records "sent ..."), also in a later run: at most
// kSendPerFrame a frame, each claimed first so that no other run on the store sends it too, and
// removed from the store once the service has it. Every call is a record of the service "playgames".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/PlayGames.h"
#include "platform/services/PlayGamesStore.h"
#include "platform/services/ServiceContext.h"

namespace rl {

// "playGames": { "signIn": "success", "signInLatency": 0.5, "reports": "success", "reportLatency": 0.3 }
struct PlayGamesSection {
  static constexpr std::string_view kName = "playGames";
  std::vector<std::string> signIn{"success"};  // pattern of "success" / "failure"
  double signInLatency = 0.5;
  std::vector<std::string> reports{"success"};  // pattern for score and achievement reports reaching the service
  double reportLatency = 0.3;

  void Read(const ProfileNode& node) {
    if (!node.Object({"signIn", "signInLatency", "reports", "reportLatency"})) return;
    node.ReadPattern("signIn", signIn, {"success", "failure"});
    node.ReadSeconds("signInLatency", signInLatency);
    node.ReadPattern("reports", reports, {"success", "failure"});
    node.ReadSeconds("reportLatency", reportLatency);
  }
};

class SimulatedPlayGames final : public PlayGames {
 public:
  // Kept reports sent in one frame, so that a long queue never stalls a frame.
  static constexpr size_t kSendPerFrame = 64;

  SimulatedPlayGames(ServiceContext& context, PlayGamesStore& store);
  ~SimulatedPlayGames() override;
  SimulatedPlayGames(const SimulatedPlayGames&) = delete;
  SimulatedPlayGames& operator=(const SimulatedPlayGames&) = delete;

  void Activate() override;
  void Authenticate(std::function<void(bool success)> done) override;
  bool IsAuthenticated() const override;
  void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool success)> done) override;
  void ReportProgress(const std::string& achievementId, double progress,
                      std::function<void(bool success)> done) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI(const std::string& leaderboardId) override;
  void SetGravityForPopups(int32_t gravity) override;

  // --- For the frontend -------------------------------------------------------------------------
  // The service's own view on screen: achievements, or one leaderboard (its id).
  struct View {
    enum class Kind { Achievements, Leaderboard } kind = Kind::Achievements;
    std::string leaderboardId;
  };
  const std::optional<View>& view() const { return view_; }
  // Whether the user is signed in, as IsAuthenticated answers, without its record (the game did
  // not ask).
  bool signedIn() const { return authenticated_; }
  void CloseView() { view_.reset(); }
  const PlayGamesStore& store() const { return store_; }
  int32_t popupGravity() const { return gravity_; }

 private:
  // `call`: the operation, for the records ("ReportScore").
  void Submit(PlayGamesStore::Submission submission, const char* call, std::function<void(bool)> done);
  void Accept(const PlayGamesStore::Submission& submission);
  // Sends the next few kept reports and, while any are left, comes back in the next frame.
  void SendKept();
  void SendNextFrame();
  // The first failure of a run of them is logged; the rest would only repeat it.
  void SendFailed(const std::string& what, const std::string& error);
  void SendWorks();
  bool online() const { return context_.profile.Get<NetworkSection>().online; }

  ServiceContext& context_;
  PlayGamesStore& store_;
  DeviceProfile::ListenerId listener_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool activated_ = false;
  bool authenticated_ = false;
  uint64_t signIns_ = 0, reports_ = 0;  // uses of the patterns since the profile last changed
  std::optional<View> view_;
  const std::string run_;  // this run's name on the claims it makes in the store
  bool sendPosted_ = false;
  bool sendFailing_ = false;
  int32_t gravity_ = 0;
};

}  // namespace rl
