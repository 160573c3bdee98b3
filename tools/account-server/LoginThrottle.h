#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvanta::account {

/// Limits password guessing per phone: after `maxFailures` failed logins within `windowMs` the phone
/// is refused until the window that began with the first failure has passed. Unknown phones are
/// counted the same way, so the answer does not reveal whether a phone is registered.
class LoginThrottle {
public:
    LoginThrottle(int maxFailures, std::int64_t windowMs);

    /// When the phone may try again, or nothing when it may try now.
    [[nodiscard]] std::optional<std::int64_t> blockedUntil(const QString& phone, std::int64_t nowMs) const;
    void recordFailure(const QString& phone, std::int64_t nowMs);
    void recordSuccess(const QString& phone);

private:
    struct Failures {
        std::int64_t windowStart = 0;
        int count = 0;
    };
    void forgetExpired(std::int64_t nowMs);

    int m_maxFailures;
    std::int64_t m_windowMs;
    QHash<QString, Failures> m_failures;
};

} // namespace corvanta::account
