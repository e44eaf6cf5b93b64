#include "platform/engine/JobPool.h"

#include <algorithm>

namespace rl {

#ifdef __EMSCRIPTEN__
JobPool::JobPool(int) {}

JobPool::~JobPool() = default;
#else
JobPool::JobPool(int threads) {
  const int workers = std::clamp(threads, 1, kMaxThreads) - 1;
  workers_.reserve(static_cast<size_t>(workers));
  for (int lane = 1; lane <= workers; ++lane)
    workers_.emplace_back([this, lane](std::stop_token stop) { Work(std::move(stop), lane); });
}

JobPool::~JobPool() {
  // A worker waits on the pool's condition with its stop token: asking them all to stop first
  // wakes each, then each is joined.
  for (std::jthread& w : workers_) w.request_stop();
  workers_.clear();
}
#endif

void JobPool::Drain(int lane) {
  for (;;) {
    const size_t first = next_.fetch_add(grain_, std::memory_order_relaxed);
    if (first >= count_) return;
    const size_t last = std::min(count_, first + grain_);
    for (size_t i = first; i < last; ++i) call_(job_, i, lane);
  }
}

void JobPool::Dispatch(size_t count, size_t grain, Call call, void* job) {
  grain = std::max<size_t>(grain, 1);
  if (count <= grain || workers_.empty()) {
    for (size_t i = 0; i < count; ++i) call(job, i, 0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    call_ = call;
    job_ = job;
    count_ = count;
    grain_ = grain;
    next_.store(0, std::memory_order_relaxed);
    inBatch_ = static_cast<int>(workers_.size());
    ++batch_;
  }
  wake_.notify_all();
  Drain(0);
  // Every worker leaves each batch before the next is handed over, so none can miss one; what
  // they wrote is seen here through the mutex.
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return inBatch_ == 0; });
}

#ifndef __EMSCRIPTEN__
void JobPool::Work(std::stop_token stop, int lane) {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!wake_.wait(lock, stop, [&] { return batch_ != seen; })) return;
    seen = batch_;
    lock.unlock();
    Drain(lane);
    lock.lock();
    if (--inBatch_ == 0) done_.notify_one();
  }
}
#endif

}  // namespace rl
