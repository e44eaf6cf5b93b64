#include "platform/services/ServiceLoop.h"

namespace rl {
namespace {
// Frame times are floats (0.02f is a little under 0.02 s), so the unscaled clock, their sum,
// reaches a due time a hair late: a 0.5 s latency at 0.02 s frames would come after 26 frames
// instead of 25. A wait allows for that rounding: one part in ten million of its length (a float
// frame time is good to six parts in a hundred million), far below a frame.
constexpr double kFrameTimeRounding = 1e-7;
}  // namespace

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
  const double wait = seconds > 0.0 ? seconds : 0.0;
  queue_.push({now() + wait * (1.0 - kFrameTimeRounding), nextSeq_++, std::move(fn)});
}

void ServiceLoop::Step(World& world, float) {
  const double now = world.time().unscaledTime;
  // What a delivered callback posts waits for the next frame, however soon it is due.
  const uint64_t postedBefore = nextSeq_;
  std::vector<Item> held;
  while (!queue_.empty() && queue_.top().due <= now) {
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
