/*
 * Converts between DayKey and fixed "YYYY-MM-DD" text, and moves dates by whole days through
 * std::chrono's calendar types, which also decide whether a date exists.
 */
#include "courses/DayKey.h"

#include <chrono>
#include <cstdio>

namespace corvanta {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Expects every character to be a digit, as parseDayKey checks before calling it.
int digits(std::string_view text)
{
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

std::chrono::year_month_day toCalendar(const DayKey& day)
{
    return std::chrono::year {day.year} / std::chrono::month {static_cast<unsigned>(day.month)}
    / std::chrono::day {static_cast<unsigned>(day.day)};
}

} // namespace

std::string formatDayKey(const DayKey& day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

std::optional<DayKey> parseDayKey(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0U, 1U, 2U, 3U, 5U, 6U, 8U, 9U}) {
        if (!isDigit(text[i]))
            return std::nullopt;
    }
    const DayKey day {digits(text.substr(0, 4)), digits(text.substr(5, 2)), digits(text.substr(8, 2))};
    // Month and day are bounded first; ok() then rejects days the month lacks, e.g. "2026-02-30",
    // and applies leap years, so "2024-02-29" passes while "2025-02-29" fails.
    if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31 || !toCalendar(day).ok())
        return std::nullopt;
    return day;
}

DayKey addDays(const DayKey& day, int offset)
{
    // Going through sys_days counts whole days across month and year ends, e.g. 2026-03-01 minus
    // one day gives 2026-02-28.
    const std::chrono::year_month_day moved {
        std::chrono::sys_days {toCalendar(day)} + std::chrono::days {offset}};
    return {static_cast<int>(moved.year()), static_cast<int>(static_cast<unsigned>(moved.month())),
        static_cast<int>(static_cast<unsigned>(moved.day()))};
}

} // namespace corvanta
