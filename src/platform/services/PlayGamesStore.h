#pragma once
// What the simulated play-games service keeps on the device, in a small SQLite file beside the
// saved keys: the best score per leaderboard and the progress of each achievement it accepted
// (for the desktop's leaderboard and achievements views), and the submissions made while the
// device was offline, kept until they can be sent. Every change is its own transaction.
//
// A file that is not such a store is moved aside ("<file>.corrupt-<time>", never deleted) and a
// fresh one started; a file that cannot be opened or written leaves the store in memory for the
// run. Each of those is one error line.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rl {

class PlayGamesStore {
 public:
  struct Submission {
    int64_t seq = 0;                // order of submission
    enum class Kind { Score, Progress } kind = Kind::Score;
    std::string id;                 // leaderboard or achievement id
    int64_t score = 0;              // Score
    double progress = 0.0;          // Progress, percent
  };
  struct Achievement {
    std::string id;
    double progress = 0.0;          // percent; 100 or more: unlocked
  };

  // The store at `path`; an empty path keeps it in memory.
  static std::unique_ptr<PlayGamesStore> Open(const std::filesystem::path& path);
  // Where the store of the saved-keys file `prefs` lives: "prefs.db" -> "prefs.playgames.db".
  static std::filesystem::path BesidePrefs(const std::filesystem::path& prefs);

  ~PlayGamesStore();
  PlayGamesStore(const PlayGamesStore&) = delete;
  PlayGamesStore& operator=(const PlayGamesStore&) = delete;

  // Accepted by the service: a score counts when it beats the leaderboard's best, progress when
  // it is more than before.
  void RecordScore(const std::string& leaderboardId, int64_t score);
  void RecordProgress(const std::string& achievementId, double progress);
  std::optional<int64_t> BestScore(const std::string& leaderboardId) const;
  // Every leaderboard's best, by id.
  std::vector<std::pair<std::string, int64_t>> BestScores() const;
  // Every achievement with progress, by id.
  std::vector<Achievement> Achievements() const;

  // Offline submissions, oldest first.
  void AddPending(Submission submission);
  std::vector<Submission> Pending() const;
  void RemovePending(int64_t seq);

 private:
  struct Db;
  explicit PlayGamesStore(std::unique_ptr<Db> db);
  std::unique_ptr<Db> db_;
};

}  // namespace rl
