/*
 * Checks the training screen's number formatting: elapsed milliseconds as minutes and seconds, a
 * value as a whole percent capped at a maximum, and a two-sided clamp.
 */
#include "training/TrainingFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

TEST(TrainingFormatTest, FormatClock)
{
    // Seconds are truncated, so 59999 ms reads 00:59. Minutes do not wrap past 99, and negative or
    // NaN input reads 00:00.
    const struct {
        double ms;
        const char* text;
    } cases[] = {
        {0.0, "00:00"},
        {59999.0, "00:59"},
        {60000.0, "01:00"},
        {125000.0, "02:05"},
        {6000000.0, "100:00"},
        {-5.0, "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatClock(c.ms), c.text) << c.ms;
    }
}

TEST(TrainingFormatTest, FormatPercent)
{
    // max caps the value before it is scaled to a percent; the value is not divided by it. So 1.1
    // under a cap of 1.12 reads 110%, while 1.7 under 1.0 reads 100%. 0.456 rounds to 46%, and NaN
    // or infinity reads 0%.
    const struct {
        double value;
        double max;
        const char* text;
    } cases[] = {
        {0.5, 1.0, "50%"},
        {0.456, 1.0, "46%"},
        {1.7, 1.0, "100%"},
        {-0.2, 1.0, "0%"},
        {1.1, 1.12, "110%"},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, "0%"},
        {std::numeric_limits<double>::infinity(), 1.0, "0%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatPercent(c.value, c.max), c.text) << c.value;
    }
}

TEST(TrainingFormatTest, ClampBoundsBothSides)
{
    EXPECT_EQ(clamp(2.0, -1.0, 1.0), 1.0);
    EXPECT_EQ(clamp(-2.0, -1.0, 1.0), -1.0);
    EXPECT_EQ(clamp(0.25, -1.0, 1.0), 0.25);
}

} // namespace
} // namespace corvanta
