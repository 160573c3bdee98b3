#include "account/TrainingOverview.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

TEST(TrainingOverviewTest, DurationText)
{
    struct Case {
        double ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 分钟"},
        {-5000, "0 分钟"},
        {std::numeric_limits<double>::quiet_NaN(), "0 分钟"},
        {30'000, "不足 1 分钟"},
        {59'999, "不足 1 分钟"},
        {60'000, "1 分钟"},
        {25.4 * 60'000, "25 分钟"},
        {25.5 * 60'000, "26 分钟"},
        {60 * 60'000, "1 小时"},
        {90 * 60'000, "1 小时 30 分钟"},
        {(60 + 0.4) * 60'000, "1 小时"},
        // Rounding must carry into the hours instead of showing "60 分钟" beside them.
        {119.7 * 60'000, "2 小时"},
        {59.6 * 60'000, "1 小时"},
        {std::numeric_limits<double>::infinity(), "16666666666 小时 40 分钟"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTrainingDuration(c.ms), c.text) << c.ms;
}

TEST(TrainingOverviewTest, CountsTodayByLocalDayBounds)
{
    constexpr std::int64_t today = 1'767'225'600'000;
    constexpr std::int64_t tomorrow = today + 86'400'000;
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
