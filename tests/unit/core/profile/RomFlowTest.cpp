#include "profile/RomFlow.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

/// Runs one direction from the guide to its review at `degrees` towards the direction, 50 frames a
/// second; returns the time at the end.
double measureDirection(RomFlow& flow, double t, double degrees)
{
    flow.beginCountdown();
    EXPECT_EQ(flow.phase(), RomPhase::Countdown);
    EXPECT_FALSE(flow.advanceCountdown(t += 1000));
    EXPECT_EQ(flow.countdown(), 2);
    EXPECT_FALSE(flow.advanceCountdown(t += 1000));
    EXPECT_EQ(flow.countdown(), 1);
    EXPECT_TRUE(flow.advanceCountdown(t += 1000));
    EXPECT_EQ(flow.countdown(), 0);
    EXPECT_EQ(flow.phase(), RomPhase::Measuring);
    const auto axis = axisOf(flow.currentDirection());
    const double end = t + 3000;
    for (; t < end; t += 20) {
        flow.addSample({0, 0, axis.x * degrees, axis.y * degrees}, t);
        flow.complete(t);
    }
    EXPECT_TRUE(flow.complete(end).has_value());
    EXPECT_EQ(flow.phase(), RomPhase::Review);
    return end;
}

TEST(RomFlow, GoesThroughTheFourDirectionsInOrderToTheSummary)
{
    RomFlow flow;
    double t = 0;
    EXPECT_EQ(flow.finish(), std::nullopt);
    const double degrees[] = {28, 22, 17, 34};
    for (std::size_t i = 0; i < kRomDirectionOrder.size(); ++i) {
        const auto snapshot = flow.snapshot(t);
        EXPECT_EQ(snapshot.phase, RomPhase::Guide);
        EXPECT_EQ(snapshot.direction, kRomDirectionOrder[i]);
        EXPECT_EQ(snapshot.directionIndex, static_cast<int>(i));
        EXPECT_EQ(snapshot.totalDirections, 4);
        EXPECT_EQ(snapshot.countdown, 3);
        EXPECT_DOUBLE_EQ(snapshot.measurementDurationMs, 3000.0);
        t = measureDirection(flow, t, degrees[i]);
        EXPECT_DOUBLE_EQ(flow.snapshot(t).measurement.result->measuredRom, degrees[i]);
        EXPECT_TRUE(flow.accept());
    }
    EXPECT_EQ(flow.phase(), RomPhase::Summary);
    EXPECT_EQ(flow.finish(), (DirectionalRange {17, 34, 28, 22}));
    // Past the end the last direction stays current.
    EXPECT_EQ(flow.currentDirection(), RomDirection::Right);
}

TEST(RomFlow, AbortedAttemptReturnsToTheSameDirectionAndKeepsAcceptedOnes)
{
    RomFlow flow;
    double t = measureDirection(flow, 0, 25);
    ASSERT_TRUE(flow.accept());

    // Aborting while counting down.
    flow.beginCountdown();
    flow.advanceCountdown(t += 1000);
    flow.abortCurrentAttempt();
    EXPECT_EQ(flow.phase(), RomPhase::Guide);
    EXPECT_EQ(flow.countdown(), 3);
    EXPECT_EQ(flow.currentDirection(), RomDirection::Backward);

    // Aborting while measuring discards the attempt's samples.
    flow.beginCountdown();
    for (int i = 0; i < 3; ++i)
        flow.advanceCountdown(t += 1000);
    flow.addSample({0, 0, 0, -20}, t + 600);
    flow.abortCurrentAttempt();
    EXPECT_EQ(flow.phase(), RomPhase::Guide);
    EXPECT_EQ(flow.snapshot(t).measurement.state, RomMeasurementState::Ready);
    EXPECT_FALSE(flow.complete(t + 5000).has_value());
    EXPECT_EQ(flow.snapshot(t).measurement.measuredRange.get(RomDirection::Forward), 25.0);

    // An invalid result can only be retried: accept is refused and the phase stays.
    t = measureDirection(flow, t, 1.0);
    EXPECT_FALSE(flow.accept());
    EXPECT_EQ(flow.phase(), RomPhase::Review);
    flow.retry();
    EXPECT_EQ(flow.phase(), RomPhase::Guide);
    EXPECT_EQ(flow.currentDirection(), RomDirection::Backward);
    // Steps that do not belong to the phase change nothing.
    EXPECT_FALSE(flow.advanceCountdown(t));
    flow.retry();
    EXPECT_EQ(flow.phase(), RomPhase::Guide);
}

} // namespace
} // namespace corvanta
