#pragma once

#include "AccountStore.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace corvanta::account {

/// Slows password guessing without letting a stranger lock an owner out.
///
/// Failures are counted per phone and client address, so guesses from one place block that place only
/// and the owner signing in from elsewhere is not affected; and per client address across all phones,
/// so one password tried against many phones is slowed too. Past the free failures of a count every
/// further failure blocks for twice as long as the one before, up to a ceiling. Unknown phones count
/// like known ones, so the answers do not tell whether a phone is registered. The counts live in the
/// database, shared by every instance of the service.
class LoginThrottle {
public:
    struct Policy {
        int freeFailuresPerPhone = 5;
        int freeFailuresPerAddress = 20;
        std::chrono::milliseconds firstBlock = std::chrono::minutes(1);
        std::chrono::milliseconds longestBlock = std::chrono::hours(1);
        /// A phone's count from one address is forgotten this long after its latest failure.
        std::chrono::milliseconds phoneMemory = std::chrono::hours(24);
        /// An address's count across phones: shorter, as many people may share one address.
        std::chrono::milliseconds addressMemory = std::chrono::hours(1);
    };

    /// A login attempt as the throttle judged it.
    struct Admission {
        /// False when the attempt is refused: then nothing was counted.
        bool admitted = false;
        /// When refused: when this phone may be tried again from this address.
        std::int64_t blockedUntil = 0;
        /// When admitted: the attempt's time and the latest failures before it under the phone's and
        /// the address's counts (0 for none), so that the attempt can be taken back.
        std::int64_t attemptAt = 0;
        std::int64_t previousPhoneFailureAt = 0;
        std::int64_t previousAddressFailureAt = 0;
    };

    /// `store` must outlive the throttle.
    LoginThrottle(AccountStore* store, Policy policy);

    /// Checks whether this phone may be tried from this address now and, when it may, counts the
    /// attempt as a failure, both in one step in the database: attempts in flight together, on this
    /// instance or another, are admitted one after another, so no more of them reach a password check
    /// than the counts allow. An admitted attempt stays a failure unless recordSuccess or withdraw
    /// takes it back.
    [[nodiscard]] Admission admit(const QString& phone, const QString& address, std::int64_t nowMs) const;
    /// The admitted attempt had the right password: forgets the phone's failures from this address
    /// and takes the attempt back from the address's count across phones (its other failures stay).
    void recordSuccess(const QString& phone, const QString& address, const Admission& admission) const;
    /// The admitted attempt's password was never checked: takes it back from both counts.
    void withdraw(const QString& phone, const QString& address, const Admission& admission) const;

    /// When this phone may be tried again from this address, or nothing when it may be tried now.
    [[nodiscard]] std::optional<std::int64_t> blockedUntil(
        const QString& phone, const QString& address, std::int64_t nowMs) const;

    /// How long the `failures`-th failure blocks when the first `freeFailures` are free.
    [[nodiscard]] static std::chrono::milliseconds blockAfter(
        int failures, int freeFailures, const Policy& policy);

private:
    /// When the count blocks until, or nothing when it does not block at `nowMs`.
    [[nodiscard]] std::optional<std::int64_t> blockedUntil(const std::optional<LoginFailures>& failures,
        int freeFailures, std::chrono::milliseconds memory, std::int64_t nowMs) const;

    AccountStore* m_store;
    Policy m_policy;
};

} // namespace corvanta::account
