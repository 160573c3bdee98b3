#pragma once

#include "backup/BackupSummary.h"
#include "storage/SerialWorker.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <stdexcept>

namespace corvanta {

/// A backup or restore that could not be done; the message is the text the user is shown.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    [[nodiscard]] const QString& message() const { return m_message; }

private:
    QString m_message;
};

/// The application's way to BackupWriter and BackupRestorer: each job runs on a thread of its own, so
/// copying hundreds of megabytes never holds up a frame, and reports its progress on the thread that
/// made the service. One job at a time; a second waits for the first.
class BackupService : public QObject {
    Q_OBJECT

public:
    explicit BackupService(QString dataDirectory, QObject* parent = nullptr);
    ~BackupService() override;

    QCoro::Task<BackupContents> backup(QString outPath);
    QCoro::Task<RestoreSummary> restore(QString backupPath);

signals:
    /// 0 to 1 while a job runs.
    void progressChanged(double fraction);

private:
    [[nodiscard]] std::function<void(double)> progressReporter();

    QString m_dataDirectory;
    SerialWorker m_worker;
};

} // namespace corvanta
