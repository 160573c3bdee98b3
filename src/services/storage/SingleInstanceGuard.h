#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace corvanta {

/// Keeps one running application per data directory.
///
/// Two copies over one directory would write the same key-value store and records, each overwriting
/// the other's changes and waiting on the other's locks. The first start takes a lock file in the
/// directory and listens for later starts; a later start finds the lock taken, asks the first to bring
/// its window forward and ends. A directory where no lock file can be made (read-only) is not guarded:
/// nothing can be written there by either copy.
class SingleInstanceGuard : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kLockFileName = "corvanta.lock";
    static constexpr int kAnswerTimeoutMs = 2000;

    explicit SingleInstanceGuard(const QString& dataDirectory, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard(SingleInstanceGuard&&) = delete;
    SingleInstanceGuard& operator=(SingleInstanceGuard&&) = delete;

    /// False when another running copy holds the directory.
    bool isFirst() const { return m_first; }

    /// For a later start: asks the first copy to show its window, waiting at most kAnswerTimeoutMs
    /// (before this copy shows anything); true when it answered.
    bool activateFirst();

    /// What a later start tells the user, depending on whether the first copy answered.
    QString alreadyRunningMessage(bool activated) const;

signals:
    /// A later start asked this (first) copy to bring its window forward.
    void activationRequested();

private:
    void answer();

    QString m_dataDirectory;
    QString m_serverName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    bool m_first = true;
};

} // namespace corvanta
