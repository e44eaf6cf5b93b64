#pragma once
// Google Play Games services as the game uses them: activation as the social platform, the
// local user's sign-in, score and achievement reports, the leaderboard and achievements views and
// where pop-ups go. An Android build binds this to the real client library; here a simulation
// driven by the device profile stands in (SimulatedPlayGames.h). Answers arrive later, on the
// main thread, in the frame loop.

#include <cstdint>
#include <functional>
#include <string>

namespace rl {

// Android's Gravity.BOTTOM, for SetGravityForPopups.
inline constexpr int32_t kGravityBottom = 80;

class PlayGames {
 public:
  virtual ~PlayGames() = default;

  // Makes Play Games the game's social platform; the calls below need it.
  virtual void Activate() = 0;
  // Signs the local user in; `done` gets whether it succeeded.
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool success)> done) = 0;
  // `progress` in percent; 100 unlocks the achievement.
  virtual void ReportProgress(const std::string& achievementId, double progress,
                              std::function<void(bool success)> done) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
  // An Android gravity value (kGravityBottom).
  virtual void SetGravityForPopups(int32_t gravity) = 0;
};

}  // namespace rl
