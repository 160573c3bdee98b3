#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvanta {

/// A calendar day as a count of days since 1970-01-01.
using DayNumber = std::int64_t;

struct CivilDate {
    int year = 1970;
    int month = 1; ///< 1..12
    int day = 1; ///< 1..31

    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct IsoWeek {
    int year = 1970;
    int week = 1; ///< 1..53

    friend auto operator<=>(const IsoWeek&, const IsoWeek&) = default;
};

[[nodiscard]] CivilDate civilDate(DayNumber day);
[[nodiscard]] DayNumber dayNumber(const CivilDate& date);
/// 0 for Monday … 6 for Sunday.
[[nodiscard]] int isoWeekday(DayNumber day);
/// The Monday that starts the ISO week of `day`.
[[nodiscard]] DayNumber weekStart(DayNumber day);
[[nodiscard]] IsoWeek isoWeek(DayNumber day);
/// "2026-03-09".
[[nodiscard]] std::string isoDateText(DayNumber day);
/// Reads "YYYY-MM-DD"; false for anything else, including dates that do not exist.
[[nodiscard]] bool parseIsoDate(const std::string& text, DayNumber& day);

/// Turns wall-clock times into local calendar days. The offset from UTC is asked per instant, so a
/// time zone with summer time places every session on the day its user saw.
class LocalCalendar {
public:
    /// Milliseconds to add to a UTC time to get local time at that instant.
    using UtcOffset = std::function<std::int64_t(std::int64_t utcMs)>;

    explicit LocalCalendar(UtcOffset offset);
    /// A calendar in UTC or another zone without summer time.
    static LocalCalendar fixed(std::int64_t offsetMs);

    [[nodiscard]] DayNumber dayOf(std::int64_t utcMs) const;
    /// "2026-03-09 18:05" in local time.
    [[nodiscard]] std::string dateTimeText(std::int64_t utcMs) const;
    /// The UTC time at which local `day` begins (first guess by the offset at that day's UTC midnight).
    [[nodiscard]] std::int64_t startOf(DayNumber day) const;

private:
    UtcOffset m_offset;
};

} // namespace corvanta
