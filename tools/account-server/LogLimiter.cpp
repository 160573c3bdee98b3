/*
 * Counts log lines per kind under one mutex: each kind's budget restarts when its window has
 * passed, refuses lines past the limit while counting them, and hands that count to the next line
 * it allows.
 */
#include "LogLimiter.h"

#include "time/Clock.h"

namespace corvanta::account {

LogLimiter::LogLimiter(const Clock* clock, int linesPerWindow, std::chrono::milliseconds window)
    : m_clock(clock)
    , m_linesPerWindow(linesPerWindow)
    , m_windowMs(static_cast<double>(window.count()))
{
}

LogLimiter::Verdict LogLimiter::admit(int kind)
{
    const double now = m_clock->monotonicMs();
    const std::lock_guard lock(m_mutex);
    auto [found, added] = m_budgets.try_emplace(kind, Budget {now, 0, 0});
    Budget& budget = found->second;
    // A new budget already starts now, so only an old one is restarted, once a full window has
    // passed.
    if (!added && now - budget.windowStart >= m_windowMs) {
        budget.windowStart = now;
        budget.written = 0;
    }
    if (budget.written >= m_linesPerWindow) {
        ++budget.suppressed;
        return {false, 0};
    }
    ++budget.written;
    const Verdict verdict {true, budget.suppressed};
    budget.suppressed = 0;
    return verdict;
}

} // namespace corvanta::account
