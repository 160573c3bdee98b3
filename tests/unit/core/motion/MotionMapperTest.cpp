/*
 * Tests MotionMapper, which turns IMU tilt angles into game input in [-1, 1] on two axes. angleY
 * drives x, and a falling angleX drives y. Until a calibration has completed, input stays neutral,
 * with the connected flag and timestamp passed through. Calibration starts at the first frame
 * after startCalibration. It completes on the first frame where the window (at least 300 ms) has
 * elapsed and at least five samples are in hand, and the zero pose becomes the mean of every
 * sample. Each axis is normalised by normalizeSigned using a dead zone and per-direction limits.
 */
#include "motion/MotionMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvanta {
namespace {

// Builds a frame with only the two angles and a timestamp set.
ImuFrame tilt(double angleX, double angleY, double timestamp)
{
    ImuFrame frame;
    frame.angleX = angleX;
    frame.angleY = angleY;
    frame.timestamp = timestamp;
    return frame;
}

/// Feeds frames every `spacing` ms from `start`; returns the timestamp of the frame that completed the
/// calibration, or NaN when `maxFrames` frames did not complete it.
double calibrateWith(MotionMapper& mapper, double start, double spacing, int maxFrames, double angleX = 0.0,
    double angleY = 0.0)
{
    for (int i = 0; i < maxFrames; ++i) {
        const double t = start + spacing * i;
        if (mapper.process(tilt(angleX, angleY, t), true).calibrated) {
            return t;
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// Before any calibration, even a large tilt gives zero deflection. The connected flag and the
// timestamp still pass through.
TEST(MotionMapper, UncalibratedInputIsNeutralWithPassThrough)
{
    MotionMapper mapper;
    for (const bool connected : {true, false}) {
        const GameInput input = mapper.process(tilt(-40.0, 60.0, 4321.5), connected);
        EXPECT_EQ(input, (GameInput {0.0, 0.0, connected, false, 4321.5}));
    }
}

struct WindowCase {
    const char* name;
    double requestedMs;
    double spacingMs;
    double completesAt; // offset from the first frame
};

class MotionMapperCalibrationWindow : public ::testing::TestWithParam<WindowCase> { };

// The window starts at the first processed frame, 1000 ms here. Completion needs both the elapsed
// window and five samples.
TEST_P(MotionMapperCalibrationWindow, CompletesOnFirstFrameAtDurationWithFiveSamples)
{
    const WindowCase& c = GetParam();
    MotionMapper mapper;
    mapper.startCalibration(c.requestedMs);
    EXPECT_EQ(calibrateWith(mapper, 1000.0, c.spacingMs, 1000), 1000.0 + c.completesAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, MotionMapperCalibrationWindow,
    ::testing::Values(WindowCase {"Default", MotionMapper::kDefaultCalibrationMs, 20.0, 1000.0},
        WindowCase {"ShortRequestRaisedToMinimum", 100.0, 20.0, 300.0},
        WindowCase {"LongRequestKept", 5000.0, 20.0, 5000.0},
        // At 400 ms spacing the frame at +1200 ms has only 4 samples: one more is needed.
        WindowCase {"WaitsForFifthSample", 1000.0, 400.0, 1600.0},
        // The minimum window with sparse frames: +300 reached on the 2nd frame, 5th at +600.
        WindowCase {"MinimumWindowSparseFrames", 0.0, 150.0, 600.0}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(MotionMapper, CalibrationAveragesEverySampleOfTheWindow)
{
    MotionMapper mapper;
    mapper.startCalibration();
    // 51 frames at 20 ms from 1000 to 2000: angleX alternates 10, 12; angleY -2, 2 (26 and 25 of each).
    GameInput input;
    for (int i = 0; i <= 50; ++i) {
        const bool even = i % 2 == 0;
        input = mapper.process(tilt(even ? 10.0 : 12.0, even ? -2.0 : 2.0, 1000.0 + 20.0 * i), true);
        EXPECT_EQ(input.calibrated, i == 50) << i;
    }
    const CalibrationSnapshot snapshot = mapper.getCalibrationSnapshot(2000.0);
    EXPECT_DOUBLE_EQ(snapshot.zeroAngleX, (26 * 10.0 + 25 * 12.0) / 51.0);
    EXPECT_DOUBLE_EQ(snapshot.zeroAngleY, (26 * -2.0 + 25 * 2.0) / 51.0);
    EXPECT_FALSE(snapshot.active);

    // With an even count of the pattern the mean is exactly 11 and 0.
    mapper.startCalibration(300.0);
    for (int i = 0; i < 6; ++i) {
        const bool even = i % 2 == 0;
        mapper.process(tilt(even ? 10.0 : 12.0, even ? -2.0 : 2.0, 3000.0 + 60.0 * i), true);
    }
    EXPECT_EQ(mapper.getCalibrationSnapshot(0.0).zeroAngleX, 11.0);
    EXPECT_EQ(mapper.getCalibrationSnapshot(0.0).zeroAngleY, 0.0);
}

// 10.25 degrees past the zero with a 0.5 dead zone and a 20 degree limit gives (10.25 - 0.5) / (20
// - 0.5) = 0.5. A calibrated mapper still reports the frame's disconnected flag.
TEST(MotionMapper, CalibratedInputIsRelativeToZeroPose)
{
    MotionMapper mapper;
    mapper.startCalibration();
    calibrateWith(mapper, 0.0, 20.0, 100, 5.0, -3.0);
    const GameInput atZero = mapper.process(tilt(5.0, -3.0, 5000.0), true);
    EXPECT_EQ(atZero, (GameInput {0.0, 0.0, true, true, 5000.0}));
    // 10.25 deg right of the zero pose and 10.25 deg forward (angleX decreasing).
    const GameInput moved = mapper.process(tilt(5.0 - 10.25, -3.0 + 10.25, 5020.0), false);
    EXPECT_DOUBLE_EQ(moved.x, 0.5);
    EXPECT_DOUBLE_EQ(moved.y, 0.5);
    EXPECT_FALSE(moved.connected);
}

TEST(MotionMapper, FirstFrameAtTimeZeroStartsTheWindow)
{
    // A clock that starts at 0 (virtual time) must not make the window start one frame late.
    MotionMapper mapper;
    mapper.startCalibration(300.0);
    EXPECT_EQ(calibrateWith(mapper, 0.0, 20.0, 100), 300.0);
    mapper.startCalibration(300.0);
    mapper.process(tilt(0, 0, 0.0), true);
    // A frame at time 0 starts the window, so at 150 ms half of the 300 ms has elapsed.
    EXPECT_DOUBLE_EQ(mapper.getCalibrationSnapshot(150.0).progress, 0.5);
}

struct MappingCase {
    double angleX;
    double angleY;
    double x;
    double y;
};

class MotionMapperDefaults : public ::testing::TestWithParam<MappingCase> { };

TEST_P(MotionMapperDefaults, MapsTiltWithZeroPoseAtOrigin)
{
    const MappingCase& c = GetParam();
    MotionMapper mapper;
    mapper.startCalibration();
    calibrateWith(mapper, 0.0, 20.0, 100);
    const GameInput input = mapper.process(tilt(c.angleX, c.angleY, 9000.0), true);
    EXPECT_DOUBLE_EQ(input.x, c.x) << c.angleX << ", " << c.angleY;
    EXPECT_DOUBLE_EQ(input.y, c.y) << c.angleX << ", " << c.angleY;
}

// Half a degree lies inside the dead zone and gives 0. Thirty or forty-five degrees exceed the 20
// degree limit and saturate to ±1. Positive angleX maps to negative y.
INSTANTIATE_TEST_SUITE_P(Cases, MotionMapperDefaults,
    ::testing::Values(MappingCase {0.0, 10.25, 0.5, 0.0}, MappingCase {0.0, -10.25, -0.5, 0.0},
        MappingCase {0.0, 0.5, 0.0, 0.0}, MappingCase {0.0, 30.0, 1.0, 0.0},
        MappingCase {0.0, -30.0, -1.0, 0.0}, MappingCase {-10.25, 0.0, 0.0, 0.5},
        MappingCase {10.25, 0.0, 0.0, -0.5}, MappingCase {-0.5, -0.5, 0.0, 0.0},
        MappingCase {45.0, 45.0, 1.0, -1.0}));

struct NormalizeCase {
    double value;
    double deadZone;
    double negativeLimit;
    double positiveLimit;
    double expected;
};

class NormalizeSigned : public ::testing::TestWithParam<NormalizeCase> { };

// Traced: -5.25 with dead zone 0.5 and left limit 10 gives -(4.75 / 9.5) = -0.5. 15.25 against the
// right limit 30 gives 14.75 / 29.5 = 0.5. -9.05 gives -(8.55 / 9.5) = -0.9.
TEST_P(NormalizeSigned, ScalesByTheLimitOfItsDirection)
{
    const NormalizeCase& c = GetParam();
    EXPECT_NEAR(normalizeSigned(c.value, c.deadZone, c.negativeLimit, c.positiveLimit), c.expected, 1e-9)
        << c.value << " dz " << c.deadZone << " [" << c.negativeLimit << ", " << c.positiveLimit << "]";
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizeSigned,
    ::testing::Values(
        // Asymmetric ranges: left 10, right 30.
        NormalizeCase {-5.25, 0.5, 10.0, 30.0, -0.5}, NormalizeCase {15.25, 0.5, 10.0, 30.0, 0.5},
        NormalizeCase {-10.0, 0.5, 10.0, 30.0, -1.0}, NormalizeCase {-10.0 + 0.95, 0.5, 10.0, 30.0, -0.9},
        // Dead-zone edge: no jump, exactly 0 at and inside it.
        NormalizeCase {0.5, 0.5, 20.0, 20.0, 0.0}, NormalizeCase {-0.5, 0.5, 20.0, 20.0, 0.0},
        NormalizeCase {0.0, 0.0, 20.0, 20.0, 0.0},
        // Range at or inside the dead zone: span floor of 0.001, saturates just outside.
        NormalizeCase {0.6, 0.5, 20.0, 0.5, 1.0}, NormalizeCase {0.5005, 0.5, 20.0, 0.5, 0.5},
        NormalizeCase {-0.6, 0.5, 0.2, 20.0, -1.0},
        NormalizeCase {std::numeric_limits<double>::quiet_NaN(), 0.5, 20.0, 20.0, 0.0}));

TEST(MotionMapper, CalibrationSnapshotProgress)
{
    MotionMapper mapper;
    // The snapshot fields are active, progress, calibrated, zeroAngleX and zeroAngleY. An idle
    // mapper reports all of them false or zero.
    EXPECT_EQ(mapper.getCalibrationSnapshot(123.0), (CalibrationSnapshot {false, 0.0, false, 0.0, 0.0}));

    mapper.startCalibration();
    EXPECT_EQ(mapper.getCalibrationSnapshot(5000.0).progress, 0.0) << "no frame yet";
    EXPECT_TRUE(mapper.getCalibrationSnapshot(5000.0).active);
    mapper.process(tilt(2.0, 4.0, 1000.0), true);
    // Progress is elapsed time since the first frame over the 1000 ms default, clamped to [0, 1].
    // So 1500 gives 0.5, and 900, before the start, gives 0. One frame is not enough samples, so
    // the window stays active even at 2600.
    EXPECT_EQ(mapper.getCalibrationSnapshot(1500.0).progress, 0.5);
    EXPECT_EQ(mapper.getCalibrationSnapshot(900.0).progress, 0.0);
    EXPECT_EQ(mapper.getCalibrationSnapshot(2600.0).progress, 1.0) << "long past, frames missing";
    EXPECT_TRUE(mapper.getCalibrationSnapshot(2600.0).active);

    calibrateWith(mapper, 1020.0, 20.0, 100, 2.0, 4.0);
    EXPECT_EQ(mapper.getCalibrationSnapshot(0.0), (CalibrationSnapshot {false, 1.0, true, 2.0, 4.0}));

    mapper.resetCalibration();
    EXPECT_EQ(mapper.getCalibrationSnapshot(3000.0), (CalibrationSnapshot {false, 0.0, false, 0.0, 0.0}));
}

// Restarting a calibration makes input neutral again. getRelativeMotion still measures from the
// previous zero: 6 - 5 = 1 and 9 - 7 = 2, with the last two fields the y difference and the
// negated x difference.
TEST(MotionMapper, RestartKeepsOldZeroForRelativeMotionUntilComplete)
{
    MotionMapper mapper;
    mapper.startCalibration();
    calibrateWith(mapper, 0.0, 20.0, 100, 5.0, 7.0);

    mapper.startCalibration();
    const GameInput during = mapper.process(tilt(30.0, 30.0, 10000.0), true);
    EXPECT_FALSE(during.calibrated);
    EXPECT_EQ(during.x, 0.0);
    const RelativeMotion relative = mapper.getRelativeMotion(tilt(6.0, 9.0, 10000.0));
    EXPECT_EQ(relative, (RelativeMotion {1.0, 2.0, 2.0, -1.0}));
    const CalibrationSnapshot snapshot = mapper.getCalibrationSnapshot(10000.0);
    EXPECT_EQ(snapshot.zeroAngleX, 5.0);
    EXPECT_FALSE(snapshot.calibrated);

    // Samples of the interrupted window do not leak into the next one.
    mapper.startCalibration();
    calibrateWith(mapper, 20000.0, 20.0, 100, -1.0, -2.0);
    EXPECT_EQ(mapper.getCalibrationSnapshot(0.0).zeroAngleX, -1.0);
    EXPECT_EQ(mapper.getCalibrationSnapshot(0.0).zeroAngleY, -2.0);

    // Reset mid-window: nothing completes afterwards without a new start.
    mapper.startCalibration();
    mapper.process(tilt(3.0, 3.0, 30000.0), true);
    mapper.resetCalibration();
    EXPECT_TRUE(std::isnan(calibrateWith(mapper, 30020.0, 20.0, 200)));
    // After a reset there is no zero, so the relative motion is the raw angles.
    EXPECT_EQ(mapper.getRelativeMotion(tilt(6.0, 9.0, 0.0)), (RelativeMotion {6.0, 9.0, 9.0, -6.0}));
}

// The mapper keeps its own copy of the configuration, and getConfig hands out a copy, so outside
// edits change nothing. updateConfig keeps the completed calibration.
TEST(MotionMapper, ConfigurationIsCopiedInAndOut)
{
    MotionConfig config;
    config.horizontalDeadZone = 1.0;
    config.range.rightMax = 11.0;
    MotionMapper mapper(config);
    config.range.rightMax = 99.0;
    EXPECT_EQ(mapper.getConfig().range.rightMax, 11.0);

    MotionConfig copy = mapper.getConfig();
    copy.range.rightMax = 50.0;
    copy.horizontalDeadZone = 9.0;
    EXPECT_NE(copy, mapper.getConfig());
    EXPECT_EQ(mapper.getConfig().range.rightMax, 11.0);
    EXPECT_EQ(mapper.getConfig().horizontalDeadZone, 1.0);

    mapper.startCalibration();
    calibrateWith(mapper, 0.0, 20.0, 100, 1.0, 1.0);
    MotionConfig wide = defaultMotionConfig;
    wide.range.rightMax = 40.5;
    mapper.updateConfig(wide);
    const CalibrationSnapshot snapshot = mapper.getCalibrationSnapshot(0.0);
    EXPECT_TRUE(snapshot.calibrated);
    EXPECT_EQ(snapshot.zeroAngleX, 1.0);
    EXPECT_EQ(mapper.getConfig(), wide);
    // The new range applies to the next frame: 20.5 deg right is now half deflection.
    EXPECT_DOUBLE_EQ(mapper.process(tilt(1.0, 21.5, 5000.0), true).x, 0.5);
}

TEST(MotionConfig, Defaults)
{
    // The defaults are a 0.5 degree dead zone on both axes and 20 degree limits in all four
    // directions, and a default-constructed mapper uses them.
    EXPECT_EQ(defaultMotionConfig.horizontalDeadZone, 0.5);
    EXPECT_EQ(defaultMotionConfig.verticalDeadZone, 0.5);
    EXPECT_EQ(defaultMotionConfig.range, (DirectionalRange {20.0, 20.0, 20.0, 20.0}));
    EXPECT_EQ(MotionMapper().getConfig(), defaultMotionConfig);
}

} // namespace
} // namespace corvanta
