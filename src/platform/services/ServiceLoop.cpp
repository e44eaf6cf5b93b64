/*
 * Holds timed callbacks in a queue ordered by due time and then by posting order, and runs the due
 * ones each time the attached world steps it. Before Attach the clock reads 0, so earlier posts
 * count from 0.
 */
#include "platform/services/ServiceLoop.h"

#include "platform/engine/Time.h"

namespace rl {

ServiceLoop::~ServiceLoop() { Detach(); }

void ServiceLoop::Attach(World& world) {
  Detach();
  world_ = &world;
  world.AddSystem(SystemPhase::Services, this);
}

void ServiceLoop::Detach() {
  if (world_) world_->RemoveSystem(this);
  world_ = nullptr;
}

double ServiceLoop::now() const { return world_ ? world_->time().unscaledTime : 0.0; }

void ServiceLoop::Post(double seconds, std::function<void()> fn) {
  queue_.push({WaitEnd(now(), seconds), nextSeq_++, std::move(fn)});
}

void ServiceLoop::Step(World& world, float) {
  const double now = world.time().unscaledTime;
  // What a delivered callback posts waits for the next frame, however soon it is due.
  const uint64_t postedBefore = nextSeq_;
  std::vector<Item> held;
  while (!queue_.empty() && queue_.top().due <= now) {
    // Taken off the queue before it runs, because fn may Post and reorder the queue. If nextSeq_
    // was 5 when the step began, a call posted by fn gets seq 5 or more and is held back.
    Item item = queue_.top();
    queue_.pop();
    if (item.seq >= postedBefore) {
      held.push_back(std::move(item));
      continue;
    }
    item.fn();
  }
  for (Item& item : held) queue_.push(std::move(item));
}

}  // namespace rl
