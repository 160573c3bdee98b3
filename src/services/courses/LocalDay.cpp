/*
 * Converts the injected clock's millisecond reading into a calendar date in the stored zone, and
 * measures the time left until the next local midnight.
 */
#include "courses/LocalDay.h"

#include "time/Clock.h"

#include <QDateTime>

#include <algorithm>

namespace corvanta {

LocalDay::LocalDay(Clock& clock, QTimeZone zone)
    : m_clock(clock)
    , m_zone(std::move(zone))
{
}

DayKey LocalDay::today() const
{
    // The date is taken in m_zone, so the midnight boundary follows that zone rather than UTC.
    const QDate date = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs(), m_zone).date();
    return {date.year(), date.month(), date.day()};
}

std::chrono::milliseconds LocalDay::untilNextDay() const
{
    const auto now = m_clock.nowMs();
    const QDate date = QDateTime::fromMSecsSinceEpoch(now, m_zone).date();
    // startOfDay() copes with zones whose midnight is skipped by a daylight-saving change.
    const auto next = date.addDays(1).startOfDay(m_zone).toMSecsSinceEpoch();
    // The result is at least 1 ms. For example, at 23:59:59.500 it returns 500 ms.
    return std::chrono::milliseconds {std::max<qint64>(1, next - now)};
}

} // namespace corvanta
