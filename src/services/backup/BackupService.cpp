#include "backup/BackupService.h"

#include "backup/BackupRestorer.h"
#include "backup/BackupWriter.h"

#include <cmath>
#include <memory>
#include <utility>

namespace corvanta {

namespace {

template <typename T> T valueOrThrow(BackupOutcome<T> outcome)
{
    if (auto* failed = std::get_if<BackupFailure>(&outcome))
        throw BackupError(failed->message);
    return std::move(std::get<T>(outcome));
}

// The jobs are built outside these coroutines and handed in: GCC 12 destroys lambda temporaries inside
// a co_await expression twice.
template <typename T> QCoro::Task<T> awaitOutcome(SerialWorker::Job<BackupOutcome<T>> job)
{
    co_return valueOrThrow(co_await std::move(job));
}

} // namespace

BackupService::BackupService(QString dataDirectory, QObject* parent)
    : QObject(parent)
    , m_dataDirectory(std::move(dataDirectory))
{
}

BackupService::~BackupService() = default;

std::function<void(double)> BackupService::progressReporter()
{
    // Whole percents only: a large file would otherwise queue thousands of updates.
    auto shown = std::make_shared<int>(-1);
    // The worker finishes its jobs before the service is gone (it is destroyed first), and a queued call
    // to a deleted object is dropped, so `this` is safe here.
    return [this, shown](double fraction) {
        const int percent = static_cast<int>(std::floor(fraction * 100.0));
        if (percent == *shown)
            return;
        *shown = percent;
        QMetaObject::invokeMethod(
            this, [this, fraction] { emit progressChanged(fraction); }, Qt::QueuedConnection);
    };
}

QCoro::Task<BackupContents> BackupService::backup(QString outPath)
{
    return awaitOutcome(m_worker.run([directory = m_dataDirectory, outPath, progress = progressReporter()] {
        return BackupWriter::write(directory, outPath, progress);
    }));
}

QCoro::Task<RestoreSummary> BackupService::restore(QString backupPath)
{
    return awaitOutcome(
        m_worker.run([directory = m_dataDirectory, backupPath, progress = progressReporter()] {
            return BackupRestorer::restore(backupPath, directory, progress);
        }));
}

} // namespace corvanta
