#pragma once

#include "courses/DayKey.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

/// Every course's check-in days, as stored: course id → ascending, distinct day keys.
using CheckInLedger = std::map<std::string, std::vector<std::string>>;

struct CheckInStats {
    /// Courses checked in today.
    int today = 0;
    /// Consecutive days with at least one check-in, ending today or, before today's first one, yesterday.
    int streak = 0;
    /// Every stored check-in of every course.
    int total = 0;

    friend bool operator==(const CheckInStats&, const CheckInStats&) = default;
};

/// Reads the stored text. Anything but a JSON object reads as no check-ins; per course only lists
/// survive, and of their entries only real calendar dates in the "YYYY-MM-DD" shape, distinct and sorted;
/// courses left without a date are dropped.
[[nodiscard]] CheckInLedger readCheckInLedger(std::string_view text);
[[nodiscard]] std::string writeCheckInLedger(const CheckInLedger& ledger);

[[nodiscard]] CheckInStats checkInStats(const CheckInLedger& ledger, const DayKey& today);

/// Adds `day` to the course's days unless it is there already; the list stays sorted.
void addCheckIn(CheckInLedger& ledger, const std::string& courseId, const DayKey& day);

} // namespace corvanta
