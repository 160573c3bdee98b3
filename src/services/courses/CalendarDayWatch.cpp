/*
 * Polls the local date on a detached coroutine and emits dayChanged when the date differs from the
 * last one seen. start and stop both advance a generation counter, so any older loop quits at its
 * next wake-up.
 */
#include "courses/CalendarDayWatch.h"

#include "courses/LocalDay.h"
#include "sensor/DetachedTask.h"
#include "time/Delay.h"

#include <algorithm>

namespace corvanta {

CalendarDayWatch::CalendarDayWatch(LocalDay& calendar, Delay& delay, QObject* parent)
    : QObject(parent)
    , m_calendar(calendar)
    , m_delay(delay)
{
}

void CalendarDayWatch::start()
{
    if (m_watching)
        return;
    m_watching = true;
    m_day = m_calendar.today();
    // The new loop receives a generation that no other loop holds, so a stop followed by a start
    // leaves the old loop stale.
    startDetached(this, &CalendarDayWatch::watch, ++m_generation);
}

void CalendarDayWatch::stop()
{
    m_watching = false;
    ++m_generation;
}

QCoro::Task<> CalendarDayWatch::watch(QPointer<CalendarDayWatch> self, std::uint64_t generation)
{
    for (;;) {
        // With 3 hours left until midnight, the wait is cut to 60 seconds.
        co_await m_delay.wait(std::min(m_calendar.untilNextDay(), kRecheck));
        if (!self || generation != m_generation)
            co_return;
        const DayKey today = m_calendar.today();
        if (today != m_day) {
            m_day = today;
            // A slot may stop or destroy the watch, so the loop checks again before waiting.
            emit dayChanged();
            if (!self || generation != m_generation)
                co_return;
        }
    }
}

} // namespace corvanta
