#include "LogLimiter.h"

#include "time/VirtualTime.h"

#include <gtest/gtest.h>

namespace corvanta::account {
namespace {

using namespace std::chrono_literals;

TEST(LogLimiter, LimitsEachKindPerWindowAndTellsWhatWasLeftOut)
{
    VirtualTime time;
    LogLimiter limiter(&time, 3, 10s);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.admit(400).write) << i;
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(limiter.admit(400).write);
    // Another kind has a budget of its own.
    EXPECT_TRUE(limiter.admit(404).write);

    time.advance(9999ms);
    EXPECT_FALSE(limiter.admit(400).write);
    time.advance(1ms);
    const LogLimiter::Verdict next = limiter.admit(400);
    EXPECT_TRUE(next.write);
    EXPECT_EQ(next.suppressed, 1001);
    EXPECT_EQ(limiter.admit(400).suppressed, 0);
}

} // namespace
} // namespace corvanta::account
