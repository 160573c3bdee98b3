#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

/// A local calendar date, the key of a day's check-ins ("2026-03-07").
struct DayKey {
    int year = 1970;
    int month = 1;
    int day = 1;

    friend bool operator==(const DayKey&, const DayKey&) = default;
    friend auto operator<=>(const DayKey&, const DayKey&) = default;
};

/// "YYYY-MM-DD", zero-padded.
[[nodiscard]] std::string formatDayKey(const DayKey& day);
/// The date written exactly in that shape and existing in the calendar ("2026-02-30" does not);
/// nullopt otherwise.
[[nodiscard]] std::optional<DayKey> parseDayKey(std::string_view text);
/// The day `offset` days after `day` (before it when negative).
[[nodiscard]] DayKey addDays(const DayKey& day, int offset);

} // namespace corvanta
