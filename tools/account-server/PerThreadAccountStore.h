#pragma once

#include "AccountStore.h"
#include "DatabaseUrl.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace corvanta::account {

class SqlAccountStore;

/// The account store for a service answering on several threads: a Qt SQL connection may only be used
/// on the thread that opened it, so each thread gets its own connection to the same database, opened
/// on its first use. The connections are closed with this object, after the threads have stopped.
class PerThreadAccountStore final : public AccountStore {
public:
    /// Opens a first connection on the calling thread; throws StorageError when that fails, so a
    /// database that cannot be reached is found at start-up.
    explicit PerThreadAccountStore(DatabaseUrl url);
    ~PerThreadAccountStore() override;

    PerThreadAccountStore(const PerThreadAccountStore&) = delete;
    PerThreadAccountStore& operator=(const PerThreadAccountStore&) = delete;

    std::optional<StoredUser> createUser(const QString& phone, const QString& passwordHash,
        const QString& nickname, std::int64_t createdAt) override;
    std::optional<StoredUser> userByPhone(const QString& phone) override;
    std::optional<StoredUser> userByAccessDigest(const QString& accessDigest, std::int64_t nowMs) override;
    std::optional<StoredUser> updateNickname(std::int64_t userId, const QString& nickname) override;
    void addSession(const StoredSession& session) override;
    bool removeSessionByRefreshDigest(const QString& refreshDigest) override;
    void removeExpiredSessions(std::int64_t nowMs) override;
    std::optional<LoginFailures> loginFailures(const QString& key) override;
    void addLoginFailure(const QString& key, std::int64_t nowMs, std::int64_t forgetBeforeMs) override;
    void clearLoginFailures(const QString& key) override;
    void removeStaleLoginFailures(std::int64_t forgetBeforeMs) override;

private:
    /// This thread's connection.
    AccountStore& local();

    DatabaseUrl m_url;
    std::mutex m_mutex;
    std::map<std::thread::id, std::unique_ptr<SqlAccountStore>> m_stores;
};

} // namespace corvanta::account
