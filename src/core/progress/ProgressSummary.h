#pragma once

#include "progress/LocalCalendar.h"
#include "progress/RangeHistory.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// A headline figure of a game's result as the progress shows it: the stored value times `scale`.
struct ProgressMetric {
    std::string key; ///< field of the stored result
    std::string label;
    std::string unit; ///< after the value, may be empty
    double scale = 1.0;
    int decimals = 0;
    bool higherIsBetter = true;
};

struct ProgressGame {
    std::string gameId;
    std::string gameName;
    std::vector<ProgressMetric> metrics;
};

/// The four games in the order the progress page shows them, each with its two headline metrics.
[[nodiscard]] const std::vector<ProgressGame>& progressGames();
[[nodiscard]] const ProgressGame* findProgressGame(const std::string& gameId);
/// `value` with `decimals` decimals; a value that rounds to zero is "0" (never "-0").
[[nodiscard]] std::string fixedText(double value, int decimals);
/// `value` with the metric's decimals and unit ("85 %", "312 ms").
[[nodiscard]] std::string formatMetric(const ProgressMetric& metric, double value);

/// What the progress needs of one stored record.
struct ProgressSession {
    std::string id;
    std::string gameId;
    std::int64_t completedAt = 0; ///< wall-clock ms
    std::optional<double> durationMs;
    /// The game's headline metrics that the record carries as finite numbers, scaled for display.
    std::map<std::string, double> values;
};

/// The session of a stored record; nullopt when it has no completion time above 0, so it cannot be
/// placed in time. Metrics that are missing or not finite are left out, never read as 0.
[[nodiscard]] std::optional<ProgressSession> progressSessionOf(const nlohmann::ordered_json& record);

struct SessionPoint {
    std::int64_t completedAt = 0;
    double value = 0.0;
};

struct WeekPoint {
    DayNumber weekStart = 0;
    IsoWeek week;
    double mean = 0.0;
    int sessions = 0;
};

struct MetricTrend {
    ProgressMetric metric;
    /// Oldest first; sessions without this metric are not points.
    std::vector<SessionPoint> sessions;
    /// Weeks that have at least one point, oldest first.
    std::vector<WeekPoint> weeks;
};

struct GameTrend {
    std::string gameId;
    std::string gameName;
    int sessionCount = 0;
    std::vector<MetricTrend> metrics;
};

struct WeekActivity {
    DayNumber weekStart = 0;
    IsoWeek week;
    int sessions = 0;
    double minutes = 0.0;
};

struct DayActivity {
    DayNumber day = 0;
    int sessions = 0;
    double minutes = 0.0;
};

/// Local days to include, both ends inclusive; an open end takes everything on that side.
struct ProgressWindow {
    std::optional<DayNumber> firstDay;
    std::optional<DayNumber> lastDay;
};

struct ProgressSummary {
    /// One entry per game of progressGames(), in that order, also when it has no sessions.
    std::vector<GameTrend> games;
    /// Every week from the first to the last (the window's, when it has ends), empty weeks included:
    /// a week without training is a real zero.
    std::vector<WeekActivity> weeks;
    /// Days with at least one session, oldest first.
    std::vector<DayActivity> days;
    /// Measurements inside the window, oldest first.
    std::vector<RangeMeasurement> range;
    /// Sessions inside the window, oldest first (ties by id).
    std::vector<ProgressSession> sessions;
    double totalMinutes = 0.0;
};

[[nodiscard]] ProgressSummary summarizeProgress(std::vector<ProgressSession> sessions,
    const std::vector<RangeMeasurement>& range, const LocalCalendar& calendar,
    const ProgressWindow& window = {});

/// The `weeks` whole weeks ending with the week of `today`, day by day (Monday first), with the
/// summary's activity; days after `today` are included with none.
[[nodiscard]] std::vector<DayActivity> calendarStrip(
    const ProgressSummary& summary, DayNumber today, int weeks);

} // namespace corvanta
