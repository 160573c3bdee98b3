/*
 * Checks SeededRandom against states worked out by hand. Each next() advances a 32-bit linear
 * congruential state and returns that state divided by 2^32. The seed is first reduced to a whole
 * 32-bit value, and 0 and non-finite seeds start from 1. range and integer are checked as mappings
 * of next() onto bounds that include both ends.
 */
#include "games/shared/SeededRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace corvanta {
namespace {

// A seed and the first three states it must yield; seeds that normalise to the same value share
// one list.
struct SeedCase {
    double seed;
    std::array<std::uint32_t, 3> states;
};

// First state by hand: 1664525 × 1 + 1013904223 = 1015568748; the others follow modulo 2^32.
class SeededRandomSequence : public ::testing::TestWithParam<SeedCase> { };

TEST_P(SeededRandomSequence, DrawsTheGeneratorsStates)
{
    const SeedCase& c = GetParam();
    SeededRandom random(c.seed);
    for (const std::uint32_t state : c.states) {
        // Dividing the 32-bit state by 2^32 keeps next() in [0, 1), and the state itself must
        // match exactly.
        EXPECT_DOUBLE_EQ(random.next(), state / 4294967296.0);
        EXPECT_EQ(random.state(), state);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededRandomSequence,
    ::testing::Values(SeedCase {1.0, {1015568748U, 1586005467U, 2165703038U}},
        // 0 falls back to 1.
        SeedCase {0.0, {1015568748U, 1586005467U, 2165703038U}},
        SeedCase {42.0, {1083814273U, 378494188U, 2479403867U}},
        // The integer part's magnitude: −7.9 seeds 7.
        SeedCase {-7.9, {1025555898U, 3923423697U, 2630631676U}},
        // Reduced to 32 bits: 2^32 + 5 seeds 5.
        SeedCase {4294967301.0, {1022226848U, 3144284287U, 1043999698U}}));

TEST(SeededRandomTest, RangeAndIntegerIncludeBothBounds)
{
    SeededRandom random(1.0);
    // next() = 0.23645552527159452 → 36 + 16 × that.
    EXPECT_DOUBLE_EQ(random.range(36.0, 52.0), 36.0 + 16.0 * (1015568748.0 / 4294967296.0));
    // 0.369… × 6 = 2.2 → 2.
    EXPECT_EQ(random.integer(0, 5), 2);

    // Hitting both 0 and 2 within 2000 draws shows that the upper bound can be drawn and is not
    // excluded.
    SeededRandom wide(7.0);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int value = wide.integer(0, 2);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 2);
        sawLow = sawLow || value == 0;
        sawHigh = sawHigh || value == 2;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST(SeededRandomTest, NonFiniteSeedsStartFromOne)
{
    // NaN cannot be reduced to an integer, so the state must start at 1, as a zero seed does.
    SeededRandom random(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(random.state(), 1U);
}

} // namespace
} // namespace corvanta
