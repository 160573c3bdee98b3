#include "backup/BackupRestorer.h"

#include "backup/BackupReader.h"
#include "backup/SqliteConnection.h"
#include "records/RecordDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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

/// Work folders of restores into an empty data directory live beside the store, so the verified database
/// can be moved into place; one left by a killed restore is removed by the next.
constexpr auto kWorkFolderPrefix = ".corvanta-restore-";

bool syncToDisk(const QString& path, QIODevice::OpenMode mode)
{
#ifdef Q_OS_WIN
    QFile file(path);
    return file.open(mode) && _commit(file.handle()) == 0;
#else
    const int descriptor
        = ::open(QFile::encodeName(path).constData(), mode == QIODevice::ReadOnly ? O_RDONLY : O_RDWR);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
#endif
}

/// A data directory without any record store (no database, journal or write-ahead log): its restore
/// can take the verified database file as the store instead of copying every row into a new one.
bool hasNoRecordStore(const QDir& data)
{
    const QString store = QString::fromLatin1(RecordDatabase::kFileName);
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(data.filePath(store + suffix)))
            return false;
    }
    return true;
}

void removeAbandonedWorkFolders(const QDir& data)
{
    const auto folders = data.entryList(
        {QString::fromLatin1(kWorkFolderPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    for (const QString& name : folders)
        QDir(data.filePath(name)).removeRecursively();
}

/// Moves the verified database into place as the store, written to disk first so that a crash leaves
/// either no store or the whole of it. The rename never replaces a store created meanwhile; it then
/// fails and the caller merges instead.
bool adoptAsStore(const VerifiedBackup& backup, const QDir& data)
{
    const QString store = data.filePath(QString::fromLatin1(RecordDatabase::kFileName));
    if (!syncToDisk(backup.databasePath, QIODevice::ReadWrite) || !QFile::rename(backup.databasePath, store))
        return false;
#ifndef Q_OS_WIN
    syncToDisk(data.absolutePath(), QIODevice::ReadOnly);
#endif
    return true;
}

BackupOutcome<RestoreSummary> restoreInto(
    const QString& backupPath, const QString& dataDirectory, const BackupProgress& progress)
{
    const QDir data(dataDirectory);
    removeAbandonedWorkFolders(data);
    const bool intoEmpty = hasNoRecordStore(data);
    QTemporaryDir work = intoEmpty
        ? QTemporaryDir(data.filePath(QString::fromLatin1(kWorkFolderPrefix) + QStringLiteral("XXXXXX")))
        : QTemporaryDir();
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

    // Into an empty data directory the verified file becomes the store: written once, not three times.
    const auto taken = intoEmpty && adoptAsStore(backup, data)
        ? BackupOutcome<std::size_t>(backup.records)
        : mergeRecords(backup, dataDirectory, report(0.6, 0.4));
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

} // namespace

BackupOutcome<RestoreSummary> BackupRestorer::restore(
    const QString& backupPath, const QString& dataDirectory, const BackupProgress& progress)
{
    const bool created = !QFileInfo::exists(dataDirectory);
    if (!QDir().mkpath(dataDirectory))
        return failure(QString::fromUtf8(record_messages::kOpenFailed));
    auto outcome = restoreInto(backupPath, dataDirectory, progress);
    // A refused file leaves no trace, not even the folder made for it (rmdir takes only an empty one).
    if (created && std::holds_alternative<BackupFailure>(outcome))
        QDir().rmdir(dataDirectory);
    return outcome;
}

} // namespace corvanta
