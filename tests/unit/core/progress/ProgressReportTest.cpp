/*
 * Tests summarizeProgress, progressReportText and progressCsv on a fixture of four sessions and
 * two range measurements in March, read in a fixed UTC+8 calendar. The report text covers totals,
 * the range change per direction between the first and latest measurement, metric trends, a
 * limited list of recent sessions and a note pointing to the CSV. The CSV test checks the header
 * prefix, one row per session with only that session's figures, and escaping of game ids that look
 * like formulas.
 */
#include "progress/ProgressReport.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kHour = 3'600'000;

std::int64_t at(int month, int day, int hour)
{
    // With the +8 offset, hour 2 UTC reads as 10:00 local on the same date.
    return dayNumber({2026, month, day}) * 24 * kHour + hour * kHour;
}

ProgressSession session(
    const std::string& id, const std::string& gameId, std::int64_t completedAt, Json result)
{
    // Dereferences unchecked, so the JSON built here must be one progressSessionOf accepts.
    return *progressSessionOf(
        Json {{"id", id}, {"gameId", gameId}, {"completedAt", completedAt}, {"result", std::move(result)}});
}

class ProgressReportTest : public testing::Test {
protected:
    LocalCalendar m_calendar = LocalCalendar::fixed(8 * kHour);
    // Durations total 210000 ms, 3.5 minutes, shown as 4 minutes; the sessions fall on four
    // different local days.
    std::vector<ProgressSession> m_sessions {
        session("1", "target-reach", at(3, 2, 2),
            {{"durationMs", 90000}, {"successRate", 0.6}, {"averageReactionTimeMs", 350}}),
        session("2", "trajectory-follow", at(3, 3, 2), {{"durationMs", 60000}, {"inToleranceRatio", 0.5}}),
        session("3", "target-reach", at(3, 20, 2),
            {{"durationMs", 30000}, {"successRate", 0.9}, {"averageReactionTimeMs", 290.4}}),
        session("4", "=cmd", at(3, 21, 2), {{"durationMs", 30000}}),
    };
    // Change is latest minus first: left 20 to 24 gives +4.0, forward 22 to 21.5 gives -0.5, right
    // stays at 21 and gives 0.0.
    std::vector<RangeMeasurement> m_range {
        {at(3, 1, 2), {20.0, 21.0, 22.0, 23.0}}, {at(3, 19, 2), {24.0, 21.0, 21.5, 23.0}}};
};

TEST_F(ProgressReportTest, TextsSayWhatChangedOverThePeriod)
{
    const auto summary = summarizeProgress(m_sessions, m_range, m_calendar);
    const auto text = progressReportText(
        summary, m_calendar, dayNumber({2026, 3, 1}), dayNumber({2026, 3, 31}), at(4, 1, 1), 2);
    EXPECT_EQ(text.period, "2026-03-01 至 2026-03-31");
    EXPECT_EQ(text.totals, "训练 4 次 · 共 4 分钟 · 训练 4 天");
    ASSERT_EQ(text.range.size(), 4U);
    // Measurement order: forward, backward, left, right.
    EXPECT_EQ(text.range[0].direction, "向前");
    EXPECT_EQ(text.range[0].change, "-0.5°");
    EXPECT_EQ(text.range[2].direction, "向左");
    EXPECT_EQ(text.range[2].first, "20.0°");
    EXPECT_EQ(text.range[2].latest, "24.0°");
    EXPECT_EQ(text.range[2].change, "+4.0°");
    // No change prints without a sign.
    EXPECT_EQ(text.range[3].change, "0.0°");

    ASSERT_EQ(text.trends.size(), 8U);
    EXPECT_EQ(text.trends[0].metric, "成功率");
    EXPECT_EQ(text.trends[0].first, "60 %");
    EXPECT_EQ(text.trends[0].latest, "90 %");
    // The trend counts only sessions that carry the metric.
    EXPECT_EQ(text.trends[0].sessions, 2);
    // The trajectory session has no error value: the trend says so instead of showing 0.
    EXPECT_EQ(text.trends[2].metric, "平均偏差");
    EXPECT_EQ(text.trends[2].first, "--");

    ASSERT_EQ(text.sessions.size(), 2U);
    // The listing runs from the most recent session down.
    EXPECT_EQ(text.sessions[0].when, "2026-03-21 10:00");
    EXPECT_EQ(text.sessions[0].game, "=cmd");
    EXPECT_EQ(text.sessions[1].figures, "成功率 90 % · 平均反应时间 290 ms");
    // 30000 ms is 0.5 minutes.
    EXPECT_EQ(text.sessions[1].minutes, "0.5");
    EXPECT_EQ(text.sessionNote, "仅列出最近 2 次，全部 4 次训练见同名 CSV 文件。");
    EXPECT_EQ(text.generated, "生成于 2026-04-01 09:00");
}

TEST_F(ProgressReportTest, EmptyPeriodStillReadsWell)
{
    const auto summary = summarizeProgress({}, {}, m_calendar);
    const auto text = progressReportText(
        summary, m_calendar, dayNumber({2026, 3, 1}), dayNumber({2026, 3, 1}), at(3, 1, 1), 10);
    EXPECT_EQ(text.totals, "训练 0 次 · 共 0 分钟 · 训练 0 天");
    EXPECT_EQ(text.range[0].latest, "--");
    EXPECT_TRUE(text.sessions.empty());
    // With nothing left out there is no note pointing to the CSV.
    EXPECT_TRUE(text.sessionNote.empty());
}

TEST_F(ProgressReportTest, CsvHoldsEverySessionWithItsOwnFiguresOnly)
{
    const std::string csv = progressCsv(summarizeProgress(m_sessions, m_range, m_calendar), m_calendar);
    // rfind from position 0 matches only at the start, so this checks a prefix.
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF时间,游戏,时长（分钟）,四方挥腕挑战·成功率（%）,", 0), 0U);
    std::vector<std::string> lines;
    // Splits on CRLF; any trailing text without CRLF is not collected.
    for (std::size_t start = 0, end = 0; (end = csv.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(csv.substr(start, end - start));
    // A header plus one row for each of the four sessions.
    ASSERT_EQ(lines.size(), 5U);
    // 90000 ms gives 1.50 minutes and a success rate of 0.6 gives 60.0; columns belonging to other
    // metrics stay empty.
    EXPECT_EQ(lines[1], "2026-03-02 10:00,四方挥腕挑战,1.50,60.0,350.0,,,,,,");
    EXPECT_EQ(lines[2], "2026-03-03 10:00,8字轨迹跟随,1.00,,,,50.0,,,,");
    // A stored game id that a spreadsheet would run as a formula stays text.
    EXPECT_EQ(lines[4], "2026-03-21 10:00,'=cmd,0.50,,,,,,,,");
}

} // namespace
} // namespace corvanta
