#include "LoginThrottle.h"

namespace corvanta::account {

namespace {

/// Above this many tracked phones, expired entries are dropped before adding one, so a stream of
/// failed logins for ever new phones cannot grow the table without bound.
constexpr qsizetype kPruneAbove = 10'000;

} // namespace

LoginThrottle::LoginThrottle(int maxFailures, std::int64_t windowMs)
    : m_maxFailures(maxFailures)
    , m_windowMs(windowMs)
{
}

std::optional<std::int64_t> LoginThrottle::blockedUntil(const QString& phone, std::int64_t nowMs) const
{
    const auto found = m_failures.constFind(phone);
    if (found == m_failures.cend() || found->count < m_maxFailures)
        return std::nullopt;
    const std::int64_t until = found->windowStart + m_windowMs;
    if (nowMs >= until)
        return std::nullopt;
    return until;
}

void LoginThrottle::recordFailure(const QString& phone, std::int64_t nowMs)
{
    if (m_failures.size() > kPruneAbove)
        forgetExpired(nowMs);
    Failures& failures = m_failures[phone];
    if (failures.count == 0 || nowMs >= failures.windowStart + m_windowMs)
        failures = Failures {nowMs, 0};
    ++failures.count;
}

void LoginThrottle::recordSuccess(const QString& phone)
{
    m_failures.remove(phone);
}

void LoginThrottle::forgetExpired(std::int64_t nowMs)
{
    m_failures.removeIf(
        [this, nowMs](const auto& entry) { return nowMs >= entry.value().windowStart + m_windowMs; });
}

} // namespace corvanta::account
