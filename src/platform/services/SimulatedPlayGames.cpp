#include "platform/services/SimulatedPlayGames.h"

#include <unistd.h>

#include <random>

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace rl {

namespace {
constexpr const char* kService = "playgames";

// Unique among the runs that share a store: the process and a random part (two services of one
// process, or a reused process id, never share a name).
std::string RunName() {
  std::random_device device;
  return fmt::format("{}-{:08x}{:08x}", getpid(), device(), device());
}
}  // namespace

SimulatedPlayGames::SimulatedPlayGames(ServiceContext& context, PlayGamesStore& store)
    : context_(context), store_(store), run_(RunName()) {
  listener_ = context_.profile.Subscribe([this] {
    signIns_ = reports_ = 0;
    SendKept();  // back online
  });
}

SimulatedPlayGames::~SimulatedPlayGames() {
  // One more try for reports sent but not yet removed; what is still refused stays marked as
  // delivered, for a later run to remove (never to send).
  std::string error;
  if (sendFailing_ && !store_.RemoveDelivered(&error))
    Log::Error(
        fmt::format("playgames: sent reports could not be removed from the offline queue ({}); a later run "
                    "removes them",
                    error));
  *alive_ = false;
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

void SimulatedPlayGames::ReportProgress(const std::string& achievementId, double progress,
                                        std::function<void(bool)> done) {
  context_.trace.Record(kService, "ReportProgress", {Value(achievementId), Value(progress)});
  PlayGamesStore::Submission s;
  s.kind = PlayGamesStore::Submission::Kind::Progress;
  s.id = achievementId;
  s.progress = progress;
  Submit(std::move(s), "ReportProgress", std::move(done));
}

void SimulatedPlayGames::Submit(PlayGamesStore::Submission submission, const char* call,
                                std::function<void(bool)> done) {
  const PlayGamesSection& s = context_.profile.Get<PlayGamesSection>();
  bool success = false;
  if (activated_ && authenticated_) {
    if (!online()) {
      // The service's client keeps it and sends it once it can; the game hears of a failure now,
      // and when the store refuses it too, that failure is all there is.
      std::string error;
      if (store_.AddPending(submission, &error))
        context_.trace.Record(kService, "kept", {Value(std::string(call)), Value(submission.id)});
      else
        Log::Error(fmt::format("playgames: the offline {} for \"{}\" could not be kept ({}); it is not sent later",
                               call, submission.id, error));
    } else if (PatternEntry(s.reports, reports_++) == "success") {
      success = true;
      Accept(submission);
    }
  }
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

void SimulatedPlayGames::SendKept() {
  if (!authenticated_ || !online()) return;
  std::string error;
  // Reports the service already has but the store would not let go of, by this run or another:
  // removed, never sent again.
  if (!store_.RemoveDelivered(&error)) {
    SendFailed("remove sent reports from the offline queue", error);
    SendNextFrame();
    return;
  }
  std::vector<PlayGamesStore::Submission> batch;
  if (!store_.Claim(run_, kSendPerFrame, &batch, &error)) {
    SendFailed("claim kept reports", error);
    SendNextFrame();
    return;
  }
  if (batch.empty()) {
    SendWorks();
    return;
  }
  // The service's answer: it has them (and they are marked so), or (its store refusing) it does
  // not and they stay claimed by this run, to be sent in a later frame.
  if (!store_.Deliver(run_, &batch, &error)) {
    SendFailed("send kept reports", error);
    SendNextFrame();
    return;
  }
  for (const PlayGamesStore::Submission& s : batch) {
    if (s.kind == PlayGamesStore::Submission::Kind::Score)
      context_.trace.Record(kService, "sent", {Value("ReportScore"), Value(s.score), Value(s.id)});
    else context_.trace.Record(kService, "sent", {Value("ReportProgress"), Value(s.id), Value(s.progress)});
  }
  if (store_.RemoveDelivered(&error)) SendWorks();
  else SendFailed("remove sent reports from the offline queue", error);
  SendNextFrame();
}

void SimulatedPlayGames::SendNextFrame() {
  if (sendPosted_) return;
  sendPosted_ = true;
  context_.loop.Post(0.0, [this, alive = alive_] {
    if (!*alive) return;
    sendPosted_ = false;
    SendKept();
  });
}

void SimulatedPlayGames::SendWorks() {
  if (sendFailing_) Log::Info("playgames: sending kept reports works again");
  sendFailing_ = false;
}

void SimulatedPlayGames::SendFailed(const std::string& what, const std::string& error) {
  if (!sendFailing_)
    Log::Error(
        fmt::format("playgames: could not {} ({}); trying again each frame (further failures are not logged "
                    "until it works again)",
                    what, error));
  sendFailing_ = true;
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
