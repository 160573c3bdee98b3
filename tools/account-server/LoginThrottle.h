#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace corvanta::account {

class AccountStore;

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

    /// `store` must outlive the throttle.
    LoginThrottle(AccountStore* store, Policy policy);

    /// When this phone may be tried again from this address, or nothing when it may be tried now.
    [[nodiscard]] std::optional<std::int64_t> blockedUntil(
        const QString& phone, const QString& address, std::int64_t nowMs) const;
    void recordFailure(const QString& phone, const QString& address, std::int64_t nowMs) const;
    /// Forgets the phone's failures from this address; the address's count across phones stays.
    void recordSuccess(const QString& phone, const QString& address) const;

    /// How long the `failures`-th failure blocks when the first `freeFailures` are free.
    [[nodiscard]] static std::chrono::milliseconds blockAfter(
        int failures, int freeFailures, const Policy& policy);

private:
    [[nodiscard]] std::optional<std::int64_t> blockedUntil(
        const QString& key, int freeFailures, std::chrono::milliseconds memory, std::int64_t nowMs) const;

    AccountStore* m_store;
    Policy m_policy;
};

} // namespace corvanta::account
