#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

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
    /// Counts one failure at `nowMs`; a count whose latest failure is at or before `forgetBeforeMs`
    /// starts again at one.
    virtual void addLoginFailure(const QString& key, std::int64_t nowMs, std::int64_t forgetBeforeMs) = 0;
    virtual void clearLoginFailures(const QString& key) = 0;
    /// Drops counts whose latest failure is at or before `forgetBeforeMs`.
    virtual void removeStaleLoginFailures(std::int64_t forgetBeforeMs) = 0;
};

} // namespace corvanta::account
