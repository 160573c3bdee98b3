/*
 * Tests training totals. Every record counts toward the total count, and only records timed from
 * today up to but not including tomorrow count as today. Durations are summed.
 */
#include "account/TrainingOverview.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

TEST(TrainingOverviewTest, CountsTodayByLocalDayBounds)
{
    constexpr std::int64_t today = 1'767'225'600'000;
    constexpr std::int64_t tomorrow = today + 86'400'000;
    // Durations 60,000 + 30,000 + 0 give 90,000. The NaN duration is left out of the sum, but its
    // record still counts.
    const std::vector<RecordTotalsInput> records {
        {today - 1, 60'000},
        {today, 30'000},
        {tomorrow - 1, 0},
        {tomorrow, std::numeric_limits<double>::quiet_NaN()},
    };
    const auto overview = summarizeTraining(records, today, tomorrow);
    EXPECT_EQ(overview.count, 4);
    EXPECT_EQ(overview.todayCount, 2);
    EXPECT_DOUBLE_EQ(overview.totalDurationMs, 90'000);
    EXPECT_EQ(summarizeTraining({}, today, tomorrow).count, 0);
}

} // namespace
} // namespace corvanta
