/*
 * Tests niceAxis, which turns a data range into round tick values, the decimals needed to print
 * them, and min and max bounds that cover the data. One test pins exact ticks for typical ranges,
 * one checks general properties across many ranges and tick limits, and one treats NaN and
 * infinity as zero.
 */
#include "progress/ChartAxis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace corvanta {
namespace {

// Formats a tick as a label would, to check that the chosen decimals keep neighbouring ticks
// apart.
std::string tickText(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

struct AxisCase {
    double low;
    double high;
    std::vector<double> ticks;
    int decimals;
};

TEST(ChartAxis, RoundTicksCoverTheDataWithTheDecimalsTheyNeed)
{
    // For example 0..0.45 gets a step of 0.2 and so one decimal, and 0..0.03 needs two decimals
    // for its step of 0.01.
    const AxisCase cases[] = {
        // One session of 27 seconds in a week, in minutes.
        {0, 0.45, {0, 0.2, 0.4, 0.6}, 1},
        {0, 9, {0, 5, 10}, 0},
        {0, 3, {0, 1, 2, 3}, 0},
        {11.3, 31.7, {10, 20, 30, 40}, 0},
        {0, 0.03, {0, 0.01, 0.02, 0.03}, 2},
        {0, 1234, {0, 500, 1000, 1500}, 0},
        {-3, 4, {-5, 0, 5}, 0},
        {0.62, 0.91, {0.6, 0.8, 1.0}, 1},
        // Nothing but zeros: an axis from zero upwards, on which zero draws nothing.
        {0, 0, {0, 0.5, 1}, 1},
        // One value: around it.
        {5, 5, {2, 4, 6, 8}, 0},
    };
    for (const auto& c : cases) {
        const ChartAxis axis = niceAxis(c.low, c.high);
        EXPECT_EQ(axis.ticks, c.ticks) << c.low << ".." << c.high;
        EXPECT_EQ(axis.decimals, c.decimals) << c.low << ".." << c.high;
    }
}

TEST(ChartAxis, EveryAxisCoversItsRangeWithFewDistinctTicks)
{
    const double ranges[][2] = {{0, 0.001}, {0, 0.45}, {0.2, 0.21}, {3, 97}, {-40, -2}, {0, 59.9},
        {1e-6, 2e-6}, {12345, 12350}, {0, 1e9}};
    for (const auto& range : ranges) {
        for (int maxTicks : {2, 3, 4, 6}) {
            // maxTicks limits the intervals, so up to maxTicks+1 tick values may appear.
            const ChartAxis axis = niceAxis(range[0], range[1], maxTicks);
            SCOPED_TRACE(std::to_string(range[0]) + ".." + std::to_string(range[1]) + " in "
                + std::to_string(maxTicks));
            ASSERT_GE(axis.ticks.size(), 2U);
            EXPECT_LE(axis.ticks.size(), static_cast<std::size_t>(maxTicks) + 1);
            EXPECT_LE(axis.min, range[0]);
            EXPECT_GE(axis.max, range[1]);
            std::set<std::string> texts;
            for (double tick : axis.ticks)
                texts.insert(tickText(tick, axis.decimals));
            // Two ticks that print alike would mean too few decimals for the step.
            EXPECT_EQ(texts.size(), axis.ticks.size()) << "two ticks read the same";
        }
    }
}

TEST(ChartAxis, ValuesThatAreNotNumbersCountAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN..NaN and 0..infinity both become 0..0 and get the all-zero axis; NaN..3 becomes 0..3.
    EXPECT_EQ(niceAxis(nan, nan).ticks, (std::vector<double> {0, 0.5, 1}));
    EXPECT_EQ(niceAxis(0, inf).ticks, (std::vector<double> {0, 0.5, 1}));
    EXPECT_EQ(niceAxis(nan, 3).ticks, (std::vector<double> {0, 1, 2, 3}));
}

} // namespace
} // namespace corvanta
