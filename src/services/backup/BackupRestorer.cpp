#include "backup/BackupRestorer.h"

#include "backup/BackupReader.h"
#include "backup/SqliteConnection.h"
#include "records/RecordDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

namespace corvanta {

namespace {

/// Rows copied per statement, so progress moves while the one transaction runs.
constexpr std::int64_t kRowsPerBatch = 500;

BackupFailure failure(const QString& message)
{
    return {message};
}

/// Copies the backup's rows that the store lacks, byte for byte (no JSON is rebuilt on the way), in one
/// transaction. The number of rows taken, or the failure's text with nothing changed.
BackupOutcome<std::size_t> mergeRecords(
    const VerifiedBackup& backup, const QString& dataDirectory, const std::function<void(double)>& progress)
{
    const QString storePath = QDir(dataDirectory).filePath(QString::fromLatin1(RecordDatabase::kFileName));
    {
        // Creates the store as the application does, and refuses one that is not ours.
        RecordDatabase store(storePath, RecordDatabase::Access::ReadWrite);
        const auto opened = store.open();
        if (const auto* failed = std::get_if<RecordFailure>(&opened))
            return failure(failed->message);
    }
    SqliteConnection store;
    if (!store.open(storePath, SqliteConnection::Mode::ReadWrite) || !store.exec("PRAGMA synchronous=FULL"))
        return failure(QString::fromUtf8(record_messages::kOpenFailed));
    const QByteArray source = (QUrl::fromLocalFile(backup.databasePath).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=ro&immutable=1"))
                                  .toUtf8();
    {
        SqliteStatement attach = store.prepare("ATTACH DATABASE ?1 AS backup");
        attach.bind(1, std::string_view(source.constData(), static_cast<std::size_t>(source.size())));
        attach.next();
        if (attach.failed())
            return failure(QString::fromUtf8(record_messages::kOpenFailed));
    }
    store.exec("PRAGMA backup.mmap_size=8589934592");
    const auto last = store.integer("SELECT coalesce(max(rowid), 0) FROM backup.trainingRecords");
    if (!last || !store.exec("BEGIN IMMEDIATE"))
        return failure(QString::fromUtf8(record_messages::kTransactionFailed));
    std::size_t taken = 0;
    for (std::int64_t from = 1; from <= *last; from += kRowsPerBatch) {
        SqliteStatement copy = store.prepare(
            "INSERT OR IGNORE INTO main.trainingRecords (id, gameId, gameName, completedAt, durationMs, "
            "record, replay) SELECT id, gameId, gameName, completedAt, durationMs, record, replay FROM "
            "backup.trainingRecords WHERE rowid >= ?1 AND rowid < ?2 ORDER BY rowid");
        copy.bind(1, from);
        copy.bind(2, from + kRowsPerBatch);
        copy.next();
        if (copy.failed()) {
            store.exec("ROLLBACK");
            return failure(QString::fromUtf8(record_messages::kWriteFailed));
        }
        taken += static_cast<std::size_t>(store.changes());
        if (progress)
            progress(static_cast<double>(from) / static_cast<double>(*last));
    }
    if (!store.exec("COMMIT")) {
        store.exec("ROLLBACK");
        return failure(QString::fromUtf8(record_messages::kTransactionFailed));
    }
    return taken;
}

} // namespace

BackupOutcome<RestoreSummary> BackupRestorer::restore(
    const QString& backupPath, const QString& dataDirectory, const BackupProgress& progress)
{
    QTemporaryDir work;
    if (!work.isValid())
        return failure(QStringLiteral("无法创建恢复用的临时文件。"));
    const auto report = [&progress](double from, double span) {
        return [&progress, from, span](double fraction) {
            if (progress)
                progress(from + span * fraction);
        };
    };
    auto verified = BackupReader::verify(backupPath, work.path(), report(0.0, 0.6));
    if (auto* failed = std::get_if<BackupFailure>(&verified))
        return *failed;
    const auto& backup = std::get<VerifiedBackup>(verified);

    const auto taken = mergeRecords(backup, dataDirectory, report(0.6, 0.4));
    if (const auto* failed = std::get_if<BackupFailure>(&taken))
        return *failed;
    RestoreSummary summary;
    summary.recordsTaken = std::get<std::size_t>(taken);
    summary.recordsKept = backup.records - summary.recordsTaken;
    if (auto failed
        = mergeStoredValues(dataDirectory, backup.storedValues, summary.valuesTaken, summary.valuesKept))
        return BackupFailure {*failed};
    if (progress)
        progress(1.0);
    return summary;
}

} // namespace corvanta
