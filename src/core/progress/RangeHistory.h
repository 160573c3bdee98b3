#pragma once

#include "motion/MotionConfig.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

/// One accepted range-of-motion measurement, as the progress over time keeps it.
struct RangeMeasurement {
    std::int64_t measuredAt = 0; ///< wall-clock ms
    DirectionalRange range;

    friend bool operator==(const RangeMeasurement&, const RangeMeasurement&) = default;
};

/// The history keeps the newest measurements only: a person measuring daily for more than a year still
/// fits, and the stored text stays small enough to read on every page visit.
inline constexpr std::size_t kRangeHistoryLimit = 500;

/// The stored text as measurements, oldest first. Anything unusable is dropped entry by entry (text that
/// is not JSON or not an array gives none; entries without a time above 0 or with a range that is not
/// four finite, non-negative maxima are left out), so one damaged entry never hides the others.
[[nodiscard]] std::vector<RangeMeasurement> parseRangeHistory(std::string_view text);
[[nodiscard]] std::string rangeHistoryText(const std::vector<RangeMeasurement>& history);
/// `history` with `measurement` added in time order, keeping the newest kRangeHistoryLimit.
[[nodiscard]] std::vector<RangeMeasurement> withMeasurement(
    std::vector<RangeMeasurement> history, const RangeMeasurement& measurement);

} // namespace corvanta
