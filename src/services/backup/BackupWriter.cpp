/*
 * Builds one backup file from a data directory. The record database is first copied with SQLite's
 * online backup into a temporary image, whose training records are counted for the summary. The
 * stored values are then read as JSON, and header, image bytes, JSON and a libsodium generic-hash
 * checksum are streamed in that order into a QSaveFile. Progress runs from 0 to 0.5 while pages
 * are copied and from 0.5 to 1 while the image is written out. The temporary directory is removed
 * when write returns, and since the QSaveFile is committed only at the end, every failure leaves
 * outPath as it was.
 */
#include "backup/BackupWriter.h"

#include "backup/BackupFormat.h"
#include "backup/BackupStoredValues.h"
#include "backup/SqliteConnection.h"
#include "records/RecordDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <sodium.h>
#include <sqlite3.h>
#include <vector>

namespace corvanta {

namespace {

// Each backup step copies at most this many pages; between steps progress is reported and other
// connections can take the lock.
constexpr int kPagesPerStep = 1024;
// The image is streamed through a 1 MiB buffer rather than read whole.
constexpr qint64 kChunkBytes = 1 << 20;

BackupFailure failure(const char* message)
{
    return {QString::fromUtf8(message)};
}

/// Copies the record database into `imagePath` page by page while the application may keep writing;
/// SQLite restarts the copy when another connection changes the source, so the image is one consistent
/// state. A store that does not exist yet becomes an empty database of our layout.
std::optional<BackupFailure> copyRecordDatabase(
    const QString& dataDirectory, const QString& imagePath, const BackupProgress& progress)
{
    const QString source = QDir(dataDirectory).filePath(QString::fromLatin1(RecordDatabase::kFileName));
    const bool exists = QFileInfo::exists(source);
    {
        // Refuses a file that is not our record database before any of it is copied.
        RecordDatabase checked(exists ? source : imagePath,
            exists ? RecordDatabase::Access::ReadOnly : RecordDatabase::Access::ReadWrite);
        const auto opened = checked.open();
        if (const auto* failed = std::get_if<RecordFailure>(&opened))
            return BackupFailure {failed->message};
    }
    SqliteConnection image;
    // Create opens the file the check may have made, or creates it.
    if (!image.open(imagePath, SqliteConnection::Mode::Create))
        return failure("无法创建备份的临时文件。");
    if (exists) {
        SqliteConnection store;
        if (!store.open(source, SqliteConnection::Mode::ReadOnly))
            return failure(record_messages::kOpenFailed);
        // Copies main of the live store into main of the image; nullptr means the backup could not
        // be set up.
        sqlite3_backup* copy = sqlite3_backup_init(image.handle(), "main", store.handle(), "main");
        if (copy == nullptr)
            return failure(record_messages::kReadFailed);
        // A writer's lock is waited for by the connection's busy timeout; a step that still meets one
        // fails the backup rather than waiting without end.
        int status = SQLITE_OK;
        // SQLITE_OK means pages remain; the loop ends on SQLITE_DONE or on any error, such as a
        // lock outlasting the busy timeout. Example: 2000 pages and 976 left after the first step
        // give 0.5 × 1024 / 2000 = 0.256.
        while ((status = sqlite3_backup_step(copy, kPagesPerStep)) == SQLITE_OK) {
            const int total = sqlite3_backup_pagecount(copy);
            if (progress && total > 0)
                progress(0.5 * static_cast<double>(total - sqlite3_backup_remaining(copy)) / total);
        }
        // Finished on every path, so the backup object is released even after a failed step.
        sqlite3_backup_finish(copy);
        if (status != SQLITE_DONE)
            return failure(record_messages::kReadFailed);
    }
    // The copy carries the store's WAL mark; a backup is one self-contained file.
    if (!image.exec("PRAGMA journal_mode=DELETE"))
        return failure("无法创建备份的临时文件。");
    return std::nullopt;
}

/// Writes `bytes` and feeds them to the checksum.
bool put(QSaveFile& out, crypto_generichash_state& hash, const char* bytes, qint64 size)
{
    // The checksum covers exactly the bytes handed to the file, in file order: header, image,
    // JSON.
    crypto_generichash_update(
        &hash, reinterpret_cast<const unsigned char*>(bytes), static_cast<unsigned long long>(size));
    return out.write(bytes, size) == size;
}

} // namespace

BackupOutcome<BackupContents> BackupWriter::write(
    const QString& dataDirectory, const QString& outPath, const BackupProgress& progress)
{
    // sodium_init returns 1 when already initialised, so only a negative value means failure and
    // repeated backups work.
    if (sodium_init() < 0)
        return failure("无法创建备份文件。");
    QTemporaryDir work;
    if (!work.isValid())
        return failure("无法创建备份的临时文件。");
    const QString imagePath = work.filePath(QStringLiteral("records.sqlite"));
    if (auto failed = copyRecordDatabase(dataDirectory, imagePath, progress))
        return *failed;

    BackupContents contents;
    {
        SqliteConnection image;
        // Records are counted in the image rather than the live store, so the summary matches what
        // the file holds; an open or query failure both give nullopt.
        const auto count = image.open(imagePath, SqliteConnection::Mode::ReadOnly)
            ? image.integer("SELECT count(*) FROM trainingRecords")
            : std::nullopt;
        if (!count)
            return failure(record_messages::kReadFailed);
        contents.records = static_cast<std::size_t>(*count);
    }
    // Stored values are read from the live store after the copy, outside the image's consistent
    // state.
    const auto values = readBackedUpValues(dataDirectory);
    if (!values)
        return failure("无法读取本机数据，未创建备份。");
    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *values) {
        stored[key] = value;
        contents.storedValues.push_back(backedUpValueName(key).value_or(key));
    }
    const std::string storedText
        = stored.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    QFile image(imagePath);
    if (!image.open(QIODevice::ReadOnly))
        return failure("无法创建备份的临时文件。");
    BackupHeader header;
    // Both section sizes go in the header so a reader can split the file; the image size is taken
    // once the copy is finished.
    header.databaseBytes = static_cast<std::uint64_t>(image.size());
    header.storedValuesBytes = storedText.size();
    const auto headerBytes = encodeBackupHeader(header);

    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return BackupFailure {QStringLiteral("无法写入备份文件：%1").arg(outPath)};
    crypto_generichash_state hash;
    // No key, so the checksum is a plain hash of kChecksumBytes length.
    crypto_generichash_init(&hash, nullptr, 0, backup_format::kChecksumBytes);
    bool written = put(out, hash, reinterpret_cast<const char*>(headerBytes.data()),
        static_cast<qint64>(headerBytes.size()));
    std::vector<char> chunk(static_cast<std::size_t>(kChunkBytes));
    qint64 copied = 0;
    // The loop stops once a write fails, and written carries that to the final check.
    while (written && copied < image.size()) {
        const qint64 read = image.read(chunk.data(), kChunkBytes);
        // A read ending before the recorded size fails the backup rather than writing a short
        // image.
        if (read <= 0)
            return failure("无法创建备份的临时文件。");
        written = put(out, hash, chunk.data(), read);
        copied += read;
        if (progress)
            progress(0.5 + 0.5 * static_cast<double>(copied) / static_cast<double>(image.size()));
    }
    written = written && put(out, hash, storedText.data(), static_cast<qint64>(storedText.size()));
    std::array<unsigned char, backup_format::kChecksumBytes> checksum {};
    // The checksum itself is not hashed; it is appended as the last bytes.
    crypto_generichash_final(&hash, checksum.data(), checksum.size());
    written = written
        && out.write(reinterpret_cast<const char*>(checksum.data()), checksum.size())
            == static_cast<qint64>(checksum.size());
    // Without commit the QSaveFile discards its temporary file, so an existing file at outPath
    // stays as it was.
    if (!written || !out.commit())
        return BackupFailure {QStringLiteral("无法写入备份文件：%1").arg(outPath)};
    return contents;
}

} // namespace corvanta
