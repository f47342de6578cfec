/*
 * Exercises the main run loop's timers, cross-thread calls and nested waits, then the operation
 * queue's ordering and cancelling. Timer tests open a TestClockScope first and move time by hand,
 * so a due callback runs inside advance or processPending and its effects can be checked right
 * after. Run loop tests with real delays or threads set up the application instead and pump the
 * loop with runUntil. Callbacks capture test locals by reference, so they must be finished,
 * cancelled or dropped before those locals go.
 */
#include "platform/run_loop.h"

#include "platform/operation_queue.h"
#include "application_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using platform::RunLoop;
using platform_test::TestClockScope;

TEST(RunLoop, TimersFireInTimeOrderOnTheTestClock)
{
    TestClockScope time;
    std::vector<std::string> fired;
    auto& loop = RunLoop::main();
    loop.after(0.3, [&] { fired.push_back("c"); });
    loop.after(0.1, [&] { fired.push_back("a"); });
    loop.after(0.2, [&] { fired.push_back("b"); });
    time.advance(0.15);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    // The clock now stands at 0.35, past both 0.2 and 0.3, so one advance fires two timers and
    // must do so by due time, not by order of registration.
    time.advance(0.2);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(RunLoop, ACancelledDelayedCallNeverRunsAndARepeatingTimerCanStopItself)
{
    TestClockScope time;
    auto& loop = RunLoop::main();
    bool ran = false;
    auto handle = loop.after(0.5, [&] { ran = true; });
    EXPECT_TRUE(handle.isActive());
    handle.cancel();
    handle.cancel();
    int ticks = 0;
    platform::TimerHandle repeating;
    // The callback cancels through the handle it captured by reference, which works because it
    // first runs inside advance, after the assignment. That advance spans ten intervals, so a
    // count of 3 shows that a cancel from inside stops the ticks still due.
    repeating = loop.every(0.1, [&] {
        if (++ticks == 3)
            repeating.cancel();
    });
    time.advance(1.0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(repeating.isActive());
}

TEST(RunLoop, ARepeatingTimerTicksOncePerIntervalOfTheClock)
{
    TestClockScope time;
    int ticks = 0;
    platform::Timer timer;
    timer.start(1.0 / 60.0, true, [&] { ++ticks; });
    // The extra nanosecond keeps rounding in sixty steps of 1/60 from pushing the last tick just
    // past the end.
    time.advance(1.0 + 1e-9);
    EXPECT_EQ(ticks, 60);
    timer.stop();
    time.advance(1.0);
    EXPECT_EQ(ticks, 60);
}

TEST(RunLoop, DelayedCallsGoWithTheirOwner)
{
    TestClockScope time;
    bool ran = false;
    {
        platform::DelayedCalls calls;
        calls.after(0.2, [&] { ran = true; });
        EXPECT_FALSE(calls.isEmpty());
    }
    time.advance(1);
    EXPECT_FALSE(ran);
}

TEST(RunLoop, ZeroDelayRunsOnTheNextPassNotInside)
{
    TestClockScope time;
    bool ran = false;
    RunLoop::main().after(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    RunLoop::main().processPending();
    EXPECT_TRUE(ran);
}

TEST(RunLoop, CallsFromOtherThreadsRunOnTheMainThreadInOrder)
{
    platform_test::application();
    auto& loop = RunLoop::main();
    std::vector<int> order;
    std::atomic<bool> allOnMain{true};
    std::thread worker([&] {
        // Each call copies i, as the worker's loop goes on changing it. The vector needs no lock
        // because it is touched on the main thread alone.
        for (int i = 0; i < 5; ++i)
            loop.post([&, i] {
                allOnMain = allOnMain && RunLoop::isMainThread();
                order.push_back(i);
            });
        int answer = 0;
        // Writing to the worker's local by reference is sound because postAndWait returns after
        // the call has run.
        loop.postAndWait([&] { answer = 42; });
        EXPECT_EQ(answer, 42);
        EXPECT_THROW(loop.postAndWait([] { throw std::runtime_error("refused"); }), std::runtime_error);
    });
    EXPECT_TRUE(loop.runUntil([&] { return order.size() == 5; }, 10));
    // postAndWait needs the loop to go on running until the worker is through.
    std::atomic<bool> joined{false};
    // Joining the worker on this thread would stop the loop that postAndWait is waiting for, a
    // deadlock, so a helper thread joins it.
    std::thread joiner([&] {
        worker.join();
        joined = true;
        loop.post([] {});
    });
    loop.runUntil([&] { return joined.load(); }, 10);
    joiner.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnMain);
    EXPECT_FALSE([] {
        bool onMain = true;
        std::thread([&] { onMain = RunLoop::isMainThread(); }).join();
        return onMain;
    }());
}

TEST(RunLoop, ANestedLoopEndsAtItsConditionOrItsTimeout)
{
    platform_test::application();
    auto& loop = RunLoop::main();
    bool done = false;
    loop.after(0.02, [&] { done = true; });
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 5));
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
}

TEST(OperationQueue, RunsInOrderOneAtATimeAndSurvivesAFailure)
{
    platform::OperationQueue queue("test");
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> overlap{0};
    for (int i = 0; i < 20; ++i) {
        queue.add([&, i] {
            if (++running > 1)
                ++overlap;
            // The count goes down before the throw, or the failed operation would make all later
            // ones look like overlaps.
            --running;
            if (i == 5)
                throw std::runtime_error("one operation fails");
            order.push_back(i);
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(overlap, 0);
    ASSERT_EQ(order.size(), 19u);
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.back(), 19);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, CancelAllDropsWhatHasNotStarted)
{
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    std::atomic<int> ran{0};
    {
        platform::OperationQueue queue;
        queue.add([&] {
            started = true;
            while (!release)
                std::this_thread::yield();
            ++ran;
        });
        for (int i = 0; i < 5; ++i)
            queue.add([&] { ++ran; });
        // Six is the running operation plus five waiting, and cancelAll must leave the one. The
        // release has to come before the block ends, as the destructor waits for that operation.
        while (!started || queue.operationCount() != 6)
            std::this_thread::yield();
        queue.cancelAll();
        EXPECT_EQ(queue.operationCount(), 1u);
        release = true;
    }  // the destructor waits for the running one
    EXPECT_EQ(ran, 1);
}

}  // namespace
