/*
 * Tallies stored records in one pass: every record adds to the count, finite durations add to the
 * total, and completion times inside the half-open day range add to today's count.
 */
#include "account/TrainingOverview.h"

#include <cmath>

namespace corvanta {

TrainingOverview summarizeTraining(
    const std::vector<RecordTotalsInput>& records, std::int64_t todayStartMs, std::int64_t tomorrowStartMs)
{
    TrainingOverview overview;
    for (const auto& record : records) {
        ++overview.count;
        // NaN or infinite durations are skipped, so one bad record cannot turn the whole total
        // into NaN or infinity.
        if (std::isfinite(record.durationMs))
            overview.totalDurationMs += record.durationMs;
        if (record.completedAt >= todayStartMs && record.completedAt < tomorrowStartMs)
            ++overview.todayCount;
    }
    return overview;
}

} // namespace corvanta
