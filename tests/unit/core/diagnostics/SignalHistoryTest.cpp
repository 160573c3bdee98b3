/*
 * Tests the time window of sensor samples. Only samples within the window ending at the newest
 * timestamp are kept, samples with non-finite values are dropped, and a timestamp earlier than the
 * last one clears the history.
 */
#include "diagnostics/SignalHistory.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace corvanta {
namespace {

std::vector<double> timesOf(const SignalHistory& history)
{
    std::vector<double> times;
    for (const auto& sample : history.samples())
        times.push_back(sample.timestamp);
    return times;
}

TEST(SignalHistoryTest, KeepsTheLastWindowOfSamples)
{
    SignalHistory history(1000.0);
    // Samples every 250 ms from 0 to 2000 with a 1000 ms window keep 1000 through 2000. The sample
    // lying exactly on the window edge stays.
    for (double t = 0.0; t <= 2000.0; t += 250.0)
        history.add({t, t / 100.0, 0.0, 0.0, 0.0});
    EXPECT_EQ(timesOf(history), (std::vector<double> {1000.0, 1250.0, 1500.0, 1750.0, 2000.0}));
    EXPECT_DOUBLE_EQ(history.samples().back().angleX, 20.0);
}

TEST(SignalHistoryTest, ClockGoingBackStartsAfreshAndBrokenSamplesAreSkipped)
{
    SignalHistory history(10'000.0);
    history.add({5000.0, 1.0, 1.0, 0.1, 0.1});
    history.add({5020.0, 1.0, 1.0, 0.1, 0.1});
    // Neither a NaN angle nor an infinite timestamp is added, and the two stored samples are left
    // untouched.
    history.add({5040.0, std::numeric_limits<double>::quiet_NaN(), 1.0, 0.1, 0.1});
    history.add({std::numeric_limits<double>::infinity(), 1.0, 1.0, 0.1, 0.1});
    EXPECT_EQ(timesOf(history), (std::vector<double> {5000.0, 5020.0}));
    // A reconnected sensor's clock restarts: the old trace would otherwise hang on for minutes.
    history.add({20.0, 2.0, 2.0, 0.2, 0.2});
    EXPECT_EQ(timesOf(history), (std::vector<double> {20.0}));
}

} // namespace
} // namespace corvanta
