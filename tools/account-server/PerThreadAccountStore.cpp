/*
 * Forwards every AccountStore call to a SqlAccountStore that belongs to the calling thread. Each
 * store is found by thread id in a map guarded by one mutex. A thread's connection is opened on
 * its first call and lives until this object is destroyed.
 */
#include "PerThreadAccountStore.h"

#include "SqlAccountStore.h"

namespace corvanta::account {

PerThreadAccountStore::PerThreadAccountStore(DatabaseUrl url)
    : m_url(std::move(url))
{
    // Opening a connection here makes a bad URL or an unreachable database fail construction, not
    // the first request.
    local();
}

PerThreadAccountStore::~PerThreadAccountStore() = default;

AccountStore& PerThreadAccountStore::local()
{
    const std::lock_guard lock(m_mutex);
    // operator[] inserts an empty pointer for a thread not seen before. If open throws, that empty
    // entry stays, and the next call from the same thread tries again.
    std::unique_ptr<SqlAccountStore>& store = m_stores[std::this_thread::get_id()];
    if (!store)
        store = SqlAccountStore::open(m_url);
    // The reference stays valid after the lock is released: map nodes do not move when others are
    // inserted, and no entry is removed before destruction.
    return *store;
}

std::optional<StoredUser> PerThreadAccountStore::createUser(
    const QString& phone, const QString& passwordHash, const QString& nickname, std::int64_t createdAt)
{
    return local().createUser(phone, passwordHash, nickname, createdAt);
}

std::optional<StoredUser> PerThreadAccountStore::userByPhone(const QString& phone)
{
    return local().userByPhone(phone);
}

std::optional<StoredUser> PerThreadAccountStore::userByAccessDigest(
    const QString& accessDigest, std::int64_t nowMs)
{
    return local().userByAccessDigest(accessDigest, nowMs);
}

std::optional<StoredUser> PerThreadAccountStore::updateNickname(std::int64_t userId, const QString& nickname)
{
    return local().updateNickname(userId, nickname);
}

void PerThreadAccountStore::addSession(const StoredSession& session)
{
    local().addSession(session);
}

bool PerThreadAccountStore::removeSessionByRefreshDigest(const QString& refreshDigest)
{
    return local().removeSessionByRefreshDigest(refreshDigest);
}

void PerThreadAccountStore::removeExpiredSessions(std::int64_t nowMs)
{
    local().removeExpiredSessions(nowMs);
}

std::optional<LoginFailures> PerThreadAccountStore::loginFailures(const QString& key)
{
    return local().loginFailures(key);
}

void PerThreadAccountStore::addLoginFailure(
    const QString& key, std::int64_t nowMs, std::int64_t forgetBeforeMs)
{
    local().addLoginFailure(key, nowMs, forgetBeforeMs);
}

void PerThreadAccountStore::clearLoginFailures(const QString& key)
{
    local().clearLoginFailures(key);
}

void PerThreadAccountStore::removeStaleLoginFailures(std::int64_t forgetBeforeMs)
{
    local().removeStaleLoginFailures(forgetBeforeMs);
}

} // namespace corvanta::account
