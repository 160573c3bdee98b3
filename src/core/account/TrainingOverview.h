#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvanta {

/// The two fields of a stored record the personal page sums up.
struct RecordTotalsInput {
    std::int64_t completedAt = 0;
    /// `result.durationMs`; 0 when the record has none.
    double durationMs = 0;
};

struct TrainingOverview {
    int count = 0;
    double totalDurationMs = 0;
    int todayCount = 0;
};

/// Count, summed duration and the records completed within [todayStartMs, tomorrowStartMs), the bounds of
/// the current local calendar day.
TrainingOverview summarizeTraining(
    const std::vector<RecordTotalsInput>& records, std::int64_t todayStartMs, std::int64_t tomorrowStartMs);

} // namespace corvanta
