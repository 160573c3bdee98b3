/*
 * Checks how ReplayRecorder thins incoming input to one sample per interval, clamps and rounds
 * stored values, and packs samples and events into a ReplayRecord with finish. Content builds up
 * through recordInput and recordEvent until reset, and finish reads it without clearing it.
 */
#include "replay/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

GameInput at(double x, double y)
{
    return {x, y, true, true, 0.0};
}

TEST(ReplayRecorderTest, KeepsOneSamplePerIntervalOfUnroundedTime)
{
    ReplayRecorder recorder;
    // The default interval is 40 ms, measured between the raw input times of kept samples. Stored
    // times are rounded to whole ms, so the first sample stores 0 and the one kept at 40.4 stores
    // 40.
    recorder.recordInput(at(0.1, 0.1), 0.4);
    recorder.recordInput(at(0.2, 0.2), 39.4); // 39 ms later: skipped
    recorder.recordInput(at(0.3, 0.3), 40.3); // 39.9 ms after 0.4: skipped although it rounds to 40
    recorder.recordInput(at(0.4, 0.4), 40.4); // exactly 40 ms: kept
    recorder.recordInput(at(0.5, 0.5), 80.0); // 39.6 ms after 40.4: skipped
    ASSERT_EQ(recorder.samples().size(), 2u);
    EXPECT_EQ(recorder.samples()[0], (ReplaySample {0.0, 0.1, 0.1}));
    EXPECT_EQ(recorder.samples()[1], (ReplaySample {40.0, 0.4, 0.4}));
}

TEST(ReplayRecorderTest, ClampsAndRoundsStoredValues)
{
    ReplayRecorder recorder;
    // Negative times store as 0, and x and y are clamped to −1..1 and rounded to four decimals. A
    // sample with a NaN coordinate is not stored at all. 140.6 rounds to 141 and 0.00004 to 0.
    recorder.recordInput(at(1.7, -0.123456), -3.0);
    recorder.recordInput(at(std::numeric_limits<double>::quiet_NaN(), 0.0), 100.0);
    recorder.recordInput(at(0.00004, -2.0), 140.6);
    ASSERT_EQ(recorder.samples().size(), 2u);
    EXPECT_EQ(recorder.samples()[0], (ReplaySample {0.0, 1.0, -0.1235}));
    EXPECT_EQ(recorder.samples()[1], (ReplaySample {141.0, 0.0, -1.0}));
}

TEST(ReplayRecorderTest, FinishCopiesContentAndReportsRate)
{
    ReplayRecorder recorder;
    recorder.recordInput(at(0.5, 0.0), 0.0);
    recorder.recordEvent({12.6, "target-start", nlohmann::ordered_json {{"index", 1}}});
    recorder.recordEvent({-4.0, "pause", std::nullopt});

    // The duration is rounded half up to whole ms (1234.5 gives 1235), and a negative duration
    // gives 0. The rate is 1000 divided by the interval: 25 for 40 ms and 10 for 100 ms. Event
    // times are rounded, and negative ones are clamped to 0.
    const ReplayRecord record = recorder.finish(1234.5);
    EXPECT_EQ(record.durationMs, 1235);
    EXPECT_EQ(record.sampleRateHz, 25);
    ASSERT_EQ(record.events.size(), 2u);
    EXPECT_DOUBLE_EQ(record.events[0].elapsedMs, 13.0);
    EXPECT_DOUBLE_EQ(record.events[1].elapsedMs, 0.0);
    EXPECT_EQ(recorder.finish(-5.0).durationMs, 0);
    EXPECT_EQ(recorder.events().size(), 2u) << "finish keeps the content";
    EXPECT_EQ(ReplayRecorder(100.0).finish(0.0).sampleRateHz, 10);

    // An event without a payload has no payload key in the JSON.
    EXPECT_EQ(record.toJson().dump(),
        R"({"schemaVersion":1,"durationMs":1235,"sampleRateHz":25,"samples":[{"elapsedMs":0,"x":0.5,"y":0}],)"
        R"("events":[{"elapsedMs":13,"type":"target-start","payload":{"index":1}},{"elapsedMs":0,"type":"pause"}]})");

    // Reset also forgets the last kept time, so the next input is kept whatever its time.
    recorder.reset();
    EXPECT_TRUE(recorder.samples().empty());
    EXPECT_TRUE(recorder.events().empty());
    recorder.recordInput(at(0.1, 0.1), 5.0); // earlier than the forgotten last sample: still kept
    EXPECT_EQ(recorder.samples().size(), 1u);
}

} // namespace
} // namespace corvanta
