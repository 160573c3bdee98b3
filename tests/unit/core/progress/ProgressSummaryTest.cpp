/*
 * Checks how stored game records become progress sessions, and how summarizeProgress turns those
 * sessions into per-game metric trends, gap-free weekly totals, per-day counts and a calendar
 * strip. progressSessionOf reads one JSON record. It rejects any record it cannot place in time
 * and keeps only finite numeric headline metrics, scaled per game. Its sessions feed
 * summarizeProgress, which also takes range measurements, a LocalCalendar that decides the local
 * day of each timestamp, and an optional window of day numbers. calendarStrip reads a finished
 * summary, and formatMetric renders one value that is already scaled.
 */
#include "progress/ProgressSummary.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// Timestamps are in milliseconds, so one hour is 3,600,000 and one day is 86,400,000.
constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kDay = 24 * kHour;

/// Noon UTC of a date.
std::int64_t noon(int year, int month, int day)
{
    // dayNumber counts whole days, so multiplying by kDay and adding twelve hours gives that day's
    // noon in milliseconds; under the fixed UTC+8 calendar used below, noon falls at 20:00 on the
    // same local day.
    return dayNumber({year, month, day}) * kDay + 12 * kHour;
}

// completedAt and result are passed as raw JSON so that tests can put wrong types into them.
Json record(const std::string& id, const std::string& gameId, Json completedAt, Json result)
{
    return {{"schemaVersion", 2}, {"id", id}, {"gameId", gameId}, {"completedAt", completedAt},
        {"result", std::move(result)}};
}

