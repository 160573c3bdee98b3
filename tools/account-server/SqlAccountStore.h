#pragma once

#include "AccountStore.h"
#include "DatabaseUrl.h"

#include <QSqlDatabase>
#include <QVariant>

#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class QSqlQuery;

namespace corvanta::account {

/// AccountStore over Qt SQL: SQLite (QSQLITE) or PostgreSQL (QPSQL). Both run the same parameterised
/// statements; only the key column's declaration differs. The schema is created on first open.
///
/// Safe to use from several threads: a Qt SQL connection may only be used on the thread that opened
/// it, so each thread gets a connection of its own to the same database on its first use, and all are
/// closed with the store (after those threads have stopped). An SQLite ":memory:" database is
/// therefore one database per thread.
class SqlAccountStore final : public AccountStore {
public:
    /// Opens the calling thread's connection and creates the schema; throws StorageError when the
    /// database cannot be opened or its schema not created.
    static std::unique_ptr<SqlAccountStore> open(const DatabaseUrl& url);
    ~SqlAccountStore() override;

    SqlAccountStore(const SqlAccountStore&) = delete;
    SqlAccountStore& operator=(const SqlAccountStore&) = delete;

    std::optional<StoredUser> createUser(const QString& phone, const QString& passwordHash,
        const QString& nickname, std::int64_t createdAt) override;
    std::optional<StoredUser> userByPhone(const QString& phone) override;
    std::optional<StoredUser> userByAccessDigest(const QString& accessDigest, std::int64_t nowMs) override;
    std::optional<StoredUser> updateNickname(std::int64_t userId, const QString& nickname) override;
    void addSession(const StoredSession& session) override;
    bool removeSessionByRefreshDigest(const QString& refreshDigest) override;
    void removeExpiredSessions(std::int64_t nowMs) override;
    std::optional<LoginFailures> loginFailures(const QString& key) override;
    bool countLoginAttemptIf(const std::vector<LoginCountKey>& keys, std::int64_t nowMs,
        const std::function<bool(const std::vector<std::optional<LoginFailures>>&)>& admit) override;
    void takeBackLoginFailure(
        const QString& key, std::int64_t countedAtMs, std::int64_t previousFailureAtMs) override;
    void clearLoginFailures(const QString& key) override;
    void removeStaleLoginFailures(std::int64_t forgetBeforeMs) override;

private:
    explicit SqlAccountStore(DatabaseUrl url);
    void createSchema();
    /// This thread's connection, opened on first use; throws StorageError when it cannot be opened.
    QSqlDatabase& connection();
    /// Prepares and runs `sql` with positional `values`; throws StorageError on failure.
    QSqlQuery run(const QString& sql, std::initializer_list<QVariant> values);
    std::optional<StoredUser> singleUser(QSqlQuery& query);
    /// Runs fixed text without parameters (transaction control); throws StorageError on failure.
    void execute(const QString& sql);
    void addLoginFailure(const QString& key, std::int64_t nowMs, std::int64_t forgetBeforeMs);

    DatabaseUrl m_url;
    std::mutex m_mutex;
    std::map<std::thread::id, QSqlDatabase> m_connections;
};

} // namespace corvanta::account
