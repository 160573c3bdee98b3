#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace corvanta {

class BackupService;
class InstallSafetyGuard;

/// The settings page's card "备份与恢复": starts a backup or a restore of the whole data directory on
/// the BackupService and tells its progress and outcome in words. Lives for the whole run, so a job keeps
/// reporting when the page is left and shows its summary when the page is opened again. One job at a
/// time; a restore is refused while a training runs, so no session is saved into a store being merged
/// and no game reads a changing history.
class BackupCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    /// What the running job does, with its percentage ("正在恢复… 42%").
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    /// The last job's summary, one line per fact.
    Q_PROPERTY(QStringList summary READ summary NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    /// Where the save dialog starts, with a dated file name.
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY changed)
    Q_PROPERTY(QUrl folder READ folder CONSTANT)

public:
    static constexpr const char* kTrainingRunning = "训练进行中，无法恢复。请结束训练后再从文件恢复。";

    BackupCardModel(
        BackupService& service, InstallSafetyGuard& guard, QString folder, QObject* parent = nullptr);

    [[nodiscard]] bool busy() const { return !m_job.isEmpty(); }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QString busyText() const;
    [[nodiscard]] QStringList summary() const { return m_summary; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QUrl suggestedFile() const;
    [[nodiscard]] QUrl folder() const { return QUrl::fromLocalFile(m_folder); }

    Q_INVOKABLE void backupTo(const QUrl& file);
    Q_INVOKABLE void restoreFrom(const QUrl& file);

signals:
    void changed();

private:
    /// Clears the last outcome and marks `job` as running; false when another one runs.
    bool begin(const QString& job);
    void finish(QStringList summary, QString error);
    /// Awaits the job and shows its outcome in words.
    template <typename Outcome>
    QCoro::Task<> report(QCoro::Task<Outcome> job, std::vector<std::string> (*lines)(const Outcome&));

    BackupService& m_service;
    InstallSafetyGuard& m_guard;
    QString m_folder;
    QString m_job;
    double m_progress = 0.0;
    QStringList m_summary;
    QString m_error;
};

} // namespace corvanta
