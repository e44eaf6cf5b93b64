/*
 * Shares a batch of indexed jobs between the calling thread and kept workers. Dispatch publishes
 * the batch under the mutex, wakes the workers and drains jobs beside them; each thread claims
 * ranges by compare-and-swap on next_ and subtracts what it ran from left_. A shared batch returns
 * only once left_ is zero, so the caller's job object outlives its last use.
 */
#include "platform/engine/JobPool.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace rl {
namespace {

// Waits until `done()` by spinning for up to some tens of microseconds, the gap between two
// batches of one frame; false when that was not enough (the caller then sleeps).
template <class Done>
bool SpinFor(Done&& done) {
  constexpr auto kSpin = std::chrono::microseconds(50);
  const auto until = std::chrono::steady_clock::now() + kSpin;
  while (!done()) {
    for (int i = 0; i < 16; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() > until) return done();
  }
  return true;
}

// Batch 3 at job 64 packs to 0x300000040, so one compare-and-swap checks the batch and moves its
// position together.
constexpr uint64_t Claim(uint32_t batch, uint64_t first) { return uint64_t{batch} << 32 | first; }

}  // namespace

#ifdef __EMSCRIPTEN__
JobPool::JobPool(int) {}

JobPool::~JobPool() = default;
#else
JobPool::JobPool(int threads) {
  const int workers = std::clamp(threads, 1, kMaxThreads) - 1;
  workers_.reserve(static_cast<size_t>(workers));
  for (int lane = 1; lane <= workers; ++lane) workers_.emplace_back([this, lane] { Work(lane); });
}

JobPool::~JobPool() {
  // A new number wakes every worker: each sees the pool stopping and ends.
  {
    std::lock_guard lock(mutex_);
    stopping_.store(true, std::memory_order_relaxed);
    number_.store(++current_.number, std::memory_order_release);
  }
  number_.notify_all();
  workers_.clear();
}
#endif

void JobPool::Drain(const Batch& batch, int lane) {
  uint64_t seen = next_.load(std::memory_order_relaxed);
  for (;;) {
    if (seen >> 32 != batch.number) return;
    const uint64_t first = seen & 0xffffffffu;
    if (first >= batch.count) return;
    // 100 jobs with grain 32 go out as 0-31, 32-63, 64-95 and 96-99.
    const uint64_t last = std::min<uint64_t>(batch.count, first + batch.grain);
    // A failed exchange reloads `seen`, so the batch and range are checked afresh.
    if (!next_.compare_exchange_weak(seen, Claim(batch.number, last), std::memory_order_relaxed)) continue;
    for (uint64_t i = first; i < last; ++i) batch.call(batch.job, static_cast<size_t>(i), lane);
    const size_t done = static_cast<size_t>(last - first);
    // fetch_sub returns the old value: equality means this range was the last to finish.
    if (left_.fetch_sub(done, std::memory_order_acq_rel) == done) left_.notify_all();
    seen = next_.load(std::memory_order_relaxed);
  }
}

void JobPool::Dispatch(size_t count, size_t grain, Call call, void* job) {
  grain = std::max<size_t>(grain, 1);
  // A count past 32 bits would spill into the batch number in `next_`, so it runs here.
  if (count <= grain || workers_.empty() || count > std::numeric_limits<uint32_t>::max()) {
    for (size_t i = 0; i < count; ++i) call(job, i, 0);
    return;
  }
#ifndef __EMSCRIPTEN__
  Batch batch;
  {
    std::lock_guard lock(mutex_);
    batch = {current_.number + 1, call, job, count, grain};
    current_ = batch;
    left_.store(count, std::memory_order_relaxed);
    next_.store(Claim(batch.number, 0), std::memory_order_relaxed);
    number_.store(batch.number, std::memory_order_release);
  }
  number_.notify_all();
  Drain(batch, 0);
  // The jobs the workers took: what they wrote is seen here through `left_`.
  if (SpinFor([this] { return left_.load(std::memory_order_acquire) == 0; })) return;
  // Smaller drops in `left_` notify nobody; the range that brings it to zero wakes this thread.
  for (size_t left; (left = left_.load(std::memory_order_acquire)) != 0;) left_.wait(left, std::memory_order_acquire);
#endif
}

#ifndef __EMSCRIPTEN__
void JobPool::Work(int lane) {
  uint32_t seen = 0;
  for (;;) {
    if (!SpinFor([&] { return number_.load(std::memory_order_acquire) != seen; }))
      while (number_.load(std::memory_order_acquire) == seen) number_.wait(seen, std::memory_order_acquire);
    Batch batch;
    {
      std::lock_guard lock(mutex_);
      if (stopping_.load(std::memory_order_relaxed)) return;
      batch = current_;
    }
    // Read from the copy: a worker that slept through batches 2 and 3 joins batch 4 directly.
    seen = batch.number;
    Drain(batch, lane);
  }
}
#endif

}  // namespace rl
