#include "time/SystemTime.h"

#include <QCoroTimer>
#include <QDateTime>

#include <algorithm>

namespace corvanta {

SystemTime::SystemTime()
{
    m_monotonic.start();
}

QCoro::Task<> SystemTime::wait(std::chrono::milliseconds duration)
{
    // The timer lives in the coroutine frame, not in this object, so a wait outlives SystemTime safely.
    co_await QCoro::sleepFor(std::max(duration, std::chrono::milliseconds {0}));
}

std::int64_t SystemTime::nowMs() const
{
    return std::max<std::int64_t>(QDateTime::currentMSecsSinceEpoch(), 0);
}

double SystemTime::monotonicMs() const
{
    return static_cast<double>(m_monotonic.nsecsElapsed()) / 1'000'000.0;
}

} // namespace corvanta
