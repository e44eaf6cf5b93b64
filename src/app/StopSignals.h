#pragma once
// The signals that end a run early: SIGINT (Ctrl-C), SIGTERM, SIGHUP (the terminal closed),
// SIGPIPE (the reader of the trace went away) and SIGUSR1. While a StopSignals scope lives, each
// of them only records itself; the run ends after the frame under way, so the trace gets its END
// line and the temporary store folder is removed, and the exit status is 128 plus the signal.
// Scopes nest: a campaign holds one across its levels, so that a signal stops the whole
// campaign and not only the level under way; the outermost scope installs and restores the
// handlers and clears the recorded signal.

namespace rl {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked to stop, 0 when none has.
  static int caught();
};

}  // namespace rl
