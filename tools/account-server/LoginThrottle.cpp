/*
 * Throttles login attempts with two failure counts kept in the AccountStore, one keyed by phone
 * and address and one by address alone. admit drops stale counts, then has the store count the
 * attempt only if neither count blocks. recordSuccess and withdraw later take the attempt back
 * using the times saved in the Admission.
 */
#include "LoginThrottle.h"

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

// With the defaults (1 minute first, 5 free), 5 failures block 1 minute and 6 block 2. For 11 the
// block doubles up to 64 minutes and is capped to 60. The loop stops doubling once the ceiling is
// reached, so the value stays below twice the ceiling.
std::chrono::milliseconds LoginThrottle::blockAfter(int failures, int freeFailures, const Policy& policy)
{
    if (failures < freeFailures)
        return std::chrono::milliseconds(0);
    std::chrono::milliseconds block = policy.firstBlock;
    for (int doubling = freeFailures; doubling < failures && block < policy.longestBlock; ++doubling)
        block *= 2;
    return std::min(block, policy.longestBlock);
}

namespace {

// Combines two block ends: the later one wins, and when one is missing the other is returned as it
// is.
std::optional<std::int64_t> later(std::optional<std::int64_t> a, std::optional<std::int64_t> b)
{
    if (a && b)
        return std::max(*a, *b);
    return a ? a : b;
}

} // namespace

std::optional<std::int64_t> LoginThrottle::blockedUntil(const std::optional<LoginFailures>& failures,
    int freeFailures, std::chrono::milliseconds memory, std::int64_t nowMs) const
{
    // No count, or a latest failure at least `memory` ago, means the count is forgotten and blocks
    // nothing.
    if (!failures || failures->lastFailureAt <= nowMs - memory.count())
        return std::nullopt;
    // Within the free failures nothing blocks, also when another attempt counted a failure a moment
    // later than this one's time (attempts in flight together are counted in any order).
    const std::chrono::milliseconds block = blockAfter(failures->count, freeFailures, m_policy);
    if (block.count() <= 0)
        return std::nullopt;
    const std::int64_t until = failures->lastFailureAt + block.count();
    if (until <= nowMs)
        return std::nullopt;
    return until;
}

std::optional<std::int64_t> LoginThrottle::blockedUntil(
    const QString& phone, const QString& address, std::int64_t nowMs) const
{
    return later(blockedUntil(m_store->loginFailures(phoneKey(phone, address)), m_policy.freeFailuresPerPhone,
                     m_policy.phoneMemory, nowMs),
        blockedUntil(m_store->loginFailures(addressKey(address)), m_policy.freeFailuresPerAddress,
            m_policy.addressMemory, nowMs));
}

LoginThrottle::Admission LoginThrottle::admit(
    const QString& phone, const QString& address, std::int64_t nowMs) const
{
    // Stale rows are removed with the longer of the two memories, so neither count loses rows it
    // still needs.
    m_store->removeStaleLoginFailures(nowMs - std::max(m_policy.phoneMemory, m_policy.addressMemory).count());
    Admission admission;
    admission.attemptAt = nowMs;
    const std::vector<LoginCountKey> keys {
        {phoneKey(phone, address), nowMs - m_policy.phoneMemory.count()},
        {addressKey(address), nowMs - m_policy.addressMemory.count()},
    };
    // The predicate sees the counts in the order of `keys`, phone first. It returns true only when
    // neither count blocks, and only then is the attempt counted.
    admission.admitted = m_store->countLoginAttemptIf(
        keys, nowMs, [&](const std::vector<std::optional<LoginFailures>>& counts) {
            const std::optional<std::int64_t> until
                = later(blockedUntil(counts[0], m_policy.freeFailuresPerPhone, m_policy.phoneMemory, nowMs),
                    blockedUntil(counts[1], m_policy.freeFailuresPerAddress, m_policy.addressMemory, nowMs));
            admission.blockedUntil = until.value_or(0);
            // The latest failure times are saved as they were before this attempt, so
            // takeBackLoginFailure can restore them later.
            admission.previousPhoneFailureAt = counts[0] ? counts[0]->lastFailureAt : 0;
            admission.previousAddressFailureAt = counts[1] ? counts[1]->lastFailureAt : 0;
            return !until;
        });
    return admission;
}

void LoginThrottle::recordSuccess(
    const QString& phone, const QString& address, const Admission& admission) const
{
    m_store->clearLoginFailures(phoneKey(phone, address));
    m_store->takeBackLoginFailure(
        addressKey(address), admission.attemptAt, admission.previousAddressFailureAt);
}

void LoginThrottle::withdraw(const QString& phone, const QString& address, const Admission& admission) const
{
    m_store->takeBackLoginFailure(
        phoneKey(phone, address), admission.attemptAt, admission.previousPhoneFailureAt);
    m_store->takeBackLoginFailure(
        addressKey(address), admission.attemptAt, admission.previousAddressFailureAt);
}

} // namespace corvanta::account
