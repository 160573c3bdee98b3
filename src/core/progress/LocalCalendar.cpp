/*
 * Converts between day numbers counted from 1970-01-01 and proleptic Gregorian dates, derives ISO
 * weekdays and weeks, and reads and writes the YYYY-MM-DD form. LocalCalendar adds a UTC offset,
 * asked per instant from its callback, to turn UTC milliseconds into local days and local
 * date-time text. It also goes back from a local day to its start in UTC. Divisions that can see
 * negative values go through floorDiv, so days before 1970 round down instead of towards zero.
 */
#include "progress/LocalCalendar.h"

#include <array>
#include <cstdio>
#include <utility>

namespace corvanta {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

std::int64_t floorDiv(std::int64_t value, std::int64_t divisor)
{
    // C++ division truncates towards zero; this subtracts one when there is a remainder and the
    // signs differ, e.g. floorDiv(−1, 86400000) is −1, not 0.
    return value / divisor - (value % divisor != 0 && (value < 0) != (divisor < 0) ? 1 : 0);
}

} // namespace

// Days from civil and back after H. Hinnant's public-domain algorithms (proleptic Gregorian calendar).
CivilDate civilDate(DayNumber day)
{
    // Shifts the count so day 0 is 0000-03-01, putting each leap day at the end of its computed
    // year; eras are 400-year blocks of 146097 days.
    const std::int64_t z = day + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months are counted from March, so mp 10 and 11 are January and February, which belong to the
    // next civil year.
    const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const auto y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

DayNumber dayNumber(const CivilDate& date)
{
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = date.month > 2 ? date.month - 3 : date.month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Day 0 maps to 3 (Thursday); adding 7 before the last modulo keeps negative days in 0..6, e.g.
// day −1 gives ((−1) + 7 + 3) % 7 = 2, Wednesday.
int isoWeekday(DayNumber day)
{
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((day % 7) + 7 + 3) % 7);
}

DayNumber weekStart(DayNumber day)
{
    return day - isoWeekday(day);
}

IsoWeek isoWeek(DayNumber day)
{
    // The ISO week belongs to the year of its Thursday and counts from that year's first Thursday.
    const DayNumber thursday = weekStart(day) + 3;
    const int year = civilDate(thursday).year;
    const DayNumber firstOfYear = dayNumber({year, 1, 1});
    // E.g. a week whose Thursday falls on 1 January is week 1, and one whose Thursday falls on 8
    // January is week 2.
    return {year, static_cast<int>((thursday - firstOfYear) / 7 + 1)};
}

std::string isoDateText(DayNumber day)
{
    const CivilDate date = civilDate(day);
    std::array<char, 16> text {};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
    return text.data();
}

bool parseIsoDate(const std::string& text, DayNumber& day)
{
    // Only the exact ten-character form passes; signs, spaces or a five-digit year fail here.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int parts[3] = {0, 0, 0};
    const std::pair<std::size_t, std::size_t> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < spans[i].second; ++k) {
            const char c = text[spans[i].first + k];
            if (c < '0' || c > '9')
                return false;
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    const CivilDate date {parts[0], parts[1], parts[2]};
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    const DayNumber candidate = dayNumber(date);
    // The round trip rejects days past the month's end, e.g. 2023-02-29 turns into the day of
    // 2023-03-01 and no longer matches.
    if (civilDate(candidate) != date)
        return false;
    day = candidate;
    return true;
}

LocalCalendar::LocalCalendar(UtcOffset offset)
    : m_offset(std::move(offset))
{
}

LocalCalendar LocalCalendar::fixed(std::int64_t offsetMs)
{
    // The captured offset is returned for every instant, whatever time is asked.
    return LocalCalendar([offsetMs](std::int64_t) { return offsetMs; });
}

DayNumber LocalCalendar::dayOf(std::int64_t utcMs) const
{
    // The offset is added before flooring, so 20:00 UTC at an offset of +8 h falls on the next
    // local day.
    return floorDiv(utcMs + m_offset(utcMs), kDayMs);
}

std::string LocalCalendar::dateTimeText(std::int64_t utcMs) const
{
    const std::int64_t local = utcMs + m_offset(utcMs);
    // The local milliseconds since local midnight are truncated to whole minutes, so 18:05:59
    // prints as 18:05.
    const std::int64_t minutes = (local - floorDiv(local, kDayMs) * kDayMs) / 60000;
    std::array<char, 8> clock {};
    std::snprintf(clock.data(), clock.size(), "%02d:%02d", static_cast<int>(minutes / 60),
        static_cast<int>(minutes % 60));
    return isoDateText(floorDiv(local, kDayMs)) + " " + clock.data();
}

std::int64_t LocalCalendar::startOf(DayNumber day) const
{
    const std::int64_t utcMidnight = day * kDayMs;
    // The offset is taken at that day's UTC midnight, not at the local midnight itself.
    return utcMidnight - m_offset(utcMidnight);
}

} // namespace corvanta
