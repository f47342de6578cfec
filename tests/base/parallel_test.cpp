/*
 * Runs parallelFor over index ranges and checks its results through atomic counters, since the
 * ranges may run on several threads at once. The tests cover complete and single coverage, loops
 * inside loops, exceptions, and a loop started while the workers are held by another one.
 */
#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelFor, CoversEveryIndexExactlyOnce)
{
    // Includes an empty range, counts below the grain of 16, and 100003, which leaves 3 over after
    // 6250 full grains.
    for (const std::size_t count : {0u, 1u, 7u, 1000u, 100003u}) {
        std::vector<std::atomic<int>> hits(count);
        base::parallelFor(0, count, 16, [&](std::size_t b, std::size_t e) {
            for (std::size_t i = b; i < e; ++i)
                hits[i]++;
        });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(hits[i].load(), 1) << "index " << i << " of " << count;
    }
}

TEST(ParallelFor, NestedLoopsFinishAndExceptionsReachTheCaller)
{
    std::atomic<long> sum{0};
    base::parallelFor(0, 64, 1, [&](std::size_t b, std::size_t e) {
        // The inner loops start from within ranges of the outer one; 64 times 100 makes 6400.
        for (std::size_t i = b; i < e; ++i)
            base::parallelFor(0, 100, 1, [&](std::size_t ib, std::size_t ie) { sum += long(ie - ib); });
    });
    EXPECT_EQ(sum.load(), 6400);
    EXPECT_THROW(base::parallelFor(0, 1000, 1,
                                   [](std::size_t b, std::size_t) {
                                       if (b > 500)
                                           throw std::runtime_error("bad");
                                   }),
                 std::runtime_error);
}

// On a busy machine the workers may all be taken by other loops: a loop
// whose caller has done every range itself returns at once, without waiting
// for its helpers to get a worker.
TEST(ParallelFor, ALoopReturnsWhenItsRangesAreDoneWhileEveryWorkerIsBusy)
{
    const std::size_t threads = base::parallelism();
    if (threads < 2)
        GTEST_SKIP() << "one thread: no workers to keep busy";
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t holding = 0;
    bool released = false, gaveUp = false;
    std::thread busy([&] {
        // One range per thread, each held until released, so the count reaches the number of
        // threads only when all are occupied.
        base::parallelFor(0, threads, 1, [&](std::size_t, std::size_t) {
            std::unique_lock lock(mutex);
            ++holding;
            changed.notify_all();
            // Not a timing: only what keeps a broken pool from hanging the run.
            if (!changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; }))
                gaveUp = true;
        });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return holding == threads; });
    }
    std::atomic<long> sum{0};
    // With no worker free, the calling thread has to get through the 1000 indices itself.
    base::parallelFor(0, 1000, 1, [&](std::size_t b, std::size_t e) { sum += long(e - b); });
    {
        // Set under the mutex, so a waiting range cannot miss the change between its check and its
        // sleep.
        const std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    busy.join();
    EXPECT_EQ(sum.load(), 1000);
    // Read after the join, when no other thread writes it any more.
    EXPECT_FALSE(gaveUp) << "the loop waited for a worker to come free";
}

}  // namespace
