/*
 * Tests the kart physics functions. They cover dead-zone rescaling, target speeds from throttle
 * and boost, the first-order speed response, steering with damping and lateral limits, the outward
 * push in curves, rejection of unusable steps and inputs, and segment lookup on the built track.
 * The fixture steps stepKart in fixed 1/60 s steps, using the default config and a track of length
 * 1000.
 */
#include "games/kart_racing/KartPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvanta {
namespace {

constexpr double kStep = 1.0 / 60.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

GameInput tilt(double x, double y)
{
    return {x, y, true, true, 0.0};
}

class KartPhysicsTest : public ::testing::Test {
protected:
    /// Runs `seconds` of fixed steps on the start straight.
    KartState drive(KartState kart, GameInput input, double seconds, KartEffects effects = {}) const
    {
        // Seconds round to a whole number of steps, so 0.7 s is 42 steps.
        const int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            kart = stepKart(kart, input, m_track, m_config, kStep, effects);
        }
        return kart;
    }

    KartConfig m_config;
    KartTrack m_track = buildKartTrack(1000.0);
    KartState m_start = initialKartState(m_config);
};

TEST(KartDeadZoneTest, RescalesBeyondTheThreshold)
{
    struct Case {
        double value;
        double threshold;
        double expected;
    };
    // Values inside the threshold give 0, and the rest is rescaled linearly: (0.53 - 0.06) / (1 -
    // 0.06) = 0.5. Out-of-range input clamps to ±1, NaN input gives 0, and a NaN threshold acts as
    // 0. With the 0.95 cap, (0.975 - 0.95) / 0.05 = 0.5.
    const Case cases[] = {
        {0.06, 0.06, 0.0},
        {-0.06, 0.06, 0.0},
        {0.53, 0.06, 0.5},
        {-1.0, 0.06, -1.0},
        {3.0, 0.06, 1.0},
        {kNaN, 0.06, 0.0},
        {0.5, kNaN, 0.5},
        // The threshold is held at 0.95 so the output still spans −1..1.
        {0.975, 2.0, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(applyDeadZone(c.value, c.threshold), c.expected, 1e-12)
            << c.value << " / " << c.threshold;
    }
}

TEST(KartTargetSpeedTest, ThrottleAndBoostTable)
{
    const KartConfig config;
    struct Case {
        double y;
        double boost;
        double expected;
    };
    // Cruise is 14.4, full forward 20 and full back 10, with y first passed through the dead zone.
    // The boost multiplies the result, so 14.4 × 1.12 = 16.128.
    const Case cases[] = {
        {0.0, 1.0, 14.4},
        {0.06, 1.0, 14.4},
        {1.0, 1.0, 20.0},
        {-1.0, 1.0, 10.0},
        {0.0, 1.12, 16.128},
        {1.0, 1.12, 22.4},
        {-1.0, 1.12, 11.2},
        // A boost below 1 never slows the kart.
        {1.0, 0.5, 20.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(targetSpeed(config, c.y, c.boost), c.expected, 1e-9) << c.y << " × " << c.boost;
    }
}

TEST_F(KartPhysicsTest, SpeedFollowsThrottleWithItsTimeConstants)
{
    // After one time constant a first-order response has covered 1 − 1/e of the way.
    const double covered = 1.0 - std::exp(-1.0);
    // Forward uses a 0.7 s time constant and backward 0.45 s. From 14.4, one constant covers 1 −
    // 1/e of the 5.6 gap up to 20 or the 4.4 gap down to 10.
    EXPECT_NEAR(drive(m_start, tilt(0, 1), 0.7).speed, 14.4 + 5.6 * covered, 0.01);
    EXPECT_NEAR(drive(m_start, tilt(0, -1), 0.45).speed, 14.4 - 4.4 * covered, 0.01);
    EXPECT_NEAR(drive(m_start, tilt(0, 1), 8.0).speed, 20.0, 1e-3);
    // In the effects, the first value scales speed down as a slowdown and the second is the boost
    // factor.
    EXPECT_NEAR(drive(m_start, tilt(0, 1), 8.0, {1.0, 1.12}).speed, 22.4, 1e-3) << "boost ceiling";
    const KartState slowed = drive(m_start, tilt(0, -1), 8.0, {0.65, 1.0});
    EXPECT_NEAR(slowed.speed, 6.5, 1e-3) << "slowdown floor: 10 × 0.65";
    EXPECT_NEAR(drive(m_start, tilt(0, 0.06), 3.0).speed, 14.4, 1e-9) << "y at the dead zone is cruise";
}

TEST_F(KartPhysicsTest, SteeringDampingAndLimits)
{
    const KartState still = drive(m_start, tilt(0.06, 0), 1.0);
    EXPECT_DOUBLE_EQ(still.lateral, 0.0) << "x at the dead zone does not steer";

    KartState moving = m_start;
    moving.lateralVelocity = 0.5;
    const KartState damped = stepKart(moving, tilt(0, 0), m_track, m_config, kStep);
    // With no input, one step decays lateral velocity by the response factor for a 280 ms
    // constant, then multiplies it by 0.88.
    EXPECT_NEAR(damped.lateralVelocity, 0.5 * (1.0 - responseFactor(kStep, 280.0)) * 0.88, 1e-12);

    const KartState right = drive(m_start, tilt(1, 0), 3.0);
    // Full steering for 3 s pins the kart at the ±0.82 lateral limit.
    EXPECT_DOUBLE_EQ(right.lateral, 0.82);
    EXPECT_DOUBLE_EQ(right.lateralVelocity, 0.0) << "outward velocity is zeroed at the limit";
    const KartState left = drive(m_start, tilt(-1, 0), 3.0);
    EXPECT_DOUBLE_EQ(left.lateral, -0.82);

    // Full steering at top speed is weaker than at the lowest speed.
    KartState fast = m_start;
    fast.speed = 20.0;
    KartState slow = m_start;
    slow.speed = 10.0;
    const KartConfig& c = m_config;
    // The throttle matches each kart's current speed, so speed stays put during the step. Lateral
    // velocity after one step at speed 20 is 0.88 times that at speed 10.
    EXPECT_NEAR(stepKart(fast, tilt(1, 1), m_track, c, kStep).lateralVelocity
            / stepKart(slow, tilt(1, -1), m_track, c, kStep).lateralVelocity,
        0.88, 1e-9);
}

TEST_F(KartPhysicsTest, CurvesPushTheKartOutwards)
{
    KartState inCurve = m_start;
    inCurve.distance = 200.0; // "gentle-left"
    const KartState after = drive(inCurve, tilt(0, 0), 1.0);
    // The drift is 0.16 × 14.4 × 0.03 ≈ 0.069 per second at cruise. The gentle-right case gives
    // the same size with the opposite sign.
    EXPECT_NEAR(after.lateral, 0.16 * 14.4 * 0.03, 1e-3)
        << "a left bend pushes right by about 0.069 per second";

    inCurve.distance = 500.0; // "gentle-right"
    EXPECT_NEAR(drive(inCurve, tilt(0, 0), 1.0).lateral, -0.0691, 1e-3);
}

TEST_F(KartPhysicsTest, UnusableStepsLeaveTheKartUnchanged)
{
    for (const double dt : {0.0, -1.0, kNaN}) {
        // A dt that is zero, negative or NaN returns the state exactly as it was.
        EXPECT_EQ(stepKart(m_start, tilt(1, 1), m_track, m_config, dt), m_start) << dt;
    }
    const KartState capped = stepKart(m_start, tilt(0, 0), m_track, m_config, 5.0);
    // A 5 s step is cut to 0.1 s, so cruise speed 14.4 covers 1.44.
    EXPECT_NEAR(capped.distance, 1.44, 1e-9) << "one step covers at most 100 ms";
    // NaN axes act as neutral input, giving no steering and cruise speed.
    const KartState noisy = stepKart(m_start, tilt(kNaN, kNaN), m_track, m_config, kStep);
    EXPECT_DOUBLE_EQ(noisy.lateral, 0.0);
    EXPECT_DOUBLE_EQ(noisy.speed, 14.4);
}

TEST(KartTrackTest, SegmentLookup)
{
    const KartTrack track = buildKartTrack(1000.0);
    ASSERT_EQ(track.size(), 8U);
    // Distances before the start and NaN fall back to the first segment, and distances past the
    // end go to the last. A boundary belongs to the following segment, as 815.0 shows.
    EXPECT_EQ(segmentAt(track, -5.0).id, "start-straight");
    EXPECT_EQ(segmentAt(track, 150.0).id, "gentle-left");
    EXPECT_EQ(segmentAt(track, 814.9).id, "s-left");
    EXPECT_EQ(segmentAt(track, 815.0).id, "s-right");
    EXPECT_EQ(segmentAt(track, 5000.0).id, "finish-straight");
    EXPECT_EQ(segmentAt(track, kNaN).id, "start-straight");
    // The try block checks the exact message of the thrown exception, which EXPECT_THROW cannot
    // do.
    try {
        (void)segmentAt(KartTrack {}, 0.0);
        FAIL() << "an empty track has no segment";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "卡丁车赛道至少需要一个赛段。");
    }
}

} // namespace
} // namespace corvanta
