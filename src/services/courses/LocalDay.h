#pragma once

#include "courses/DayKey.h"

#include <QTimeZone>

#include <chrono>

namespace corvanta {

class Clock;

/// Today's local calendar date, read from the injected clock in the machine's time zone (or the zone a
/// test gives), so that check-ins follow the wall calendar the user sees.
class LocalDay {
public:
    /// `clock` must outlive the calendar.
    explicit LocalDay(Clock& clock, QTimeZone zone = QTimeZone::systemTimeZone());

    [[nodiscard]] DayKey today() const;
    /// How long until the local date changes, by the clock's current reading.
    [[nodiscard]] std::chrono::milliseconds untilNextDay() const;

private:
    Clock& m_clock;
    QTimeZone m_zone;
};

} // namespace corvanta
