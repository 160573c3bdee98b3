/*
 * Runs one backup or restore at a time on BackupService and keeps its state as text for the
 * settings card. begin() marks a job as running by setting m_job, which busy() reads. report()
 * awaits the service's task and calls finish(), which clears m_job and stores either summary lines
 * or an error. Progress from the service is taken only while a job runs, and each state change
 * emits changed().
 */
#include "BackupCardModel.h"

#include "backup/BackupService.h"
#include "updates/InstallSafetyGuard.h"

#include <QDate>
#include <QDir>

#include <cmath>
#include <utility>

namespace corvanta {

namespace {

QStringList linesOf(const std::vector<std::string>& lines)
{
    QStringList texts;
    for (const auto& line : lines)
        texts << QString::fromStdString(line);
    return texts;
}

} // namespace

BackupCardModel::BackupCardModel(
    BackupService& service, InstallSafetyGuard& guard, QString folder, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_guard(guard)
    , m_folder(std::move(folder))
{
    // Progress arriving while no job runs is ignored, so a late signal cannot change the shown
    // percentage.
    connect(&m_service, &BackupService::progressChanged, this, [this](double fraction) {
        if (!busy())
            return;
        m_progress = fraction;
        emit changed();
    });
}

QString BackupCardModel::busyText() const
{
    if (!busy())
        return {};
    // Floored, so a fraction of 0.999 shows 99% rather than 100%.
    return QStringLiteral("%1… %2%").arg(m_job).arg(static_cast<int>(std::floor(m_progress * 100.0)));
}

QUrl BackupCardModel::suggestedFile() const
{
    // Named after today's date in ISO form, so the suggestion changes from one day to the next.
    return QUrl::fromLocalFile(QDir(m_folder).filePath(
        QStringLiteral("科梵达备份-%1.cvbackup").arg(QDate::currentDate().toString(Qt::ISODate))));
}

bool BackupCardModel::begin(const QString& job)
{
    if (busy())
        return false;
    m_job = job;
    m_progress = 0.0;
    m_summary.clear();
    m_error.clear();
    emit changed();
    return true;
}

void BackupCardModel::finish(QStringList summary, QString error)
{
    m_job.clear();
    m_summary = std::move(summary);
    m_error = std::move(error);
    emit changed();
}

void BackupCardModel::backupTo(const QUrl& file)
{
    // A non-local URL or a job already running returns without any change of state.
    if (!file.isLocalFile() || !begin(QStringLiteral("正在备份")))
        return;
    // The empty continuation only lets the task run with this model as context; report() itself
    // updates the state.
    QCoro::connect(report(m_service.backup(file.toLocalFile()), &backupSummaryLines), this, [] {});
}

void BackupCardModel::restoreFrom(const QUrl& file)
{
    if (!file.isLocalFile() || busy())
        return;
    // The refusal is shown as the error without a job being started, so busy stays false.
    if (m_guard.reasons().contains(QString::fromLatin1(InstallSafetyGuard::kReasonTraining))) {
        finish({}, QString::fromUtf8(kTrainingRunning));
        return;
    }
    // busy() was checked above, so begin() succeeds here.
    begin(QStringLiteral("正在恢复"));
    QCoro::connect(report(m_service.restore(file.toLocalFile()), &restoreSummaryLines), this, [] {});
}

// The model lives for the whole run (the application owns it), so `this` outlives every job.
template <typename Outcome>
QCoro::Task<> BackupCardModel::report(
    QCoro::Task<Outcome> job, std::vector<std::string> (*lines)(const Outcome&))
{
    try {
        const Outcome outcome = co_await std::move(job);
        // lines turns the outcome into text, such as backupSummaryLines for a backup; the error is
        // cleared in the same call.
        finish(linesOf(lines(outcome)), {});
    } catch (const BackupError& error) {
        finish({}, error.message());
    }
}

} // namespace corvanta
