/*
 * Turns stored session records into the data of the progress page. progressSessionOf reads one
 * JSON record into a ProgressSession and keeps only the headline metrics that progressGames lists
 * for its game, already scaled for display. summarizeProgress then does the aggregation: it
 * filters sessions and range measurements to a window of local days, sorts the sessions by time,
 * and builds per-game metric series with weekly means, per-day activity and an unbroken run of
 * weeks. calendarStrip lays out whole weeks from the summary's day list, and fixedText and
 * formatMetric render metric values.
 */
#include "progress/ProgressSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

// Returns the value under `key` only when `object` is an object and that value is a JSON number
// that is finite as a double. A missing key, a string, null or an infinite value all give nullopt.
std::optional<double> finiteNumber(const Json& object, const std::string& key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    const double value = found->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// An absent key or a non-string value gives an empty string, so an id of another JSON type does
// not throw. progressSessionOf calls this only after checking that the record is an object.
std::string textField(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// An empty end sets no bound on that side. If both ends are set and firstDay is after lastDay, no
// day is inside.
bool inWindow(DayNumber day, const ProgressWindow& window)
{
    return (!window.firstDay || day >= *window.firstDay) && (!window.lastDay || day <= *window.lastDay);
}

// Groups time-ordered points into calendar weeks, keyed by weekStart of each point's local day,
// and averages each group. A new entry opens only when the start differs from the last entry's, so
// points that are not in time order would repeat a week. Example: values 80 and 90 in one week and
// 70 in the next give means 85 and 70, with counts 2 and 1.
std::vector<WeekPoint> weeklyMeans(const std::vector<SessionPoint>& points, const LocalCalendar& calendar)
{
    std::vector<WeekPoint> weeks;
    for (const auto& point : points) {
        const DayNumber start = weekStart(calendar.dayOf(point.completedAt));
        if (weeks.empty() || weeks.back().weekStart != start)
            weeks.push_back({start, isoWeek(start), 0.0, 0});
        // Sums first, divided below: the points arrive in time order, so a week's points are adjacent.
        weeks.back().mean += point.value;
        ++weeks.back().sessions;
    }
    // Every entry was opened with a point, so sessions is at least 1 and the division cannot
    // divide by zero.
    for (auto& week : weeks)
        week.mean /= week.sessions;
    return weeks;
}

} // namespace

// Built on first call and shared afterwards; this order becomes the order of summary.games. A
// metric's scale turns the stored value into the shown one. For example, a stored successRate of
// 0.85 times 100 shows as "85 %", and a durationMs of 12345 times 0.001 with one decimal shows as
// "12.3 s".
const std::vector<ProgressGame>& progressGames()
{
    static const std::vector<ProgressGame> games {
        {"target-reach", "四方挥腕挑战",
            {{"successRate", "成功率", "%", 100.0, 0, true},
                {"averageReactionTimeMs", "平均反应时间", "ms", 1.0, 0, false}}},
        {"trajectory-follow", "8字轨迹跟随",
            {{"averageTrackingError", "平均偏差", "", 1.0, 2, false},
                {"inToleranceRatio", "范围内占比", "%", 100.0, 0, true}}},
        {"kart-racing", "欢乐卡丁车",
            {{"durationMs", "用时", "s", 0.001, 1, false}, {"collectedCoins", "金币", "枚", 1.0, 0, true}}},
        {"river-drift", "森林溪谷漂流",
            {{"collectedCoins", "金币", "枚", 1.0, 0, true},
                {"collisionCount", "碰撞", "次", 1.0, 0, false}}},
    };
    return games;
}

// Linear search over the short table. The returned pointer points into the function-static vector,
// which lives until the program ends; an unknown id gives nullptr.
const ProgressGame* findProgressGame(const std::string& gameId)
{
    const auto& games = progressGames();
    const auto found = std::find_if(
        games.begin(), games.end(), [&gameId](const auto& game) { return game.gameId == gameId; });
    return found != games.end() ? &*found : nullptr;
}

std::string fixedText(double value, int decimals)
{
    // A value that rounds to zero prints as "0", never as "-0".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string formatMetric(const ProgressMetric& metric, double value)
{
    const std::string text = fixedText(value, metric.decimals);
    // Metrics with an empty unit, such as the tracking error, get no trailing space.
    return metric.unit.empty() ? text : text + " " + metric.unit;
}

// id and gameId fall back to empty strings. A record without a result object is still a session,
// with no duration and no values, so it counts toward activity but adds no trend point.
std::optional<ProgressSession> progressSessionOf(const nlohmann::ordered_json& record)
{
    if (!record.is_object())
        return std::nullopt;
    const auto completedAt = finiteNumber(record, "completedAt");
    // 2^53: larger times are not whole milliseconds any more and lie far beyond any real session.
    if (!completedAt || *completedAt <= 0.0 || *completedAt > 9007199254740992.0)
        return std::nullopt;
    ProgressSession session;
    session.id = textField(record, "id");
    session.gameId = textField(record, "gameId");
    // The conversion truncates toward zero, so a fractional time is cut to whole milliseconds.
    session.completedAt = static_cast<std::int64_t>(*completedAt);
    const auto result = record.find("result");
    if (result == record.end() || !result->is_object())
        return session;
    // A negative duration is dropped rather than clamped; an absent duration later counts as 0
    // minutes.
    if (const auto duration = finiteNumber(*result, "durationMs"); duration && *duration >= 0.0)
        session.durationMs = duration;
    // An unknown game id yields no values. Only the keys listed for the game are read, and each is
    // multiplied by its scale here, so every later stage works in display units.
    if (const ProgressGame* game = findProgressGame(session.gameId)) {
        for (const auto& metric : game->metrics) {
            if (const auto value = finiteNumber(*result, metric.key))
                session.values.emplace(metric.key, *value * metric.scale);
        }
    }
    return session;
}

// Takes the sessions by value so it can filter and sort them in place and then move them into the
// result. The order of steps matters, because the day, week and trend loops below all rely on the
// sorted order.
ProgressSummary summarizeProgress(std::vector<ProgressSession> sessions,
    const std::vector<RangeMeasurement>& range, const LocalCalendar& calendar, const ProgressWindow& window)
{
    ProgressSummary summary;
    std::erase_if(sessions, [&](const ProgressSession& session) {
        return !inWindow(calendar.dayOf(session.completedAt), window);
    });
    // Ties on time are broken by id, so the result does not depend on the input order. Equal local
    // days then sit next to each other, which the day loop below needs.
    std::sort(
        sessions.begin(), sessions.end(), [](const ProgressSession& left, const ProgressSession& right) {
            return left.completedAt != right.completedAt ? left.completedAt < right.completedAt
                                                         : left.id < right.id;
        });

    for (const auto& game : progressGames()) {
        GameTrend trend {game.gameId, game.gameName, 0, {}};
        for (const auto& metric : game.metrics) {
            MetricTrend series {metric, {}, {}};
            // Sessions of other games, and sessions missing this metric, are skipped. Two metrics
            // of one game can therefore have different point counts.
            for (const auto& session : sessions) {
                if (session.gameId != game.gameId)
                    continue;
                if (const auto value = session.values.find(metric.key); value != session.values.end())
                    series.sessions.push_back({session.completedAt, value->second});
            }
            series.weeks = weeklyMeans(series.sessions, calendar);
            trend.metrics.push_back(std::move(series));
        }
        // Counts every windowed session of the game, including sessions that carry no metric
        // values.
        trend.sessionCount = static_cast<int>(std::count_if(sessions.begin(), sessions.end(),
            [&game](const ProgressSession& session) { return session.gameId == game.gameId; }));
        summary.games.push_back(std::move(trend));
    }

    for (const auto& session : sessions) {
        const DayNumber day = calendar.dayOf(session.completedAt);
        // A session without a duration adds to the day's count but adds no minutes; for example,
        // 90000 ms becomes 1.5 minutes.
        const double minutes = session.durationMs.value_or(0.0) / 60000.0;
        if (summary.days.empty() || summary.days.back().day != day)
            summary.days.push_back({day, 0, 0.0});
        ++summary.days.back().sessions;
        summary.days.back().minutes += minutes;
        summary.totalMinutes += minutes;
    }

    // An open window end is taken from the first or last trained day. With no sessions and an open
    // end, no weeks are produced. A window with both ends set still yields its weeks, all zero.
    std::optional<DayNumber> first = window.firstDay;
    std::optional<DayNumber> last = window.lastDay;
    if (!summary.days.empty()) {
        first = first.value_or(summary.days.front().day);
        last = last.value_or(summary.days.back().day);
    }
    if (first && last && *first <= *last) {
        auto day = summary.days.begin();
        // One iterator consumes the days in order while the weeks advance, so the work is linear
        // in weeks plus days. Example: if first is 2 days after a week start s and last is s + 11,
        // weeks s and s + 7 are emitted, and s + 14 stops the loop.
        for (DayNumber start = weekStart(*first); start <= *last; start += 7) {
            WeekActivity week {start, isoWeek(start), 0, 0.0};
            // Every day in summary.days lies between first and last, so the inner loop never has
            // to skip days before the current week.
            for (; day != summary.days.end() && day->day < start + 7; ++day) {
                week.sessions += day->sessions;
                week.minutes += day->minutes;
            }
            summary.weeks.push_back(week);
        }
    }

    // The range list is not re-sorted here, so its input order carries through. That order is
    // oldest first when the list comes from parseRangeHistory or withMeasurement.
    for (const auto& measurement : range) {
        if (inWindow(calendar.dayOf(measurement.measuredAt), window))
            summary.range.push_back(measurement);
    }
    summary.sessions = std::move(sessions);
    return summary;
}

// Produces exactly 7 * weeks entries; for example, weeks = 2 gives the previous week plus today's
// week, 14 days. summary.days must be oldest first for the lower_bound and the single forward
// pass. Days absent from the summary, including days outside its window, show as zero.
std::vector<DayActivity> calendarStrip(const ProgressSummary& summary, DayNumber today, int weeks)
{
    std::vector<DayActivity> strip;
    if (weeks <= 0)
        return strip;
    const DayNumber first = weekStart(today) - 7 * static_cast<DayNumber>(weeks - 1);
    // Skips trained days that fall before the strip's first day.
    auto trained = std::lower_bound(summary.days.begin(), summary.days.end(), first,
        [](const DayActivity& activity, DayNumber day) { return activity.day < day; });
    for (DayNumber day = first; day < first + 7 * static_cast<DayNumber>(weeks); ++day) {
        if (trained != summary.days.end() && trained->day == day)
            strip.push_back(*trained++);
        else
            strip.push_back({day, 0, 0.0});
    }
    return strip;
}

} // namespace corvanta
