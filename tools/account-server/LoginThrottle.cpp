#include "LoginThrottle.h"

#include "AccountStore.h"

#include <algorithm>

namespace corvanta::account {

namespace {

QString phoneKey(const QString& phone, const QString& address)
{
    return QStringLiteral("phone:") + phone + QLatin1Char('@') + address;
}

QString addressKey(const QString& address)
{
    return QStringLiteral("address:") + address;
}

} // namespace

LoginThrottle::LoginThrottle(AccountStore* store, Policy policy)
    : m_store(store)
    , m_policy(policy)
{
}

std::chrono::milliseconds LoginThrottle::blockAfter(int failures, int freeFailures, const Policy& policy)
{
    if (failures < freeFailures)
        return std::chrono::milliseconds(0);
    std::chrono::milliseconds block = policy.firstBlock;
    for (int doubling = freeFailures; doubling < failures && block < policy.longestBlock; ++doubling)
        block *= 2;
    return std::min(block, policy.longestBlock);
}

std::optional<std::int64_t> LoginThrottle::blockedUntil(
    const QString& phone, const QString& address, std::int64_t nowMs) const
{
    const std::optional<std::int64_t> byPhone
        = blockedUntil(phoneKey(phone, address), m_policy.freeFailuresPerPhone, m_policy.phoneMemory, nowMs);
    const std::optional<std::int64_t> byAddress
        = blockedUntil(addressKey(address), m_policy.freeFailuresPerAddress, m_policy.addressMemory, nowMs);
    if (byPhone && byAddress)
        return std::max(*byPhone, *byAddress);
    return byPhone ? byPhone : byAddress;
}

std::optional<std::int64_t> LoginThrottle::blockedUntil(
    const QString& key, int freeFailures, std::chrono::milliseconds memory, std::int64_t nowMs) const
{
    const std::optional<LoginFailures> failures = m_store->loginFailures(key);
    if (!failures || failures->lastFailureAt <= nowMs - memory.count())
        return std::nullopt;
    const std::int64_t until
        = failures->lastFailureAt + blockAfter(failures->count, freeFailures, m_policy).count();
    if (until <= nowMs)
        return std::nullopt;
    return until;
}

void LoginThrottle::recordFailure(const QString& phone, const QString& address, std::int64_t nowMs) const
{
    m_store->removeStaleLoginFailures(nowMs - std::max(m_policy.phoneMemory, m_policy.addressMemory).count());
    m_store->addLoginFailure(phoneKey(phone, address), nowMs, nowMs - m_policy.phoneMemory.count());
    m_store->addLoginFailure(addressKey(address), nowMs, nowMs - m_policy.addressMemory.count());
}

void LoginThrottle::recordSuccess(const QString& phone, const QString& address) const
{
    m_store->clearLoginFailures(phoneKey(phone, address));
}

} // namespace corvanta::account
