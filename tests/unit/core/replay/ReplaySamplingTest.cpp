/*
 * Checks sampleAt, which interpolates a replay position at a given time, and downsample, which
 * thins a sample list to a maximum count while keeping both ends.
 */
#include "replay/ReplaySampling.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

// Samples 40 ms apart whose x values all differ, so each kept sample can be told apart.
std::vector<ReplaySample> ramp(std::size_t count)
{
    std::vector<ReplaySample> samples;
    for (std::size_t i = 0; i < count; ++i) {
        samples.push_back({static_cast<double>(i) * 40.0, static_cast<double>(i) / 10000.0, 0.0});
    }
    return samples;
}

TEST(ReplaySamplingTest, SampleAtInterpolatesAndHoldsTheEnds)
{
    const std::vector<ReplaySample> samples {{0.0, 0.0, 0.0}, {40.0, 1.0, -1.0}, {80.0, 0.0, 0.0}};
    // Between neighbours the position is linear in time: at 10 ms it is a quarter of the way to
    // the 40 ms sample. At 60.4 the position uses the unrounded time, 1 − 20.4/40 = 0.49, while
    // the reported time is rounded to 60. Times before the first sample, or NaN, give the first
    // sample, and times after the last give the last. A single sample answers every time.
    EXPECT_EQ(sampleAt(samples, 10.0), (ReplaySample {10.0, 0.25, -0.25}));
    EXPECT_EQ(sampleAt(samples, 60.4), (ReplaySample {60.0, 0.49, -0.49}));
    EXPECT_EQ(sampleAt(samples, -5.0), samples.front());
    EXPECT_EQ(sampleAt(samples, 100.0), samples.back());
    EXPECT_EQ(sampleAt(samples, 40.0), samples[1]);
    EXPECT_EQ(sampleAt(samples, std::numeric_limits<double>::quiet_NaN()), samples.front());
    EXPECT_FALSE(sampleAt({}, 10.0).has_value());
    EXPECT_EQ(sampleAt(std::vector<ReplaySample> {{50.0, 0.3, 0.3}}, 10.0), (ReplaySample {50.0, 0.3, 0.3}));
}

TEST(ReplaySamplingTest, SampleAtInterpolatesFromTheLaterOfDuplicateTimes)
{
    // With two samples at 40 ms, the later one is used both at 40 and as the start of the next
    // segment, so at 60 ms x = 0.8 + 0.5 × 0.2 = 0.9.
    const std::vector<ReplaySample> samples {
        {0.0, 0.0, 0.0}, {40.0, 0.2, 0.0}, {40.0, 0.8, 0.0}, {80.0, 1.0, 0.0}};
    EXPECT_DOUBLE_EQ(sampleAt(samples, 60.0)->x, 0.9);
    EXPECT_DOUBLE_EQ(sampleAt(samples, 40.0)->x, 0.8);
}

TEST(ReplaySamplingTest, DownsampleKeepsFirstAndLast)
{
    const std::vector<ReplaySample> exact = ramp(1800);
    // 1800 is the default limit, so a list that is already that short comes back unchanged.
    EXPECT_EQ(downsample(exact), exact);

    const std::vector<ReplaySample> over = ramp(1801);
    const std::vector<ReplaySample> thinned = downsample(over);
    ASSERT_EQ(thinned.size(), 1800u);
    EXPECT_EQ(thinned.front(), over.front());
    EXPECT_EQ(thinned.back(), over.back());

    const std::vector<ReplaySample> large = ramp(3000);
    const std::vector<ReplaySample> few = downsample(large, 4);
    ASSERT_EQ(few.size(), 4u);
    EXPECT_DOUBLE_EQ(few[1].elapsedMs, 1000.0 * 40.0); // round(1 × 2999 / 3) = 1000
    EXPECT_DOUBLE_EQ(few[3].elapsedMs, 2999.0 * 40.0);
    // A limit of 1 keeps only the first sample, and 0 keeps nothing.
    EXPECT_EQ(downsample(large, 1), std::vector<ReplaySample> {large.front()});
    EXPECT_TRUE(downsample(large, 0).empty());
}

} // namespace
} // namespace corvanta
