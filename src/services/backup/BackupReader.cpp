#include "backup/BackupReader.h"

#include "backup/BackupFormat.h"
#include "backup/SqliteConnection.h"
#include "json/BoundedJson.h"
#include "records/RecordDatabase.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <array>
#include <set>
#include <sodium.h>
#include <vector>

namespace corvanta {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;
/// The replay tool refuses records above 16 MiB; a backup holds nothing it could not show.
constexpr std::int64_t kMaxRecordTextBytes = 16LL << 20;

BackupFailure refused(BackupProblem problem)
{
    return {QString::fromStdString(backupProblemText(problem))};
}

/// Reads `size` bytes of `in` into `out` (a file, or nothing) or `memory`, feeding the checksum.
bool copySection(QFile& in, qint64 size, QFile* out, std::string* memory, crypto_generichash_state& hash,
    const std::function<void(qint64)>& advanced)
{
    std::vector<char> chunk(static_cast<std::size_t>(kChunkBytes));
    for (qint64 left = size; left > 0;) {
        const qint64 read = in.read(chunk.data(), std::min(left, kChunkBytes));
        if (read <= 0)
            return false;
        crypto_generichash_update(&hash, reinterpret_cast<const unsigned char*>(chunk.data()),
            static_cast<unsigned long long>(read));
        if (out != nullptr && out->write(chunk.data(), read) != read)
            return false;
        if (memory != nullptr)
            memory->append(chunk.data(), static_cast<std::size_t>(read));
        left -= read;
        advanced(read);
    }
    return true;
}

/// Exactly the objects RecordDatabase creates: a table of its seven columns, its two indexes and the
/// primary key's automatic index.
bool isRecordStoreLayout(SqliteConnection& database)
{
    if (database.integer("PRAGMA user_version") != RecordDatabase::kVersion)
        return false;
    SqliteStatement objects
        = database.prepare("SELECT type, name, tbl_name FROM sqlite_master ORDER BY name");
    std::set<std::string> found;
    while (objects.next())
        found.insert(std::string(objects.text(0)) + ' ' + std::string(objects.text(1)) + ' '
            + std::string(objects.text(2)));
    const std::set<std::string> expected
        = {"table trainingRecords trainingRecords", "index completedAt trainingRecords",
            "index gameId trainingRecords", "index sqlite_autoindex_trainingRecords_1 trainingRecords"};
    if (objects.failed() || found != expected)
        return false;
    SqliteStatement columns = database.prepare("SELECT name FROM pragma_table_info('trainingRecords')");
    std::set<std::string> names;
    while (columns.next())
        names.insert(std::string(columns.text(0)));
    return !columns.failed()
        && names
        == std::set<std::string> {
            "id", "gameId", "gameName", "completedAt", "durationMs", "record", "replay"};
}

/// Every row as the application itself would store it: a text id equal to the record's own id, record
/// and replay valid JSON within the size and nesting the application reads.
bool recordsAreSound(SqliteConnection& database)
{
    // One pass over the rows: SQLite judges the texts, and the depth it accepts (far deeper than the
    // application parses) is counted here.
    SqliteStatement rows = database.prepare(
        "SELECT typeof(id) = 'text' AND typeof(record) = 'text' AND json_valid(record) "
        "AND json_type(record) = 'object' AND json_extract(record, '$.id') IS id "
        "AND length(CAST(record AS BLOB)) <= ?1 AND (replay IS NULL OR (typeof(replay) = 'text' "
        "AND length(CAST(replay AS BLOB)) <= ?1 AND json_valid(replay))), record, replay FROM "
        "trainingRecords");
    rows.bind(1, kMaxRecordTextBytes);
    while (rows.next()) {
        if (rows.integer(0) != 1 || jsonNestingDepth(rows.text(1)) > kMaxJsonDepth
            || jsonNestingDepth(rows.text(2)) > kMaxJsonDepth)
            return false;
    }
    return !rows.failed();
}

std::optional<StoredValues> parseStoredValues(const std::string& text)
{
    const auto parsed = parseBoundedJson<nlohmann::ordered_json>(text);
    if (!parsed.is_object())
        return std::nullopt;
    StoredValues values;
    for (const auto& [key, value] : parsed.items()) {
        // A key outside the backed-up set (a session token, say) is not something a backup carries.
        if (!backedUpValueName(key) || !value.is_string())
            return std::nullopt;
        values.emplace_back(key, value.get<std::string>());
    }
    return values;
}

} // namespace

