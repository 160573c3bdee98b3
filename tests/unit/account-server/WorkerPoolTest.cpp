/*
 * Checks that a pool with one worker and room for two waiting jobs refuses a third job. It also
 * checks that close runs the waiting jobs before it returns and refuses any job submitted
 * afterwards.
 */
#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace corvanta::account {
namespace {

TEST(WorkerPool, RefusesJobsBeyondItsQueueAndRunsTheQueuedOnesOnClose)
{
    WorkerPool pool(1, 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    std::atomic<int> finished {0};
    ASSERT_TRUE(pool.trySubmit([&] {
        started.set_value();
        released.wait();
        ++finished;
    }));
    // Waiting here ensures the worker has already taken the first job off the queue. The next two
    // submits can then fill both queue slots while that job blocks on the released future.
    started.get_future().wait();
    // The one worker is busy: two jobs wait, the third does not fit.
    EXPECT_TRUE(pool.trySubmit([&] { ++finished; }));
    EXPECT_TRUE(pool.trySubmit([&] { ++finished; }));
    EXPECT_FALSE(pool.trySubmit([&] { ++finished; }));

    release.set_value();
    pool.close();
    EXPECT_EQ(finished, 3);
    EXPECT_FALSE(pool.trySubmit([&] { ++finished; }));
}

} // namespace
} // namespace corvanta::account
