/*
 * Reads, writes and summarises the per-course check-in ledger. Reading filters stored JSON down to
 * sorted, distinct, valid day keys per course. checkInStats relies on that order for its binary
 * search and addCheckIn keeps it with an ordered insert. Writing dumps the map as a JSON object of
 * arrays.
 */
#include "courses/CheckInLedger.h"

#include "json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace corvanta {

CheckInLedger readCheckInLedger(std::string_view text)
{
    const auto stored = parseBoundedJson(text);
    CheckInLedger ledger;
    if (!stored.is_object())
        return ledger;
    for (const auto& [courseId, days] : stored.items()) {
        if (!days.is_array())
            continue;
        // A std::set both drops duplicate days and sorts them; the fixed-width "YYYY-MM-DD" text
        // sorts in date order.
        std::set<std::string> valid;
        for (const auto& day : days) {
            if (day.is_string() && parseDayKey(day.get_ref<const std::string&>()))
                valid.insert(day.get<std::string>());
        }
        if (!valid.empty())
            ledger[courseId] = {valid.begin(), valid.end()};
    }
    return ledger;
}

std::string writeCheckInLedger(const CheckInLedger& ledger)
{
    return nlohmann::json(ledger).dump();
}

CheckInStats checkInStats(const CheckInLedger& ledger, const DayKey& today)
{
    CheckInStats stats;
    const std::string todayKey = formatDayKey(today);
    std::set<std::string> days;
    for (const auto& [courseId, courseDays] : ledger) {
        stats.total += static_cast<int>(courseDays.size());
        // Relies on each list being sorted, as readCheckInLedger and addCheckIn keep it.
        if (std::binary_search(courseDays.begin(), courseDays.end(), todayKey))
            ++stats.today;
        days.insert(courseDays.begin(), courseDays.end());
    }
    // With no check-in yet today, the count starts from yesterday so the streak is not reset
    // before today's first one; e.g. days 05 and 06 of a month with today the 07 give a streak of
    // 2.
    DayKey day = days.contains(todayKey) ? today : addDays(today, -1);
    while (days.contains(formatDayKey(day))) {
        ++stats.streak;
        day = addDays(day, -1);
    }
    return stats;
}

void addCheckIn(CheckInLedger& ledger, const std::string& courseId, const DayKey& day)
{
    // operator[] creates an empty list for a course id seen for the first time.
    auto& days = ledger[courseId];
    const std::string key = formatDayKey(day);
    // lower_bound finds the first day not before key, so inserting there keeps the order, and an
    // equal day there means the check-in already exists.
    const auto place = std::lower_bound(days.begin(), days.end(), key);
    if (place == days.end() || *place != key)
        days.insert(place, key);
}

} // namespace corvanta