TEST(ProgressSummaryTest, ReadsTheHeadlineMetricsEachGameStores)
{
    struct Case {
        Json record;
        std::map<std::string, double> values;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected values show the scaling per game: ratios from 0 to 1 become percentages (0.95
    // to 95, 0.5 to 50), kart-racing durationMs becomes seconds (61500 to 61.5), and counts and
    // errors pass through unchanged; fields that are not a headline metric, such as target-reach
    // durationMs, do not appear. A string, a NaN, a non-object result or an unknown game gives
    // empty values, not a missing session.
    const Case cases[] = {
        {record("a", "target-reach", 10,
             {{"durationMs", 24000}, {"successRate", 0.95}, {"averageReactionTimeMs", 270}}),
            {{"successRate", 95.0}, {"averageReactionTimeMs", 270.0}}},
        {record("b", "trajectory-follow", 10, {{"averageTrackingError", 0.12}, {"inToleranceRatio", 0.5}}),
            {{"averageTrackingError", 0.12}, {"inToleranceRatio", 50.0}}},
        {record("c", "kart-racing", 10, {{"durationMs", 61500}, {"collectedCoins", 14}}),
            {{"durationMs", 61.5}, {"collectedCoins", 14.0}}},
        {record("d", "river-drift", 10, {{"collectedCoins", 9}, {"collisionCount", 2}}),
            {{"collectedCoins", 9.0}, {"collisionCount", 2.0}}},
        // A trajectory session without measurements stores null for its error: no point, not a zero.
        {record("e", "trajectory-follow", 10, {{"averageTrackingError", nullptr}, {"inToleranceRatio", 0}}),
            {{"inToleranceRatio", 0.0}}},
        {record("f", "target-reach", 10, {{"successRate", "0.9"}, {"averageReactionTimeMs", nan}}), {}},
        {record("g", "target-reach", 10, "not an object"), {}},
        {record("h", "unknown-game", 10, {{"successRate", 1}}), {}},
    };
    // Every case must still yield a session, even one with an empty map; the record is dumped on
    // failure to tell the cases apart.
    for (const auto& c : cases) {
        const auto session = progressSessionOf(c.record);
        ASSERT_TRUE(session.has_value()) << c.record.dump();
        EXPECT_EQ(session->values, c.values) << c.record.dump();
    }
}

TEST(ProgressSummaryTest, RecordsThatCannotBePlacedInTimeAreSkipped)
{
    // A completedAt of 0, a negative number or a string, a top-level array, and 1e300, which lies
    // far outside the int64 range, all give no session.
    for (const Json& bad : {record("a", "target-reach", 0, Json::object()),
             record("b", "target-reach", -5, Json::object()), Json {{"id", "c"}, {"completedAt", "1"}},
             Json::array(), record("d", "kart-racing", 1e300, Json::object())})
        EXPECT_FALSE(progressSessionOf(bad).has_value()) << bad.dump();
}

TEST(ProgressSummaryTest, SeriesPerSessionAndPerIsoWeekSkipMissingValues)
{
    std::vector<ProgressSession> sessions;
    // 2 and 4 March 2026 fall in ISO week 10, and 16 and 17 March in week 12, so week 11 has no
    // session; record 3 has a null successRate but still counts as a session and adds its
    // duration.
    for (const auto& r :
        {
            record("1", "target-reach", noon(2026, 3, 2), {{"durationMs", 60000}, {"successRate", 0.6}}),
            record("2", "target-reach", noon(2026, 3, 4),
                {{"durationMs", 120000}, {"successRate", 0.8}, {"averageReactionTimeMs", 300}}),
            record("3", "target-reach", noon(2026, 3, 16), {{"durationMs", 30000}, {"successRate", nullptr}}),
            record("4", "target-reach", noon(2026, 3, 17), {{"durationMs", 30000}, {"successRate", 1.0}}),
            record("5", "river-drift", noon(2026, 3, 4), {{"durationMs", 90000}, {"collectedCoins", 5}}),
        })
        sessions.push_back(*progressSessionOf(r));
    // There are no range measurements and no window, so the weeks covered come from the sessions
    // alone.
    const auto summary = summarizeProgress(sessions, {}, LocalCalendar::fixed(8 * kHour));

    // All four games are listed, including those without sessions, with target-reach first.
    ASSERT_EQ(summary.games.size(), 4U);
    const GameTrend& reach = summary.games[0];
    EXPECT_EQ(reach.gameId, "target-reach");
    EXPECT_EQ(reach.sessionCount, 4);
    const MetricTrend& rate = reach.metrics[0];
    // Three of the four target-reach sessions carry a successRate; the null one is skipped, and
    // the last value is 1.0 scaled to 100.
    ASSERT_EQ(rate.sessions.size(), 3U);
    EXPECT_DOUBLE_EQ(rate.sessions[2].value, 100.0);
    ASSERT_EQ(rate.weeks.size(), 2U);
    EXPECT_EQ(rate.weeks[0].week, (IsoWeek {2026, 10}));
    // The week 10 mean is (60 + 80) / 2 = 70 over two sessions; week 12 holds only the 100 because
    // the null is skipped, and week 11 gets no entry in a metric series.
    EXPECT_DOUBLE_EQ(rate.weeks[0].mean, 70.0);
    EXPECT_EQ(rate.weeks[0].sessions, 2);
    EXPECT_EQ(rate.weeks[1].week, (IsoWeek {2026, 12}));
    EXPECT_DOUBLE_EQ(rate.weeks[1].mean, 100.0);
    // Only record 2 stores averageReactionTimeMs, so the second metric has a single point.
    ASSERT_EQ(reach.metrics[1].sessions.size(), 1U);
    EXPECT_EQ(summary.games[1].sessionCount, 0);
    EXPECT_TRUE(summary.games[1].metrics[0].sessions.empty());

    // Minutes per week run without gaps: the week with no training is there with zero.
    ASSERT_EQ(summary.weeks.size(), 3U);
    // Week 10 has (60000 + 120000 + 90000) ms / 60000 = 4.5 minutes from both games, and week 12
    // has two 30000 ms sessions, 1.0 minute, so the total is 5.5.
    EXPECT_EQ(summary.weeks[0].sessions, 3);
    EXPECT_DOUBLE_EQ(summary.weeks[0].minutes, 4.5);
    EXPECT_EQ(summary.weeks[1].sessions, 0);
    EXPECT_DOUBLE_EQ(summary.weeks[2].minutes, 1.0);
    EXPECT_DOUBLE_EQ(summary.totalMinutes, 5.5);
    // Unlike weeks, days list only the days that have sessions: 2, 4, 16 and 17 March, with both
    // games counted on the 4th.
    ASSERT_EQ(summary.days.size(), 4U);
    EXPECT_EQ(summary.days[1].sessions, 2);
}

TEST(ProgressSummaryTest, WindowAndLocalDaysDecideWhatIsIncluded)
{
    // 17:00 UTC on the 9th is 01:00 on the 10th in UTC+8.
    const std::int64_t lateEvening = dayNumber({2026, 3, 9}) * kDay + 17 * kHour;
    std::vector<ProgressSession> sessions {
        *progressSessionOf(record("a", "kart-racing", lateEvening, {{"durationMs", 60000}})),
        *progressSessionOf(record("b", "kart-racing", noon(2026, 3, 20), {{"durationMs", 60000}})),
    };
    // Only the measurement on the 10th lies inside the window from the 10th to the 15th; the one
    // on the 1st is dropped.
    const std::vector<RangeMeasurement> range {{noon(2026, 3, 1), {}}, {noon(2026, 3, 10), {}}};
    const ProgressWindow window {dayNumber({2026, 3, 10}), dayNumber({2026, 3, 15})};

    // Session a falls on the local 10th and is kept, while b on the 20th lies outside. The window
    // days, Tuesday 10 to Sunday 15, all lie in the ISO week that starts Monday 9 March, so there
    // is one week.
    const auto summary = summarizeProgress(sessions, range, LocalCalendar::fixed(8 * kHour), window);
    ASSERT_EQ(summary.sessions.size(), 1U);
    EXPECT_EQ(summary.sessions[0].id, "a");
    ASSERT_EQ(summary.days.size(), 1U);
    EXPECT_EQ(isoDateText(summary.days[0].day), "2026-03-10");
    ASSERT_EQ(summary.range.size(), 1U);
    ASSERT_EQ(summary.weeks.size(), 1U);
    EXPECT_EQ(summary.weeks[0].sessions, 1);

    // In UTC the evening session is still on the 9th; an empty window keeps its weeks, from the Monday
    // of its first day to its last.
    const auto utc = summarizeProgress(
        sessions, range, LocalCalendar::fixed(0), {window.firstDay, dayNumber({2026, 3, 31})});
    ASSERT_EQ(utc.sessions.size(), 1U);
    EXPECT_EQ(utc.sessions[0].id, "b");
    const auto none
        = summarizeProgress({}, {}, LocalCalendar::fixed(0), {window.firstDay, dayNumber({2026, 3, 31})});
    // With no sessions, the weeks run from Monday 9 March, the week of the 10th, to Monday 30
    // March, the week of the 31st: four weeks.
    ASSERT_EQ(none.weeks.size(), 4U);
    EXPECT_EQ(isoDateText(none.weeks.front().weekStart), "2026-03-09");
    EXPECT_EQ(isoDateText(none.weeks.back().weekStart), "2026-03-30");
    // With neither a window nor sessions there is nothing to span, so there are no weeks.
    EXPECT_TRUE(summarizeProgress({}, {}, LocalCalendar::fixed(0)).weeks.empty());
}

TEST(ProgressSummaryTest, CalendarStripEndsWithTheWeekOfToday)
{
    std::vector<ProgressSession> sessions {
        *progressSessionOf(record("a", "river-drift", noon(2026, 12, 1), {{"durationMs", 90000}})),
        *progressSessionOf(record("b", "river-drift", noon(2026, 10, 1), {{"durationMs", 90000}})),
    };
    const auto summary = summarizeProgress(sessions, {}, LocalCalendar::fixed(0));
    // 13 December 2026 is a Sunday, so two weeks ending there start on Monday 30 November, giving
    // 14 days; the October session lies outside the strip.
    const auto strip = calendarStrip(summary, dayNumber({2026, 12, 13}), 2);
    ASSERT_EQ(strip.size(), 14U);
    EXPECT_EQ(isoDateText(strip.front().day), "2026-11-30");
    // strip[1] is 1 December, with one 90000 ms session, which is 1.5 minutes.
    EXPECT_EQ(strip[1].sessions, 1);
    EXPECT_DOUBLE_EQ(strip[1].minutes, 1.5);
    EXPECT_EQ(isoDateText(strip.back().day), "2026-12-13");
    // Zero weeks give no days.
    EXPECT_TRUE(calendarStrip(summary, 0, 0).empty());
}

TEST(ProgressSummaryTest, FormatsValuesWithUnitAndWithoutNegativeZero)
{
    const ProgressMetric percent {"successRate", "成功率", "%", 100.0, 0, true};
    const ProgressMetric error {"averageTrackingError", "平均偏差", "", 1.0, 2, false};
    // The value given to formatMetric is already scaled: 85.4 with zero decimals prints as 85,
    // then a space and the unit.
    EXPECT_EQ(formatMetric(percent, 85.4), "85 %");
    // Rounded to two decimals, -0.001 would print as -0.00, but the sign is dropped; an empty unit
    // adds no space.
    EXPECT_EQ(formatMetric(error, -0.001), "0.00");
    EXPECT_EQ(formatMetric(error, 0.126), "0.13");
}

} // namespace
} // namespace corvanta
