#pragma once
// What the simulated play-games service keeps on the device, in a small SQLite file beside the
// saved keys: the best score per leaderboard and the progress of each achievement it accepted
// (for the desktop's leaderboard and achievements views), and the submissions made while the
// device was offline, kept until they can be sent (a queue several runs may share: each row is
// claimed by the run that sends it). Every change is its own transaction.
//
// A file that is not such a store is moved aside ("<file>.corrupt-<time>", never deleted) and a
// fresh one started; a file that cannot be opened or written leaves the store in memory for the
// run. Each of those is one error line.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rl {

class PlayGamesStore {
 public:
  struct Submission {
    int64_t seq = 0;  // order of submission
    enum class Kind { Score, Progress } kind = Kind::Score;
    std::string id;         // leaderboard or achievement id
    int64_t score = 0;      // Score
    double progress = 0.0;  // Progress, percent
  };
  struct Achievement {
    std::string id;
    double progress = 0.0;  // percent; 100 or more: unlocked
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

  // --- The offline queue ------------------------------------------------------------------------
  // A report made offline is kept only once the store has it: false, with the reason, when the
  // store refused it (the caller then treats it as a failed report).
  bool AddPending(const Submission& submission, std::string* error);
  // Every kept report, oldest first (rows that are not reports of ours left out).
  std::vector<Submission> Pending() const;
  // Kept rows that are not reports of ours (a kind other than "score" or "progress", an id that is
  // not text, a value of the wrong type); they are never sent. Counted when the store opens.
  int64_t ignoredPending() const { return ignoredPending_; }

  // A run that sends kept reports first claims them, in one transaction, so that no other run on
  // the same store sends them too: up to `limit` of the oldest reports that no run holds, or that a
  // run has held for more than kClaimLease seconds (it ended before it could send them), plus those
  // `run` already holds. `claimed` gets what `run` holds now, oldest first, at most `limit`.
  static constexpr int64_t kClaimLease = 60;
  bool Claim(const std::string& run, size_t limit, std::vector<Submission>* claimed, std::string* error);
  // The service takes the claimed reports that `run` still holds: their scores and progress are
  // recorded and the reports marked as delivered (never claimed or sent again), in one
  // transaction; `submissions` is left with those it took. False when the store refused: nothing
  // was taken, and the rows stay claimed by the run.
  bool Deliver(const std::string& run, std::vector<Submission>* submissions, std::string* error);
  // Kept reports the service has (delivered) leave the queue with their claims, in one
  // transaction, whichever run delivered them. False when the store refused; they stay marked, to
  // be removed by a later call, in this run or another.
  bool RemoveDelivered(std::string* error);
  // These rows leave the queue with their claims and marks, in one transaction.
  bool RemovePending(const std::vector<int64_t>& seqs, std::string* error);

 private:
  struct Db;
  explicit PlayGamesStore(std::unique_ptr<Db> db);
  // A queue whose numbers have reached their end (2^63-1) is numbered again from 1, when no run
  // holds any of its rows and none waits for removal; false when that could not be done.
  bool Renumber(std::string* error);
  std::unique_ptr<Db> db_;
  int64_t ignoredPending_ = 0;
};

}  // namespace rl
