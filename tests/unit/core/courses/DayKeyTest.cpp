/*
 * Tests day keys. Parsing accepts only real dates written as zero-padded YYYY-MM-DD in ASCII
 * digits with nothing around them. Formatting pads the year to four digits, and adding days
 * crosses month, leap-day and year boundaries.
 */
#include "courses/DayKey.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(DayKeyTest, ParsesOnlyRealDatesInTheStoredShape)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"2026-03-07", true},
        {"2024-02-29", true},
        {"2026-12-31", true},
        {"2026-3-7", false},
        {"2026-03-7", false},
        {"26-03-07", false},
        {"2026/03/07", false},
        {"2026-03-07T00:00", false},
        {" 2026-03-07", false},
        {"2026-02-29", false},
        {"2026-02-30", false},
        {"2026-13-01", false},
        {"2026-00-10", false},
        {"2026-04-31", false},
        {"2026-01-00", false},
        {"２０２６-03-07", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDayKey(c.text).has_value(), c.valid) << c.text;
    EXPECT_EQ(parseDayKey("2026-03-07"), (DayKey {2026, 3, 7}));
}

TEST(DayKeyTest, FormatsZeroPaddedAndMovesAcrossMonthsAndYears)
{
    EXPECT_EQ(formatDayKey({987, 3, 7}), "0987-03-07");
    // 2026 is not a leap year, so the day before 1 March is 28 February. In 2024 it is 29
    // February.
    EXPECT_EQ(addDays({2026, 3, 1}, -1), (DayKey {2026, 2, 28}));
    EXPECT_EQ(addDays({2024, 3, 1}, -1), (DayKey {2024, 2, 29}));
    EXPECT_EQ(addDays({2026, 1, 1}, -1), (DayKey {2025, 12, 31}));
    EXPECT_EQ(addDays({2025, 12, 31}, 1), (DayKey {2026, 1, 1}));
}

} // namespace
} // namespace corvanta
