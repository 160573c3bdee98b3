/*
 * Checks the boat's per-step physics against the default RiverConfig. Velocity closes 10 % of its
 * gap to a tilt target every 1/60 s, decays by 0.9 per step inside the dead zone, and tops out at
 * 0.42 across and 0.22 along the river. The tests also cover how outward velocity is damped near
 * the edges, how the boat stops at its bounds, how zero, negative, NaN and oversized steps and NaN
 * tilts are handled, and the inclusive circle-overlap test.
 */
#include "games/river_drift/RiverPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvanta {
namespace {

// One 60 Hz frame, in seconds, as stepBoat expects its step.
constexpr double kStep = 1.0 / 60.0;
// Wide bounds so the edges do not soften anything.
constexpr BoatBounds kOpen {-10.0, 10.0, -10.0, 10.0};

// Both flags are set to true, so the tilt is taken as usable input.
GameInput tilt(double x, double y)
{
    return {x, y, true, true, 0.0};
}

TEST(RiverPhysicsTest, NeutralAxesDecayAndTiltedAxesCloseTenPercentOfTheGap)
{
    const RiverConfig config;
    BoatState boat;
    boat.velocityX = 0.2;
    boat.velocityY = -0.1;
    // A tilt of 0.05 is still inside the dead zone: the velocity approaches 0 by 10 % and then decays by
    // 0.9 per 1/60 s.
    BoatState next = stepBoat(boat, tilt(0.05, -0.05), kOpen, config, kStep);
    // 0.2 × 0.81 = 0.162: closing 10 % of the gap toward 0 and then decaying by 0.9 gives two
    // factors of 0.9.
    EXPECT_NEAR(next.velocityX, 0.2 * 0.9 * 0.9, 1e-12);
    EXPECT_NEAR(next.velocityY, -0.1 * 0.9 * 0.9, 1e-12);

    next = stepBoat(BoatState {}, tilt(1.0, 0.0), kOpen, config, kStep);
    // With full right tilt the velocity closes 10 % of the gap to 0.42, giving 0.042. Position
    // then advances from the default x of 0.5 using that new velocity.
    EXPECT_NEAR(next.velocityX, 0.042, 1e-12);
    EXPECT_NEAR(next.x, 0.5 + 0.042 * kStep, 1e-12);
    // Two 1/60 s steps in one close the gap like two separate steps.
    next = stepBoat(BoatState {}, tilt(1.0, 0.0), kOpen, config, 2.0 * kStep);
    // A 2/60 s step applies 1 − 0.9², so 0.42 × 0.19 = 0.0798. The approach scales with the number
    // of steps, not linearly with time.
    EXPECT_NEAR(next.velocityX, 0.42 * (1.0 - 0.81), 1e-12);

    BoatState steady;
    // 300 steps make 5 s. The remaining gap of 0.9³⁰⁰ of the start is negligible, so the boat sits
    // at top speed.
    for (int i = 0; i < 300; ++i) {
        steady = stepBoat(steady, tilt(1.0, 1.0), kOpen, config, kStep);
    }
    EXPECT_NEAR(steady.velocityX, 0.42, 1e-6);
    EXPECT_NEAR(steady.velocityY, -0.22, 1e-6) << "forward tilt moves upstream";
}

TEST(RiverPhysicsTest, EdgeSofteningShrinksOnlyOutwardVelocityInTheOuterFifth)
{
    struct Case {
        double position;
        double velocity;
        double expected;
    };
    // Range 0..1: centre 0.5, half-range 0.5; the outer fifth starts at offset 0.8 (0.9 and 0.1).
    const Case cases[] = {
        {0.5, 1.0, 1.0},
        {0.9, 1.0, 1.0},
        {0.95, 1.0, 0.5},
        {1.0, 1.0, 0.0},
        {0.95, -1.0, -1.0},
        {0.05, -1.0, -0.5},
        {0.05, 1.0, 1.0},
    };
    // Damping runs linearly from no effect at offset 0.8 of the half-range (0.9 or 0.1) to zero
    // velocity at the edge. At 0.95 halfway gives 0.5, and at 1.0 it gives 0. Velocity that points
    // inward is never damped.
    for (const Case& c : cases) {
        EXPECT_NEAR(softenAtEdge(c.position, c.velocity, 0.0, 1.0), c.expected, 1e-12)
            << c.position << " " << c.velocity;
    }
}

TEST(RiverPhysicsTest, FullTiltsStopTheBoatAtItsBounds)
{
    const RiverConfig config;
    // The horizontal bounds are passed in directly. The vertical bounds come from the config, and
    // the per-step asserts show they are 0.63 and 0.85.
    const BoatBounds bounds {0.205, 0.795, config.boatVerticalMin, config.boatVerticalMax};
    struct Case {
        double x;
        double y;
        double expectedX;
        double expectedY;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.5, 0.63},
        {0.0, -1.0, 0.5, 0.85},
        {1.0, 0.0, 0.795, 0.74},
        {-1.0, 0.0, 0.205, 0.74},
    };
    for (const Case& c : cases) {
        BoatState boat;
        // 1200 steps make 20 s, long enough to settle. The per-step asserts show the boat never
        // overshoots its vertical bounds on the way.
        for (int i = 0; i < 1200; ++i) {
            boat = stepBoat(boat, tilt(c.x, c.y), bounds, config, kStep);
            ASSERT_GE(boat.y, 0.63);
            ASSERT_LE(boat.y, 0.85);
        }
        EXPECT_NEAR(boat.x, c.expectedX, 1e-3) << c.x << " " << c.y;
        EXPECT_NEAR(boat.y, c.expectedY, 1e-3) << c.x << " " << c.y;
    }
    // Resting on a bound while pushing outwards stops the push.
    const BoatState pushing {0.795, 0.74, 0.3, 0.0};
    // At x 0.795 with outward velocity 0.3 and full right tilt, x stays at the bound and the
    // velocity is zeroed instead of building up.
    const BoatState rested = stepBoat(pushing, tilt(1.0, 0.0), {0.205, 0.795, 0.63, 0.85}, config, kStep);
    EXPECT_DOUBLE_EQ(rested.x, 0.795);
    EXPECT_DOUBLE_EQ(rested.velocityX, 0.0);
}

