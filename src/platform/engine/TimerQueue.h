#pragma once
// Timed work of a world: each timer runs its function once at its due time (scaled seconds of
// the world's clock), unless it was cancelled or its owner is gone first. The world runs the due
// ones in frame phase 6; delayed removals are timers of the world's own.

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_set>
#include <vector>

#include "platform/engine/Ref.h"

namespace rl {

using TimerId = uint64_t;

class TimerQueue {
 public:
  // `owner` null: owned by the world, it runs unless cancelled.
  TimerId Start(double due, std::shared_ptr<LifeToken> owner, std::function<void()> fn);
  void Cancel(TimerId id);
  // Cancels every timer of `owner`, those of the batch now running included.
  void CancelOwnedBy(const std::shared_ptr<LifeToken>& owner);
  // Runs the timers due by `now` (due times from WaitEnd allow for the rounding of summed frame
  // times) in due-time order, those started at the same time in the order they were started.
  // Timers that these calls start wait for a later run, even when already due.
  void RunDue(double now);

 private:
  struct Timer {
    double due;
    uint64_t seq;
    TimerId id;
    std::shared_ptr<LifeToken> owner;
    std::function<void()> fn;
  };
  struct Later {
    bool operator()(const Timer& a, const Timer& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  };
  std::priority_queue<Timer, std::vector<Timer>, Later> queue_;
  std::unordered_set<TimerId> pending_;          // started and neither run nor cancelled
  const std::vector<Timer>* running_ = nullptr;  // the batch RunDue is going through
  uint64_t nextSeq_ = 1;
};

}  // namespace rl
