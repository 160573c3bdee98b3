#include "diagnostics/LatencySampler.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(LatencySamplerTest, MatchesArrivalsWithTheFrameThatShowsThem)
{
    LatencySampler sampler(3);
    sampler.start();
    // Frame 1 shows two notifications; frame 2 begins before frame 1 is presented (threaded renderer).
    sampler.noteArrival(100.0);
    sampler.noteArrival(104.0);
    sampler.noteFrameStart();
    sampler.noteArrival(110.0);
    sampler.noteFrameStart();
    EXPECT_FALSE(sampler.noteFramePresented(112.0));
    EXPECT_FALSE(sampler.noteFramePresented(118.0));
    // A frame without notifications does not count.
    sampler.noteFrameStart();
    EXPECT_FALSE(sampler.noteFramePresented(130.0));
    EXPECT_EQ(sampler.framesMeasured(), 2U);
    sampler.noteArrival(140.0);
    sampler.noteFrameStart();
    EXPECT_TRUE(sampler.noteFramePresented(141.0));

    ASSERT_TRUE(sampler.summary().has_value());
    const auto& summary = *sampler.summary();
    // Latencies 12, 8, 8, 1.
    EXPECT_EQ(summary.frames, 3U);
    EXPECT_EQ(summary.notifications, 4U);
    EXPECT_DOUBLE_EQ(summary.medianMs, 8.0);
    EXPECT_NEAR(summary.p99Ms, 11.88, 1e-9);
    EXPECT_DOUBLE_EQ(summary.maxMs, 12.0);
    EXPECT_FALSE(sampler.running());
    EXPECT_EQ(formatLatencySummary(summary), "中位数 8.0 ms · p99 11.9 ms（3 帧）");
}

TEST(LatencySamplerTest, IgnoresEverythingWhileStoppedAndForgetsDroppedFrames)
{
    LatencySampler sampler(1);
    sampler.noteArrival(1.0);
    sampler.noteFrameStart();
    EXPECT_FALSE(sampler.noteFramePresented(2.0));
    EXPECT_FALSE(sampler.summary().has_value());

    sampler.start();
    // Presented without a begun frame: a frame from before the start.
    EXPECT_FALSE(sampler.noteFramePresented(5.0));
    sampler.noteArrival(10.0);
    sampler.noteFrameStart();
    // Frames the renderer never presented: only the newest few wait for their presentation.
    for (int i = 0; i < 10; ++i)
        sampler.noteFrameStart();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(sampler.noteFramePresented(20.0));
    EXPECT_FALSE(sampler.summary().has_value());
    EXPECT_TRUE(sampler.running());

    sampler.cancel();
    sampler.noteArrival(30.0);
    sampler.noteFrameStart();
    EXPECT_FALSE(sampler.noteFramePresented(31.0));
    EXPECT_FALSE(sampler.running());
}

} // namespace
} // namespace corvanta
