/*
 * Checks VirtualTime: waits resume in due order at their own due times during advance, chained
 * waits inside one advance each see the right elapsed time, zero and negative waits run only at
 * runDue, the wall and monotonic clocks move with virtual time, and destroying or re-entering the
 * time during a resume is handled.
 */
#include "time/VirtualTime.h"

#include "TaskProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace corvanta {
namespace {

struct Trace {
    std::vector<std::string> events;
};

// Records "label@elapsed ms" when the wait ends, so traces show both the order and the time of
// each resume.
QCoro::Task<> waitThenLog(
    VirtualTime& time, std::chrono::milliseconds duration, std::string label, Trace& trace)
{
    co_await time.wait(duration);
    trace.events.push_back(label + "@" + std::to_string(time.elapsed().count()));
}

TEST(VirtualTimeTest, ResumesWaitsInDueOrderAtTheirDueTimes)
{
    VirtualTime time;
    Trace trace;
    // These calls run up to their waits and stay parked in time; the returned tasks are not kept.
    waitThenLog(time, 300ms, "c", trace);
    waitThenLog(time, 100ms, "a", trace);
    waitThenLog(time, 100ms, "b", trace);
    waitThenLog(time, 1000ms, "late", trace);

    // Nothing is due before 100 ms.
    time.advance(99ms);
    EXPECT_TRUE(trace.events.empty());
    // Elapsed becomes 400 ms: a and b both due at 100 resume in the order they were registered, c
    // at 300, and late (due at 1000) waits 600 ms more.
    time.advance(301ms);
    EXPECT_EQ(trace.events, (std::vector<std::string> {"a@100", "b@100", "c@300"}));
    EXPECT_EQ(time.elapsed(), 400ms);
    EXPECT_EQ(time.pendingWaits(), 1u);
    EXPECT_EQ(time.nextDueIn(), 600ms);
}

TEST(VirtualTimeTest, ChainedWaitsInsideOneAdvanceRunAtTheirOwnDueTimes)
{
    VirtualTime time;
    std::vector<std::int64_t> ticks;
    auto ticker = [&]() -> QCoro::Task<> {
        for (int i = 0; i < 5; ++i) {
            co_await time.wait(20ms);
            ticks.push_back(time.elapsed().count());
        }
    };
    ticker();
    // Each wait is registered when the previous one resumes, so within 70 ms ticks land at 20, 40
    // and 60, and the next is due at 80.
    time.advance(70ms);
    EXPECT_EQ(ticks, (std::vector<std::int64_t> {20, 40, 60}));
    time.advance(1s);
    EXPECT_EQ(ticks, (std::vector<std::int64_t> {20, 40, 60, 80, 100}));
    // The loop ends after five ticks, leaving nothing pending.
    EXPECT_EQ(time.pendingWaits(), 0u);
}

TEST(VirtualTimeTest, ZeroAndNegativeWaitsCompleteOnlyAtTheNextSchedulingPoint)
{
    VirtualTime time;
    Trace trace;
    waitThenLog(time, 0ms, "zero", trace);
    waitThenLog(time, -5ms, "negative", trace);
    // Neither wait resumes when it is registered.
    EXPECT_TRUE(trace.events.empty());
    // runDue resumes what is already due without moving time, so both log elapsed 0, in
    // registration order.
    time.runDue();
    EXPECT_EQ(trace.events, (std::vector<std::string> {"zero@0", "negative@0"}));
}

TEST(VirtualTimeTest, ClocksFollowVirtualTime)
{
    // The argument sets the starting wall clock in ms; the monotonic clock starts at 0.
    VirtualTime time(1'000'000);
    EXPECT_EQ(time.nowMs(), 1'000'000);
    EXPECT_DOUBLE_EQ(time.monotonicMs(), 0.0);
    std::int64_t wallAtResume = 0;
    auto reader = [&]() -> QCoro::Task<> {
        co_await time.wait(250ms);
        wallAtResume = time.nowMs();
    };
    reader();
    // Jumps straight to the single wait due at 250 ms; the next call returns false because nothing
    // is left.
    EXPECT_TRUE(time.advanceToNext());
    EXPECT_EQ(wallAtResume, 1'000'250);
    EXPECT_DOUBLE_EQ(time.monotonicMs(), 250.0);
    EXPECT_FALSE(time.advanceToNext());
}

TEST(VirtualTimeTest, AwaitingCallerSeesCompletionThroughTheTask)
{
    VirtualTime time;
    testing::TaskProbe<void> probe(time.wait(10ms));
    EXPECT_FALSE(probe.done());
    time.advance(10ms);
    EXPECT_TRUE(probe.succeeded());
}

TEST(VirtualTimeTest, DestroyingTheTimeWithPendingWaitsIsHarmless)
{
    Trace trace;
    {
        VirtualTime time;
        // The coroutine is never resumed once its time is destroyed.
        waitThenLog(time, 10ms, "never", trace);
    }
    EXPECT_TRUE(trace.events.empty());
}

TEST(VirtualTimeTest, CoroutineMayDestroyTheTimeWhileBeingResumed)
{
    auto time = std::make_unique<VirtualTime>();
    bool second = false;
    auto destroyer = [&]() -> QCoro::Task<> {
        co_await time->wait(10ms);
        time.reset();
    };
    auto other = [&]() -> QCoro::Task<> {
        co_await time->wait(20ms);
        second = true;
    };
    destroyer();
    other();
    // Kept raw because the owning pointer is reset during advance; other is due at 20 ms and must
    // not run after the time is gone.
    VirtualTime* raw = time.get();
    raw->advance(50ms);
    EXPECT_EQ(time, nullptr);
    EXPECT_FALSE(second);
}

TEST(VirtualTimeTest, AdvancingFromAResumedCoroutineIsRejected)
{
    VirtualTime time;
    bool rejected = false;
    auto nested = [&]() -> QCoro::Task<> {
        co_await time.wait(1ms);
        try {
            // A nested advance from inside a resumed coroutine throws std::logic_error.
            time.advance(1ms);
        } catch (const std::logic_error&) {
            rejected = true;
        }
    };
    nested();
    time.advance(5ms);
    EXPECT_TRUE(rejected);
    // The rejected nested advance added nothing: elapsed is just the outer 5 ms.
    EXPECT_EQ(time.elapsed(), 5ms);
}

} // namespace
} // namespace corvanta
