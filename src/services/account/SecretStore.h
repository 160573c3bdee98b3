#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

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
    /// Told whether the keychain kept a stored pair.
    using StoreDone = std::function<void(bool kept)>;

    /// Replaces both tokens; empty texts remove them. Stores run in call order; `done` hears whether this
    /// one was kept, unless a later store replaced it before it started (only the latest pair matters).
    virtual void store(QString accessToken, QString refreshToken, StoreDone done) = 0;
};

} // namespace corvanta
