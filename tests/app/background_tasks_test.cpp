// The shell's worker threads: a task counts as busy until its done action
// has run on the main thread, however that action ends, so that closing the
// window, which waits for the tasks, never waits for one that is over.

#include "app/background_tasks.h"
#include "platform/harness.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace {

TEST(BackgroundTasks, ADoneActionThatThrowsStillEndsItsTask)
{
    platform::Harness harness;
    app::BackgroundTasks tasks({[] { return nullptr; }, [] {}, [] {}, [] {}, [] {}});
    int ended = 0;
    const auto throwing = [&](bool) {
        ++ended;
        throw std::runtime_error("the done action failed");
    };
    tasks.runTask([] {}, throwing);
    tasks.runTask([] { throw std::runtime_error("the work failed"); }, throwing);
    ASSERT_TRUE(support::runUntil(harness, [&] { return tasks.busyCount() == 0; }, std::chrono::seconds(10)))
        << tasks.busyCount() << " still busy";
    EXPECT_EQ(ended, 2) << "both done actions ran";
    // What closing the window does: it comes back at once.
    tasks.waitUntilIdle();
}

}  // namespace