BackupOutcome<VerifiedBackup> BackupReader::verify(
    const QString& backupPath, const QString& workDirectory, const BackupProgress& progress)
{
    if (sodium_init() < 0)
        return refused(BackupProblem::Unreadable);
    QFile in(backupPath);
    if (!in.open(QIODevice::ReadOnly))
        return refused(BackupProblem::Unreadable);
    const auto fileBytes = static_cast<std::uint64_t>(in.size());
    if (fileBytes > backup_format::kMaxFileBytes)
        return refused(BackupProblem::TooLarge);
    const QByteArray headerBytes = in.read(backup_format::kHeaderBytes);
    const auto decoded
        = decodeBackupHeader(std::span(reinterpret_cast<const std::uint8_t*>(headerBytes.constData()),
                                 static_cast<std::size_t>(headerBytes.size())),
            fileBytes);
    if (const auto* problem = std::get_if<BackupProblem>(&decoded))
        return refused(*problem);
    const auto& header = std::get<BackupHeader>(decoded);

    VerifiedBackup verified;
    verified.databasePath = QDir(workDirectory).filePath(QStringLiteral("restored-records.sqlite"));
    QFile database(verified.databasePath);
    if (!database.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return BackupFailure {QStringLiteral("无法创建恢复用的临时文件。")};
    crypto_generichash_state hash;
    crypto_generichash_init(&hash, nullptr, 0, backup_format::kChecksumBytes);
    crypto_generichash_update(&hash, reinterpret_cast<const unsigned char*>(headerBytes.constData()),
        static_cast<unsigned long long>(headerBytes.size()));
    // Reading and checking the file is most of the work; the checks of the database take the rest.
    qint64 done = 0;
    const auto advanced = [&](qint64 bytes) {
        done += bytes;
        if (progress)
            progress(0.7 * static_cast<double>(done) / static_cast<double>(fileBytes));
    };
    std::string storedText;
    if (!copySection(in, static_cast<qint64>(header.databaseBytes), &database, nullptr, hash, advanced)
        || !copySection(
            in, static_cast<qint64>(header.storedValuesBytes), nullptr, &storedText, hash, advanced))
        return refused(BackupProblem::Unreadable);
    database.close();
    std::array<unsigned char, backup_format::kChecksumBytes> computed {};
    crypto_generichash_final(&hash, computed.data(), computed.size());
    const QByteArray stored = in.read(backup_format::kChecksumBytes);
    if (stored.size() != static_cast<qsizetype>(computed.size())
        || sodium_memcmp(stored.constData(), computed.data(), computed.size()) != 0)
        return refused(BackupProblem::ChecksumMismatch);

    SqliteConnection records;
    // Mapped, the checks read the unpacked file several times without a system call per page.
    if (!records.open(verified.databasePath, SqliteConnection::Mode::ReadOnly, true)
        || !records.exec(SqliteConnection::kMapWholeFile))
        return refused(BackupProblem::DamagedDatabase);
    {
        SqliteStatement integrity = records.prepare("PRAGMA integrity_check");
        if (!integrity.next() || integrity.text(0) != "ok")
            return refused(BackupProblem::DamagedDatabase);
    }
    if (progress)
        progress(0.85);
    if (!isRecordStoreLayout(records))
        return refused(BackupProblem::ForeignDatabase);
    if (!recordsAreSound(records))
        return refused(BackupProblem::DamagedRecord);
    verified.records
        = static_cast<std::size_t>(records.integer("SELECT count(*) FROM trainingRecords").value_or(0));
    auto values = parseStoredValues(storedText);
    if (!values)
        return refused(BackupProblem::DamagedStoredValues);
    verified.storedValues = std::move(*values);
    if (progress)
        progress(1.0);
    return verified;
}

} // namespace corvanta
