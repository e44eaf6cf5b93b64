/*
 * Plays the game service with sign-in, scores, achievements and its two views. Outcomes are
 * decided when a call is made, from activation, connection and the profile's patterns; the
 * callbacks follow through the loop after a latency. Reports made while signed in but offline are
 * kept in the store, and SendKept delivers them after a profile notification or a successful
 * sign-in.
 */
#include "platform/services/SimulatedPlayGames.h"

namespace rl {

namespace {
constexpr const char* kService = "playgames";
}  // namespace

SimulatedPlayGames::SimulatedPlayGames(ServiceContext& context, PlayGamesStore& store)
    : context_(context), store_(store) {
  // Each notification also restarts both patterns at index 0.
  listener_ = context_.profile.Subscribe([this] {
    signIns_ = reports_ = 0;
    SendKept();  // back online
  });
}

SimulatedPlayGames::~SimulatedPlayGames() {
  *alive_ = false;
  // The subscription captures this directly, without the alive flag that guards the queued
  // callbacks, so it has to be ended here.
  context_.profile.Unsubscribe(listener_);
}

void SimulatedPlayGames::Activate() {
  context_.trace.Record(kService, "Activate");
  activated_ = true;
}

// The result is fixed now, but authenticated_ changes only after the latency, so a report made in
// between still sees the old state. A later failed sign-in signs the player out. Attempts made
// before activation or offline stop short of signIns_++: after one of them as the first attempt,
// the next online one still uses entry 0.
void SimulatedPlayGames::Authenticate(std::function<void(bool)> done) {
  context_.trace.Record(kService, "Authenticate");
  const PlayGamesSection& s = context_.profile.Get<PlayGamesSection>();
  // Without activation the calls reach no service; offline, the sign-in cannot reach it either.
  const bool success = activated_ && online() && PatternEntry(s.signIn, signIns_++) == "success";
  context_.loop.Post(s.signInLatency, [this, alive = alive_, success, done = std::move(done)] {
    if (!*alive) return;
    authenticated_ = success;
    context_.trace.Record(kService, "->Authenticate", {Value(success)});
    // Kept reports go out before done runs, so the store already holds them when the game hears of
    // the sign-in.
    if (success) SendKept();
    if (done) done(success);
  });
}

// Tells of the last finished sign-in only; going offline does not turn it false.
bool SimulatedPlayGames::IsAuthenticated() const {
  Value answer(authenticated_);
  context_.trace.Record(kService, "IsAuthenticated", {}, &answer);
  return authenticated_;
}

void SimulatedPlayGames::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
  context_.trace.Record(kService, "ReportScore", {Value(score), Value(leaderboardId)});
  PlayGamesStore::Submission s;
  s.kind = PlayGamesStore::Submission::Kind::Score;
  s.id = leaderboardId;
  s.score = score;
  Submit(std::move(s), "ReportScore", std::move(done));
}

void SimulatedPlayGames::ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done) {
  context_.trace.Record(kService, "ReportProgress", {Value(achievementId), Value(progress)});
  PlayGamesStore::Submission s;
  s.kind = PlayGamesStore::Submission::Kind::Progress;
  s.id = achievementId;
  s.progress = progress;
  Submit(std::move(s), "ReportProgress", std::move(done));
}

// An accepted report reaches the store at once and only its callback waits. Without activation or
// sign-in the report is dropped, not kept, and done gets false. A failure taken from the pattern
// is not kept either.
void SimulatedPlayGames::Submit(PlayGamesStore::Submission submission, const char* call, std::function<void(bool)> done) {
  const PlayGamesSection& s = context_.profile.Get<PlayGamesSection>();
  bool success = false;
  if (activated_ && authenticated_) {
    if (!online()) {
      // The service's client keeps it and sends it once it can; the game hears of a failure now.
      store_.AddPending(submission);
      context_.trace.Record(kService, "kept", {Value(std::string(call)), Value(submission.id)});
    } else if (PatternEntry(s.reports, reports_++) == "success") {
      success = true;
      Accept(submission);
    }
  }
  // The pointer call is captured as it is, so it must outlive the latency; both callers pass
  // string literals.
  context_.loop.Post(s.reportLatency, [this, alive = alive_, success, call, done = std::move(done)] {
    if (!*alive) return;
    context_.trace.Record(kService, std::string("->") + call, {Value(success)});
    if (done) done(success);
  });
}

void SimulatedPlayGames::Accept(const PlayGamesStore::Submission& s) {
  if (s.kind == PlayGamesStore::Submission::Kind::Score) store_.RecordScore(s.id, s.score);
  else store_.RecordProgress(s.id, s.progress);
}

// Kept reports skip the reports pattern and leave its counter alone, so they are accepted whatever
// the profile lists there.
void SimulatedPlayGames::SendKept() {
  if (!authenticated_ || !online()) return;
  for (const PlayGamesStore::Submission& s : store_.Pending()) {
    Accept(s);
    // Taken out once accepted, so the next run does not send it again.
    store_.RemovePending(s.seq);
    if (s.kind == PlayGamesStore::Submission::Kind::Score)
      context_.trace.Record(kService, "sent", {Value("ReportScore"), Value(s.score), Value(s.id)});
    else
      context_.trace.Record(kService, "sent", {Value("ReportProgress"), Value(s.id), Value(s.progress)});
  }
}

void SimulatedPlayGames::ShowAchievementsUI() {
  context_.trace.Record(kService, "ShowAchievementsUI");
  // When not activated or signed in, the request is only recorded and a view already open stays as
  // it was.
  if (activated_ && authenticated_) view_ = View{View::Kind::Achievements, {}};
}

void SimulatedPlayGames::ShowLeaderboardUI(const std::string& leaderboardId) {
  context_.trace.Record(kService, "ShowLeaderboardUI", {Value(leaderboardId)});
  if (activated_ && authenticated_) view_ = View{View::Kind::Leaderboard, leaderboardId};
}

void SimulatedPlayGames::SetGravityForPopups(int32_t gravity) {
  context_.trace.Record(kService, "SetGravityForPopups", {Value(gravity)});
  gravity_ = gravity;
}

}  // namespace rl