TEST(RiverPhysicsTest, UnusableStepsAndInputsLeaveTheBoatSound)
{
    const RiverConfig config;
    const BoatState boat {0.4, 0.7, 0.1, -0.1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, NaN and negative steps all return the boat unchanged.
    EXPECT_EQ(stepBoat(boat, tilt(1.0, 1.0), kOpen, config, 0.0), boat);
    EXPECT_EQ(stepBoat(boat, tilt(1.0, 1.0), kOpen, config, nan), boat);
    EXPECT_EQ(stepBoat(boat, tilt(1.0, 1.0), kOpen, config, -1.0), boat);
    // A stalled frame moves at most one capped 100 ms step.
    const BoatState capped = stepBoat(BoatState {}, tilt(1.0, 0.0), kOpen, config, 5.0);
    // A 5 s step gives exactly the same result as a 0.1 s step.
    EXPECT_EQ(capped, stepBoat(BoatState {}, tilt(1.0, 0.0), kOpen, config, 0.1));
    const BoatState fromNan = stepBoat(boat, tilt(nan, nan), kOpen, config, kStep);
    EXPECT_TRUE(std::isfinite(fromNan.x) && std::isfinite(fromNan.y));
    // A NaN tilt behaves like the dead zone: 0.1 decays to 0.1 × 0.81, and the position stays
    // finite.
    EXPECT_NEAR(fromNan.velocityX, 0.1 * 0.9 * 0.9, 1e-12) << "a non-finite tilt is neutral";
}

TEST(RiverPhysicsTest, CirclesOverlapUpToTheSumOfTheirRadii)
{
    // The radii add up to 0.093. A distance of exactly 0.093 counts as overlap, while 0.0931 does
    // not.
    EXPECT_TRUE(circlesOverlap(0.5, 0.5, 0.045, 0.5 + 0.093, 0.5, 0.048));
    EXPECT_FALSE(circlesOverlap(0.5, 0.5, 0.045, 0.5 + 0.0931, 0.5, 0.048));
    // Negative radii count as zero, so coincident centres still overlap but centres 0.01 apart do
    // not.
    EXPECT_TRUE(circlesOverlap(0.5, 0.5, -1.0, 0.5, 0.5, -1.0)) << "negative radii count as 0";
    EXPECT_FALSE(circlesOverlap(0.5, 0.5, -1.0, 0.51, 0.5, 0.0));
}

} // namespace
} // namespace corvanta
