// The job pool: every job of a batch runs once, in its own lane, and the caller sees all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/JobPool.h"

namespace rl {
namespace {

struct BatchCase {
  int threads;
  size_t count, grain;
};

// Runs `rounds` batches and checks each: every index once, lanes in range, never two jobs in one
// lane at once, and each job's result in its own slot, read in index order after Run.
void CheckBatches(JobPool& pool, const BatchCase& c, int rounds) {
  std::vector<std::atomic<int>> runs(c.count);
  std::vector<std::atomic<int>> busy(static_cast<size_t>(pool.threads()));
  std::vector<uint64_t> results(c.count);
  std::atomic<int> badLane{0}, overlaps{0};
  for (int round = 0; round < rounds; ++round) {
    for (auto& r : runs) r.store(0);
    std::fill(results.begin(), results.end(), 0);
    pool.Run(c.count, c.grain, [&](size_t i, int lane) {
      if (lane < 0 || lane >= pool.threads()) {
        ++badLane;
        return;
      }
      if (busy[static_cast<size_t>(lane)].fetch_add(1) != 0) ++overlaps;
      ++runs[i];
      results[i] = i * i + static_cast<uint64_t>(round);
      busy[static_cast<size_t>(lane)].fetch_sub(1);
    });
    for (size_t i = 0; i < c.count; ++i) {
      ASSERT_EQ(runs[i].load(), 1) << "job " << i << " of round " << round;
      ASSERT_EQ(results[i], i * i + static_cast<uint64_t>(round)) << "job " << i << " of round " << round;
    }
  }
  EXPECT_EQ(badLane.load(), 0);
  EXPECT_EQ(overlaps.load(), 0) << "two jobs ran in one lane at once";
}

TEST(JobPool, EveryJobRunsOnceAndItsResultIsSeenAfterRun) {
  const BatchCase cases[] = {
      {1, 0, 1}, {1, 100, 8}, {2, 1, 1},    {2, 1000, 1},  {4, 0, 4},   {4, 3, 1},
      {4, 4, 4}, {4, 5, 4},   {4, 1000, 7}, {4, 4096, 32}, {8, 257, 1}, {3, 10000, 64},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.threads << " threads, " << c.count << " jobs, grain " << c.grain);
    JobPool pool(c.threads);
    EXPECT_EQ(pool.threads(), c.threads);
    CheckBatches(pool, c, 50);
  }
}

TEST(JobPool, ThreadCountsOutOfRangeAreHeldToOneAndTheMost) {
  for (auto [asked, kept] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {JobPool::kMaxThreads + 10, JobPool::kMaxThreads}}) {
    JobPool pool(asked);
    EXPECT_EQ(pool.threads(), kept) << asked;
    CheckBatches(pool, {kept, 500, 3}, 3);
  }
}

TEST(JobPool, SmallBatchesAndSingleThreadRunOnTheCallingThread) {
  const std::thread::id caller = std::this_thread::get_id();
  for (auto [threads, count, grain] : {BatchCase{1, 200, 1}, {4, 16, 16}, {4, 1, 8}}) {
    JobPool pool(threads);
    std::atomic<int> elsewhere{0}, lanes{0};
    pool.Run(count, grain, [&](size_t, int lane) {
      if (std::this_thread::get_id() != caller) ++elsewhere;
      lanes += lane;
    });
    EXPECT_EQ(elsewhere.load(), 0) << threads << " threads, " << count << " jobs, grain " << grain;
    EXPECT_EQ(lanes.load(), 0);
  }
}

TEST(JobPool, LargeBatchesAreSharedWithTheWorkers) {
  JobPool pool(4);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  // Jobs long enough that the caller cannot take them all before a worker wakes.
  for (int round = 0; round < 20 && elsewhere.load() == 0; ++round)
    pool.Run(64, 1, [&](size_t, int) {
      if (std::this_thread::get_id() != caller) ++elsewhere;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
  EXPECT_GT(elsewhere.load(), 0) << "no worker ever took a job";
}

TEST(JobPool, PoolsComeAndGoWithoutABatchAndBetweenBatches) {
  for (int i = 0; i < 20; ++i) {
    auto pool = std::make_unique<JobPool>(1 + i % 5);
    if (i % 2) CheckBatches(*pool, {pool->threads(), 100, 2}, 2);
    pool.reset();  // joins workers asleep or just back from a batch
  }
}

}  // namespace
}  // namespace rl
