#pragma once

#include "account/SecretStore.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace QKeychain {
class Job;
}

namespace corvanta {

class Delay;

/// The session tokens in the operating system's keychain (the Secret Service on Linux, the credential store
/// on Windows, the Keychain on Apple systems). Never falls back to a file: without a keychain, load() says
/// so and nothing is written.
class KeychainSecretStore final : public QObject, public SecretStore {
    Q_OBJECT

public:
    /// A keychain that does not answer within this time counts as absent (a locked keyring whose prompt
    /// nobody can see must not hold up the start of the application).
    static constexpr std::chrono::milliseconds kJobTimeout {5000};

    /// `service` names the entries in the keychain; separate data directories use separate services.
    /// `delay` must outlive the store.
    KeychainSecretStore(QString service, Delay& delay, QObject* parent = nullptr);

    QCoro::Task<Loaded> load() override;
    void store(QString accessToken, QString refreshToken, StoreDone done) override;

    /// The keychain service of the data directory.
    static QString serviceFor(const QString& dataDirectory);

private:
    struct JobResult;
    struct JobWait;
    struct JobAwaiter;

    QCoro::Task<std::optional<JobResult>> run(QKeychain::Job* job);
    QCoro::Task<std::optional<JobResult>> read(QString key);
    /// True when the keychain kept the value (or had nothing to remove).
    QCoro::Task<bool> write(QString key, QString value);
    QCoro::Task<> drainWrites(QPointer<KeychainSecretStore> self);
    QCoro::Task<> expire(QPointer<KeychainSecretStore> self, std::shared_ptr<JobWait> wait);

    QString m_service;
    Delay& m_delay;
    struct PendingWrite {
        QString accessToken;
        QString refreshToken;
        StoreDone done;
    };
    std::optional<PendingWrite> m_pendingWrite;
    bool m_writing = false;
};

} // namespace corvanta
