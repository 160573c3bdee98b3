/*
 * Tests the percentile helper and RomMeasurement, which runs prepare, start for one direction,
 * addSample with timestamps, complete at the end of the window, then accept or retry. Only samples
 * from 500 ms to 3000 ms after start are kept, and complete gives no result before 3000 ms. A
 * result fails first on sample count (29 fails, 30 passes) and only then on angle (2.9 fails, 3
 * passes), measured along the direction's own axis. Accepting every direction in
 * kRomDirectionOrder fills a DirectionalRange, which measuredRange returns only once all four are
 * in.
 */
#include "profile/RomMeasurement.h"

#include "profile/Percentile.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvanta {
namespace {

constexpr double kStart = 10'000.0;

// Only the last two fields are set: positive right and forward tilt in degrees, negative values
// meaning left and backward.
RelativeMotion tilt(double rightDeg, double forwardDeg)
{
    return {0.0, 0.0, rightDeg, forwardDeg};
}

/// Feeds `count` samples, evenly spread over the kept window, of the given motion.
void feed(RomMeasurement& measurement, int count, const RelativeMotion& motion)
{
    // Times run from start+500 to start+3000, both ends included; max(1, count-1) avoids a
    // division by zero and puts a single sample at start+500.
    for (int i = 0; i < count; ++i)
        measurement.addSample(motion, kStart + 500.0 + 2500.0 * i / std::max(1, count - 1));
}

TEST(Percentile, InterpolatesBetweenSortedNeighbours)
{
    std::vector<double> zeroToTwenty;
    // Filled in descending order, so percentile must sort before interpolating.
    for (int i = 20; i >= 0; --i)
        zeroToTwenty.push_back(i);
    const struct {
        std::vector<double> values;
        double p;
        double expected;
    } cases[] = {
        {{}, 0.95, 0.0},
        {{7.0}, 0.95, 7.0},
        {zeroToTwenty, 0.95, 19.0},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 0.95, 9.5},
        {{1, 2, 3, 4}, 0.5, 2.5},
        {{1, 2, 3, 4}, -1.0, 1.0},
        {{1, 2, 3, 4}, 2.0, 4.0},
    };
    // The expected values follow linear interpolation at index p*(n-1): 21 values at 0.95 give
    // index 19, 11 values give 9.5 between 9 and 10; p outside 0..1 takes the end values, and an
    // empty list gives 0.
    for (const auto& [values, p, expected] : cases)
        EXPECT_DOUBLE_EQ(percentile(values, p), expected) << values.size() << " values at " << p;
}

TEST(RomMeasurement, KeepsSamplesFromTheEndOfTheWarmUpToTheEndOfTheWindow)
{
    RomMeasurement measurement;
    // The sample added before start is dropped, as sampleCount below shows.
    measurement.prepare();
    // Before start nothing counts.
    measurement.addSample(tilt(0, 10), kStart + 600);
    measurement.start(RomDirection::Forward, kStart);
    // Only 500, 1700 and 3000 lie in the kept window; 0 and 499.9 fall in the warm-up, 3000.1 and
    // 4000 after it.
    for (const double elapsed : {0.0, 499.9, 500.0, 1700.0, 3000.0, 3000.1, 4000.0})
        measurement.addSample(tilt(0, 10), kStart + elapsed);
    // All three kept samples count even though two lie after the snapshot time, so counting
    // happens when a sample is added.
    EXPECT_EQ(measurement.snapshot(kStart + 1000).sampleCount, 3u);
    EXPECT_DOUBLE_EQ(measurement.snapshot(kStart + 1000).elapsedMs, 1000.0);
    // Completing early is refused and leaves the state Measuring.
    EXPECT_FALSE(measurement.complete(kStart + 2999.9).has_value());
    EXPECT_EQ(measurement.state(), RomMeasurementState::Measuring);
    const auto result = measurement.complete(kStart + 3000);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->validSamples, 3u);
    EXPECT_EQ(measurement.state(), RomMeasurementState::Review);
    // Once in Review, the snapshot reports no elapsed time.
    EXPECT_DOUBLE_EQ(measurement.snapshot(kStart + 4000).elapsedMs, 0.0);
}

