/*
 * Tests the pseudo-3D road projection against a 1000-unit track and a 1000×600 viewport. Each
 * KartProjection is built at a kart distance with a 90-unit view range. Depth runs from 1 at the
 * kart row to 0 at the horizon row. The tests also fix which distances are visible, how bends
 * ahead shift the road centre, and the per-id entityPhase.
 */
#include "games/kart_racing/KartProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace corvanta {
namespace {

class KartProjectionTest : public ::testing::Test {
protected:
    KartTrack m_track = buildKartTrack(1000.0);
    KartViewport m_viewport = makeKartViewport(1000.0, 600.0);
};

TEST_F(KartProjectionTest, ViewportAndDepthScale)
{
    EXPECT_DOUBLE_EQ(m_viewport.scale, 600.0);
    EXPECT_DOUBLE_EQ(m_viewport.horizonY, 144.0);
    EXPECT_DOUBLE_EQ(m_viewport.kartY, 456.0);
    EXPECT_DOUBLE_EQ(m_viewport.roadBottomY, 558.0);
    EXPECT_DOUBLE_EQ(m_viewport.safeTop, 60.0);
    // Zero width and negative height are clamped, so the width comes out as 1 instead of 0.
    EXPECT_DOUBLE_EQ(makeKartViewport(0.0, -3.0).width, 1.0);

    const KartProjection projection(m_viewport, m_track, 0.0, 90.0);
    EXPECT_DOUBLE_EQ(projection.yAt(1.0), 456.0);
    EXPECT_DOUBLE_EQ(projection.yAt(0.0), 144.0);
    EXPECT_DOUBLE_EQ(projection.halfWidthAt(1.0), 455.0);
    EXPECT_DOUBLE_EQ(KartProjection::spriteScaleAt(1.0), 1.1);
    EXPECT_NEAR(projection.kartX(1.0) - 500.0, 400.4, 1e-9) << "0.4004 × width per unit of lateral";
}

TEST_F(KartProjectionTest, VisibilityOfEntitiesBehindAndAhead)
{
    const KartProjection projection(m_viewport, m_track, 100.0, 90.0);
    struct Case {
        double distance;
        std::optional<double> depth;
    };
    // With the kart at 100 and a 90-unit range, depth falls linearly from 1 at 100 to 0 at 190, so
    // 145 gives 0.5. Entities up to 4 units behind, such as 96, still project at depth 1.
    // Distances of 95 and 190.5 do not project at all.
    const Case cases[] = {
        {96.0, 1.0},
        {95.0, std::nullopt},
        {100.0, 1.0},
        {145.0, 0.5},
        {190.0, 0.0},
        {190.5, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto projected = projection.project(c.distance, 0.0);
        ASSERT_EQ(projected.has_value(), c.depth.has_value()) << c.distance;
        if (projected) {
            EXPECT_DOUBLE_EQ(projected->depth, *c.depth) << c.distance;
        }
    }
    // A NaN distance yields no depth rather than a NaN depth.
    EXPECT_FALSE(projection.depthOf(std::nan("")).has_value());
}

TEST_F(KartProjectionTest, LeftCurvesAheadMoveTheRoadLeft)
{
    const KartProjection straight(m_viewport, m_track, 0.0, 90.0);
    EXPECT_DOUBLE_EQ(straight.bendOffset(60.0), 0.0);
    const KartProjection beforeLeft(m_viewport, m_track, 120.0, 90.0);
    // At 120 a left bend lies within the 90 units ahead, so the accumulated offset is negative and
    // the slice centre sits left of the 500-pixel middle.
    EXPECT_LT(beforeLeft.bendOffset(90.0), 0.0);
    EXPECT_LT(beforeLeft.sliceAt(90.0, 0.0).centre, 500.0);
    const KartProjection beforeRight(m_viewport, m_track, 420.0, 90.0);
    EXPECT_GT(beforeRight.bendOffset(90.0), 0.0);
    // 12 samples over 90 units all in "gentle-left": −0.16 × 90 / 55.
    const KartProjection inLeft(m_viewport, m_track, 160.0, 90.0);
    EXPECT_NEAR(inLeft.bendOffset(90.0), -0.16 * 90.0 / 55.0, 1e-12);
    // At zero units ahead the bend term is multiplied by 0, so the centre stays at the 500-pixel
    // middle even inside the bend.
    EXPECT_DOUBLE_EQ(inLeft.sliceAt(0.0, 1.0).centre, 500.0 - 0.16 * 0.0 * 455.0);
}

// The phase is the id's hash of UTF-16 code units taken mod 628 and divided by 100, which gives a
// value in [0, 6.28).
TEST(KartEntityPhaseTest, HashesUtf16CodeUnits)
{
    // h = 31 × h + unit over "coin-0" is 2940031988; 2940031988 mod 628 = 376.
    EXPECT_DOUBLE_EQ(entityPhase("coin-0"), 3.76);
    // Non-ASCII ids hash their UTF-16 units: "金币" gives 1181264, mod 628 = 624.
    EXPECT_DOUBLE_EQ(entityPhase("金币"), 6.24);
    EXPECT_DOUBLE_EQ(entityPhase(""), 0.0);
}

} // namespace
} // namespace corvanta
