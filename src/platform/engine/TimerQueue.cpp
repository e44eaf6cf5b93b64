#include "platform/engine/TimerQueue.h"

namespace rl {
TimerId TimerQueue::Start(double due, std::shared_ptr<LifeToken> owner, std::function<void()> fn) {
  TimerId id = nextSeq_++;
  pending_.insert(id);
  queue_.push(Timer{due, id, id, std::move(owner), std::move(fn)});
  return id;
}

void TimerQueue::Cancel(TimerId id) { pending_.erase(id); }

void TimerQueue::CancelOwnedBy(const std::shared_ptr<LifeToken>& owner) {
  // Rebuild the queue without the owner's timers; rare, so a linear pass is fine.
  std::vector<Timer> keep;
  while (!queue_.empty()) {
    Timer t = queue_.top();
    queue_.pop();
    if (t.owner != owner) keep.push_back(std::move(t));
    else pending_.erase(t.id);
  }
  for (Timer& t : keep) queue_.push(std::move(t));
  // The owner's timers of the batch now running are out of the queue already.
  if (running_)
    for (const Timer& t : *running_)
      if (t.owner == owner) pending_.erase(t.id);
}

void TimerQueue::RunDue(double now) {
  std::vector<Timer> due;
  while (!queue_.empty() && queue_.top().due <= now) {
    due.push_back(queue_.top());
    queue_.pop();
  }
  running_ = &due;
  for (Timer& t : due) {
    // Erased here, so an earlier callback of this batch can still cancel a later one.
    if (pending_.erase(t.id) == 0) continue;
    if (t.owner && !t.owner->alive) continue;
    t.fn();
  }
  running_ = nullptr;
}

}  // namespace rl
