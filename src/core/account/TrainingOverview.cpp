#include "account/TrainingOverview.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

TrainingOverview summarizeTraining(
    const std::vector<RecordTotalsInput>& records, std::int64_t todayStartMs, std::int64_t tomorrowStartMs)
{
    TrainingOverview overview;
    for (const auto& record : records) {
        ++overview.count;
        if (std::isfinite(record.durationMs))
            overview.totalDurationMs += record.durationMs;
        if (record.completedAt >= todayStartMs && record.completedAt < tomorrowStartMs)
            ++overview.todayCount;
    }
    return overview;
}

std::string formatTrainingDuration(double totalMs)
{
    // Far beyond any real total, and small enough to stay exact as a whole number.
    constexpr double kMostMinutes = 1e12;
    const double minutes = std::min(totalMs / 60000.0, kMostMinutes);
    if (!(minutes > 0))
        return "0 分钟";
    if (minutes < 1)
        return "不足 1 分钟";
    // Rounding whole minutes first carries 119.7 minutes to "2 小时" rather than "1 小时 60 分钟".
    const auto rounded = static_cast<long long>(std::round(minutes));
    const auto hours = rounded / 60;
    const auto rest = rounded % 60;
    if (hours == 0)
        return std::to_string(rest) + " 分钟";
    const auto text = std::to_string(hours) + " 小时";
    return rest == 0 ? text : text + " " + std::to_string(rest) + " 分钟";
}

} // namespace corvanta
