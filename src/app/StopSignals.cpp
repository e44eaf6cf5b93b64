/*
 * Points five signals at one handler while at least one scope is alive; the handler only stores
 * the signal number, which caught() reads back.
 */
#include "app/StopSignals.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace rl {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1};

volatile std::sig_atomic_t stopSignal = 0;
std::atomic<int> depth{0};  // scopes alive (levels may run on several threads at once)
struct sigaction previous[std::size(kSignals)];

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

}  // namespace

StopSignals::StopSignals() {
  // fetch_add gives the count before this scope, so a nested scope returns here and keeps both the
  // saved handlers and a signal already recorded.
  if (depth.fetch_add(1) > 0) return;
  stopSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

StopSignals::~StopSignals() {
  if (depth.fetch_sub(1) > 1) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

int StopSignals::caught() { return stopSignal; }

}  // namespace rl
