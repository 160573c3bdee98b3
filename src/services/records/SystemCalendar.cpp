/*
 * Gives LocalCalendar the machine's own UTC offset at each instant.
 */
#include "records/SystemCalendar.h"

#include <QDateTime>

namespace corvanta {

LocalCalendar systemCalendar()
{
    return LocalCalendar([](std::int64_t utcMs) {
        // Qt gives the offset in seconds; times 1000 gives milliseconds, e.g. 3600 s becomes
        // 3600000.
        return static_cast<std::int64_t>(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
    });
}

} // namespace corvanta