TEST(RomMeasurement, JudgesSampleCountBeforeSizeOfTheRange)
{
    const struct {
        const char* name;
        RomDirection direction;
        int samples;
        RelativeMotion motion;
        bool valid;
        const char* message;
        double rom;
    } cases[] = {
        {"29 large samples", RomDirection::Right, 29, tilt(25, 0), false,
            RomMeasurement::kTooFewSamplesMessage, 25},
        {"30 samples at 2.9", RomDirection::Right, 30, tilt(2.9, 0), false, RomMeasurement::kTooSmallMessage,
            2.9},
        {"30 samples at 3", RomDirection::Right, 30, tilt(3.0, 0), true, nullptr, 3.0},
        {"left while measuring right", RomDirection::Right, 60, tilt(-25, 0), false,
            RomMeasurement::kTooSmallMessage, 0},
        {"backward while measuring forward", RomDirection::Forward, 60, tilt(0, -20), false,
            RomMeasurement::kTooSmallMessage, 0},
        {"backward", RomDirection::Backward, 60, tilt(4, -18), true, nullptr, 18},
        {"left", RomDirection::Left, 60, tilt(-22, 3), true, nullptr, 22},
    };
    // Movement opposite to the measured direction gives 0, and only the direction's own axis
    // counts, so tilt(4, -18) measured backward gives 18.
    for (const auto& c : cases) {
        RomMeasurement measurement;
        measurement.prepare();
        measurement.start(c.direction, kStart);
        feed(measurement, c.samples, c.motion);
        const auto result = measurement.complete(kStart + 3000);
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(result->valid, c.valid) << c.name;
        EXPECT_EQ(result->message, c.message ? std::optional<std::string>(c.message) : std::nullopt)
            << c.name;
        EXPECT_DOUBLE_EQ(result->measuredRom, c.rom) << c.name;
        EXPECT_EQ(result->direction, c.direction) << c.name;
        // An invalid result can only be retried.
        EXPECT_EQ(measurement.accept(), c.valid) << c.name;
    }
}

TEST(RomMeasurement, AcceptsEachDirectionOnceAndCompletesWithAllFour)
{
    RomMeasurement measurement;
    measurement.prepare();
    // Nothing to accept before a result exists.
    EXPECT_FALSE(measurement.accept());
    const double degrees[] = {28, 22, 17, 34};
    for (std::size_t i = 0; i < kRomDirectionOrder.size(); ++i) {
        const auto direction = kRomDirectionOrder[i];
        // axisOf gives the signs that point along the direction, so scaling by the degrees tilts
        // straight towards it.
        const auto axis = axisOf(direction);
        measurement.start(direction, kStart);
        feed(measurement, 40, tilt(axis.x * degrees[i], axis.y * degrees[i]));
        ASSERT_TRUE(measurement.complete(kStart + 3000).has_value());
        // The second direction is retried once to show that a retry leaves nothing to accept.
        if (i == 1) {
            // A retry drops the result, and the next start clears the old samples.
            measurement.retry();
            EXPECT_EQ(measurement.state(), RomMeasurementState::Ready);
            EXPECT_FALSE(measurement.accept());
            measurement.start(direction, kStart);
            feed(measurement, 40, tilt(axis.x * degrees[i], axis.y * degrees[i]));
            ASSERT_TRUE(measurement.complete(kStart + 3000).has_value());
        }
        // No range is reported until every direction has been accepted.
        EXPECT_EQ(measurement.measuredRange(), std::nullopt);
        ASSERT_TRUE(measurement.accept());
        // A result can be accepted only once.
        EXPECT_FALSE(measurement.accept());
        EXPECT_EQ(measurement.snapshot(kStart).measuredRange.get(direction), degrees[i]);
    }
    EXPECT_EQ(measurement.state(), RomMeasurementState::Completed);
    // DirectionalRange is ordered left, right, forward, backward, so 17 and 34 came from the third
    // and fourth directions, 28 and 22 from the first and second.
    EXPECT_EQ(measurement.measuredRange(), (DirectionalRange {17, 34, 28, 22}));
}

} // namespace
} // namespace corvanta
