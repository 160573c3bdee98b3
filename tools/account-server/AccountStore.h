#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace corvanta::account {

struct StoredUser {
    std::int64_t id = 0;
    QString phone;
    QString passwordHash;
    QString nickname;
    /// Wall-clock milliseconds.
    std::int64_t createdAt = 0;
};

/// A session as stored: digests of its tokens, never the tokens.
struct StoredSession {
    std::int64_t userId = 0;
    QString accessDigest;
    QString refreshDigest;
    std::int64_t createdAt = 0;
    std::int64_t accessExpiresAt = 0;
    std::int64_t refreshExpiresAt = 0;
};

/// Failed logins counted under one key (a phone from one address, or one address).
struct LoginFailures {
    int count = 0;
    /// Wall-clock milliseconds of the latest failure.
    std::int64_t lastFailureAt = 0;
};

/// A count a login attempt is checked against and counted under.
struct LoginCountKey {
    QString key;
    /// A count whose latest failure is at or before this starts again at one.
    std::int64_t forgetBeforeMs = 0;
};

/// The database could not do what was asked; the message is for the operator's log, not for clients.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Accounts and sessions. Every operation either completes or throws StorageError.
class AccountStore {
public:
    virtual ~AccountStore() = default;

    /// The new user, or nothing when the phone is already registered.
    virtual std::optional<StoredUser> createUser(
        const QString& phone, const QString& passwordHash, const QString& nickname, std::int64_t createdAt)
        = 0;
    virtual std::optional<StoredUser> userByPhone(const QString& phone) = 0;
    /// The user holding a session with this access digest that is still valid at `nowMs`.
    virtual std::optional<StoredUser> userByAccessDigest(const QString& accessDigest, std::int64_t nowMs) = 0;
    /// The updated user, or nothing when it no longer exists.
    virtual std::optional<StoredUser> updateNickname(std::int64_t userId, const QString& nickname) = 0;

    virtual void addSession(const StoredSession& session) = 0;
    /// Ends the session with this refresh digest; false when there was none.
    virtual bool removeSessionByRefreshDigest(const QString& refreshDigest) = 0;
    /// Drops sessions whose refresh token has expired at `nowMs`.
    virtual void removeExpiredSessions(std::int64_t nowMs) = 0;

    /// Failed logins are kept here rather than in memory so that every instance of the service over
    /// one database sees the same counts.
    virtual std::optional<LoginFailures> loginFailures(const QString& key) = 0;
    /// Checks and counts a login attempt as one step: in a transaction that any other one over the
    /// same keys, from this instance or another over the database, waits for, reads the counts under
    /// `keys` (nothing for a key without one) and, when `admit` accepts them, counts one failure at
    /// `nowMs` under each key. True when admitted and counted.
    virtual bool countLoginAttemptIf(const std::vector<LoginCountKey>& keys, std::int64_t nowMs,
        const std::function<bool(const std::vector<std::optional<LoginFailures>>&)>& admit)
        = 0;
    /// Takes back one failure counted under `key` at `countedAtMs`; when no failure was counted there
    /// since, the latest failure is again the one at `previousFailureAtMs`.
    virtual void takeBackLoginFailure(
        const QString& key, std::int64_t countedAtMs, std::int64_t previousFailureAtMs)
        = 0;
    virtual void clearLoginFailures(const QString& key) = 0;
    /// Drops counts whose latest failure is at or before `forgetBeforeMs`.
    virtual void removeStaleLoginFailures(std::int64_t forgetBeforeMs) = 0;
};

} // namespace corvanta::account
