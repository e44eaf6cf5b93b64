#pragma once
// A few worker threads, started once and kept, that share the independent jobs of one batch with
// the thread that hands the batch over:
//
//   JobPool pool(4);                         // the calling thread and three workers
//   pool.Run(sweeps.size(), 32, [&](size_t i, int lane) { Sweep(sweeps[i], scratch[lane]); });
//
// Run returns when every job has run once. Jobs run in no fixed order and on any thread, so each
// writes only what its own index owns (what they make is then used in index order by the caller,
// which keeps results the same at any thread count). `lane` is 0 on the calling thread and 1 to
// threads() - 1 on the workers: at most one job runs in a lane at a time, so scratch kept per lane
// needs no lock. Jobs must not throw, and must not call Run on the same pool. A batch allocates
// nothing. Between batches a worker spins a little before it sleeps, so that the batches of one
// frame find it awake.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace rl {

class JobPool {
 public:
  static constexpr int kMaxThreads = 64;

  // `threads` counts the calling thread; 1 (or less) starts no worker, and every batch runs where
  // Run is called. At most kMaxThreads. The browser build has no threads (nor std::jthread in its
  // library): there a pool is always the calling thread alone.
  explicit JobPool(int threads);
  ~JobPool();  // stops and joins the workers
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Runs job(i, lane) for every i in [0, count). Jobs are handed out `grain` at a time (at least
  // one); a batch of no more than `grain` jobs runs on the calling thread alone.
  template <class Job>
  void Run(size_t count, size_t grain, Job&& job) {
    using Fn = std::remove_reference_t<Job>;
    Dispatch(
        count, grain, [](void* fn, size_t i, int lane) { (*static_cast<Fn*>(fn))(i, lane); },
        const_cast<void*>(static_cast<const void*>(&job)));
  }

 private:
  using Call = void (*)(void*, size_t, int);
  struct Batch {
    uint32_t number = 0;
    Call call = nullptr;
    void* job = nullptr;
    size_t count = 0, grain = 1;
  };
  void Dispatch(size_t count, size_t grain, Call call, void* job);
  // Takes and runs the batch's jobs while `next_` still carries its number and jobs are left.
  void Drain(const Batch& batch, int lane);
  void Work(int lane);

  // A batch is handed over under the mutex (its fields, then its number); a worker takes a copy
  // under the mutex, and takes jobs only while `next_` still carries that number: one that comes
  // late finds its batch over and takes nothing of a later one.
  std::mutex mutex_;
  Batch current_;
  std::atomic<uint32_t> number_{0};  // current_.number, watched by the waiting workers
  std::atomic<uint64_t> next_{0};    // the batch's number (high half) and its first job not yet taken
  std::atomic<size_t> left_{0};      // jobs of the batch not yet run
  std::atomic<bool> stopping_{false};
#ifdef __EMSCRIPTEN__
  std::vector<int> workers_;  // none
#else
  std::vector<std::jthread> workers_;  // last: joined before the rest goes
#endif
};

}  // namespace rl
