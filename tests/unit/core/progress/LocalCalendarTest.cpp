/*
 * Tests calendar arithmetic: civil dates to day numbers and back, ISO weeks and weekdays across
 * year boundaries, strict parsing of YYYY-MM-DD text, and LocalCalendar, which maps UTC
 * milliseconds to local days through a fixed or time-dependent offset.
 */
#include "progress/LocalCalendar.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

TEST(LocalCalendarTest, IsoWeeksAcrossYearBoundaries)
{
    struct Case {
        CivilDate date;
        IsoWeek week;
        int weekday;
    };
    // Weekday counts from 0 on Monday; days near New Year can belong to the other year's ISO week,
    // as 2024-12-30 does.
    const Case cases[] = {
        {{1970, 1, 1}, {1970, 1}, 3},
        {{2020, 12, 31}, {2020, 53}, 3},
        {{2021, 1, 3}, {2020, 53}, 6},
        {{2021, 1, 4}, {2021, 1}, 0},
        {{2024, 12, 30}, {2025, 1}, 0},
        {{2026, 12, 13}, {2026, 50}, 6},
        {{1969, 12, 29}, {1970, 1}, 0},
    };
    for (const auto& c : cases) {
        const DayNumber day = dayNumber(c.date);
        EXPECT_EQ(civilDate(day), c.date);
        EXPECT_EQ(isoWeek(day), c.week) << isoDateText(day);
        EXPECT_EQ(isoWeekday(day), c.weekday) << isoDateText(day);
        // weekStart always lands on a Monday.
        EXPECT_EQ(isoWeekday(weekStart(day)), 0);
    }
}

TEST(LocalCalendarTest, ParsesOnlyRealIsoDates)
{
    DayNumber day = -1;
    ASSERT_TRUE(parseIsoDate("2024-02-29", day));
    EXPECT_EQ(isoDateText(day), "2024-02-29");
    for (const std::string bad : {"2023-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "20260101", "",
             "2026-01-0x", "2026-04-31", " 2026-01-01"}) {
        // A failed parse must leave the output variable unchanged.
        DayNumber untouched = 7;
        EXPECT_FALSE(parseIsoDate(bad, untouched)) << bad;
        EXPECT_EQ(untouched, 7);
    }
}

TEST(LocalCalendarTest, DaysFollowTheLocalOffsetAtEachInstant)
{
    const std::int64_t hour = 3'600'000;
    const std::int64_t midnightUtc = dayNumber({2026, 3, 1}) * 86'400'000;
    // 23:30 UTC is already the next day in UTC+8, and the previous one in UTC-5.
    const std::int64_t late = midnightUtc + 23 * hour + hour / 2;
    EXPECT_EQ(isoDateText(LocalCalendar::fixed(0).dayOf(late)), "2026-03-01");
    EXPECT_EQ(isoDateText(LocalCalendar::fixed(8 * hour).dayOf(late)), "2026-03-02");
    // 01:00 UTC at an offset of minus five hours is 20:00 on the previous day.
    EXPECT_EQ(isoDateText(LocalCalendar::fixed(-5 * hour).dayOf(midnightUtc + hour)), "2026-02-28");
    // An offset that changes with the instant (summer time from the 2nd on).
    const LocalCalendar summer(
        [midnightUtc, hour](std::int64_t utc) { return utc >= midnightUtc + 86'400'000 ? 2 * hour : hour; });
    EXPECT_EQ(isoDateText(summer.dayOf(late)), "2026-03-02");
    // startOf gives the UTC instant of local midnight: with an offset of two hours that is two
    // hours before UTC midnight.
    EXPECT_EQ(summer.startOf(dayNumber({2026, 3, 5})), dayNumber({2026, 3, 5}) * 86'400'000 - 2 * hour);
}

} // namespace
} // namespace corvanta
