#pragma once

#include <QCoroTask>
#include <QString>

namespace corvanta {

/// Where the two session tokens are kept between runs.
class SecretStore {
public:
    struct Loaded {
        /// False when this machine offers no place for secrets: tokens then last for this run only.
        bool available = false;
        QString accessToken;
        QString refreshToken;
    };

    virtual ~SecretStore() = default;

    /// Reads both tokens; never throws (an unavailable store answers `available` false).
    virtual QCoro::Task<Loaded> load() = 0;
    /// Replaces both tokens; empty texts remove them. Never fails for the caller: stores run in call order
    /// and a failure is logged.
    virtual void store(QString accessToken, QString refreshToken) = 0;
};

} // namespace corvanta
