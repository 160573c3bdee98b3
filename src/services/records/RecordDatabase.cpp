/*
 * Keeps training records in one SQLite table through a per-instance Qt connection that opens on
 * first use and caches the outcome. Opening accepts only an empty file, where it creates the
 * layout, or one with the expected version and exact column set, and retries as an immutable
 * read-only open when SQLite reports the folder cannot be written. Writes run their steps inside
 * one transaction through write(); reads build a query in select() from a WHERE fragment and bound
 * values and rebuild each record from its record and replay texts. listProgress and listOverview
 * query SQLite's JSON functions or the copied columns directly.
 */
#include "records/RecordDatabase.h"

#include "json/BoundedJson.h"
#include "records/ReportPayload.h"
#include "records/TrainingRecord.h"
#include "training/JsonNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <set>
#include <utility>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcRecords, "corvanta.services.records")

using Json = nlohmann::ordered_json;
using Done = RecordOutcome<RecordDone>;

constexpr const char* kTable = "trainingRecords";
constexpr const char* kColumns = "id, gameId, gameName, completedAt, durationMs, record, replay";
constexpr const char* kOrder = " ORDER BY completedAt DESC, id ASC";

QString nextConnectionName()
{
    // Qt keys connections by name in a process-wide registry, so each instance takes a distinct
    // name from this atomic counter and instances never replace each other's connection.
    static std::atomic<unsigned long long> counter {0};
    return QStringLiteral("corvanta.records.%1").arg(counter.fetch_add(1));
}

/// The host's own text for a failure, or `fallback` when it has none.
// The user reads the message in Chinese; SQLite's own English words go to the log.
QString hostMessage(const QSqlError& error, const char* fallback)
{
    // Only a valid error is logged; the returned text is always the fallback, never SQLite's
    // wording.
    if (error.isValid())
        qCWarning(lcRecords).noquote() << "[records]" << fallback << error.text();
    return QString::fromUtf8(fallback);
}

// SQLITE_READONLY and SQLITE_CANTOPEN, in any of their extended forms: the file is there but this
// process may not write beside it.
bool cannotWriteThere(const QSqlError& error)
{
    bool ok = false;
    // Extended result codes keep the primary code in their low byte, so masking with 0xff folds
    // any extended read-only form back to 8; a native code that is not a number leaves ok false
    // and the check fails.
    const int primary = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (primary == 8 || primary == 14);
}

// Reading a WAL database needs its "-shm" index next to it, which a folder nobody may write to cannot
// hold; an immutable file is read without it. Only used where nobody can write anyway.
QString immutableUri(const QString& path)
{
    // The path becomes a file: URI so the query string can carry mode=ro and immutable=1; this
    // only takes effect because openWith also sets QSQLITE_OPEN_URI.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro&immutable=1");
}

Done failure(const QSqlError& error, const char* fallback)
{
    return RecordFailure {hostMessage(error, fallback)};
}

QVariant textColumn(const Json& record, const char* name)
{
    // A missing or non-string field binds a null QVariant, leaving the column NULL rather than
    // storing, say, a number's digits as text.
    const Json* field = findField(record, name);
    return field != nullptr && field->is_string()
        ? QVariant(QString::fromStdString(field->get<std::string>()))
        : QVariant();
}

QVariant numberColumn(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

/// Parses stored JSON text, refusing text nested deeper than anything the application writes.
std::optional<Json> parseStored(const QByteArray& text)
{
    Json value
        = parseBoundedJson<Json>(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    // A discarded value marks text that did not parse or was nested too deep; it becomes nullopt
    // so the row counts as damaged.
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

/// The record of a row: the stored record text with the replay back in its place (or the placeholder
/// dropped when the replay is not wanted). nullopt for a damaged row.
std::optional<Json> assemble(const QSqlQuery& query, bool withReplay)
{
    // Column 5 is the record text; column 6 is either the replay text or, when the replay is not
    // wanted, the 0 or 1 of replay IS NOT NULL.
    auto record = parseStored(query.value(5).toByteArray());
    if (!record || !record->is_object())
        return std::nullopt;
    const QVariant replayText = query.value(6);
    // Only reachable with withReplay set, since replay IS NOT NULL is never NULL; a NULL replay
    // column means the record had no replay key when saved.
    if (replayText.isNull()) {
        return record;
    }
    // For a record saved without a replay, erase finds no key and changes nothing.
    if (!withReplay) {
        record->erase("replay");
        return record;
    }
    auto replay = parseStored(replayText.toByteArray());
    // A replay text that no longer parses marks the whole row as damaged rather than returning the
    // record without it.
    if (!replay)
        return std::nullopt;
    (*record)["replay"] = std::move(*replay);
    return record;
}

} // namespace

RecordDatabase::RecordDatabase(QString filePath, Access access)
    : m_filePath(std::move(filePath))
    , m_access(access)
    , m_connectionName(nextConnectionName())
{
}

RecordDatabase::~RecordDatabase()
{
    if (!m_database.isValid())
        return;
    m_database.close();
    // removeDatabase warns and leaks while any handle to the connection is alive: drop ours first.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

Done RecordDatabase::open()
{
    // A kept outcome, success or failure, is returned as is, so a file that failed to open is not
    // retried by this instance.
    if (m_opening)
        return *m_opening;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        // Not kept: the next operation checks again.
        return RecordFailure {QString::fromUtf8(record_messages::kUnsupported)};
    }
    m_opening = openOnce();
    if (const auto* failed = std::get_if<RecordFailure>(&*m_opening))
        qCWarning(lcRecords).noquote() << "[records] cannot open" << m_filePath << ":" << failed->message;
    return *m_opening;
}

Done RecordDatabase::openOnce()
{
    // Existence is read before anything can create the file: it decides whether a read-only open
    // is possible and whether the fallback below may apply.
    const bool exists = QFileInfo::exists(m_filePath);
    if (m_access == Access::ReadOnly && !exists)
        return RecordFailure {QString::fromUtf8(record_messages::kOpenFailed)};
    if (m_access == Access::ReadWrite)
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    Done opened = openWith(false);
    // A database on a read-only mount or in a folder of another user is still shown, read as it is.
    if (std::holds_alternative<RecordFailure>(opened) && exists && cannotWriteThere(m_openError)) {
        qCWarning(lcRecords).noquote()
            << "[records]" << m_filePath << "can only be read here; sessions of this run cannot be saved";
        m_database.close();
        // Switching to ReadOnly for good makes every later write refuse at once with the
        // write-failed message.
        m_access = Access::ReadOnly;
        opened = openWith(true);
    }
    return opened;
}

Done RecordDatabase::openWith(bool immutable)
{
    const bool readOnly = m_access == Access::ReadOnly;
    m_database.setDatabaseName(immutable ? immutableUri(m_filePath) : m_filePath);
    // The application and the history tool may use the file at the same moment: wait instead of failing.
    m_database.setConnectOptions(immutable ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI")
            : readOnly                     ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                           : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_database.open())
        return failure(m_openError = m_database.lastError(), record_messages::kOpenFailed);
    // Even a read-only or immutable open checks the layout, so a foreign file is reported instead
    // of read.
    if (auto checked = checkLayout(); std::holds_alternative<RecordFailure>(checked))
        return checked;
    if (readOnly)
        return RecordDone {};
    QSqlQuery query(m_database);
    // Only now that the file is known to be ours: switching the journal rewrites the file's header.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
        || !query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return failure(m_openError = query.lastError(), record_messages::kOpenFailed);
    return RecordDone {};
}

Done RecordDatabase::checkLayout()
{
    QSqlQuery query(m_database);
    // user_version reads 0 both in a new empty file and in any SQLite file that never set it.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failure(m_openError = query.lastError(), record_messages::kOpenFailed);
    const int version = query.value(0).toInt();
    if (version == 0) {
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
            return failure(query.lastError(), record_messages::kOpenFailed);
        // Version 0 with tables in it is somebody else's database: never touch it.
        if (query.value(0).toInt() != 0 || m_access == Access::ReadOnly)
            return RecordFailure {QString::fromUtf8(record_messages::kOpenFailed)};
        return createLayout();
    }
    if (version != kVersion)
        return RecordFailure {QString::fromUtf8(record_messages::kOpenFailed)};
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QString::fromLatin1(kTable))))
        return failure(query.lastError(), record_messages::kOpenFailed);
    std::set<QString> columns;
    while (query.next())
        columns.insert(query.value(1).toString());
    const std::set<QString> expected = {QStringLiteral("id"), QStringLiteral("gameId"),
        QStringLiteral("gameName"), QStringLiteral("completedAt"), QStringLiteral("durationMs"),
        QStringLiteral("record"), QStringLiteral("replay")};
    // The column set must match exactly: an extra or missing column fails just as a wrong version
    // does, while column order is not compared.
    if (columns != expected)
        return RecordFailure {QString::fromUtf8(record_messages::kOpenFailed)};
    return RecordDone {};
}

Done RecordDatabase::createLayout()
{
    // The table, both indexes and the version mark are created in one transaction, so a failure
    // part way leaves the file empty at version 0 for the next attempt.
    if (!m_database.transaction())
        return failure(m_database.lastError(), record_messages::kOpenFailed);
    QSqlQuery query(m_database);
    const QStringList statements = {
        QStringLiteral(
            "CREATE TABLE trainingRecords (id TEXT PRIMARY KEY NOT NULL, gameId TEXT, gameName TEXT, "
            "completedAt REAL, durationMs REAL, record TEXT NOT NULL, replay TEXT)"),
        QStringLiteral("CREATE INDEX completedAt ON trainingRecords (completedAt)"),
        QStringLiteral("CREATE INDEX gameId ON trainingRecords (gameId)"),
        QStringLiteral("PRAGMA user_version = %1").arg(kVersion),
    };
    for (const auto& statement : statements) {
        if (!query.exec(statement)) {
            const QSqlError error = query.lastError();
            m_database.rollback();
            return failure(error, record_messages::kOpenFailed);
        }
    }
    if (!m_database.commit())
        return failure(m_database.lastError(), record_messages::kOpenFailed);
    return RecordDone {};
}

Done RecordDatabase::write(const std::function<std::optional<QString>()>& requests)
{
    // Every write opens lazily first; a failed or read-only opening ends it before a transaction
    // is begun.
    if (auto opened = open(); std::holds_alternative<RecordFailure>(opened))
        return opened;
    if (m_access == Access::ReadOnly)
        return RecordFailure {QString::fromUtf8(record_messages::kWriteFailed)};
    if (!m_database.transaction())
        return failure(m_database.lastError(), record_messages::kTransactionAborted);
    // requests returns a message on failure and nullopt on success; any message rolls back every
    // step done so far in this transaction.
    if (auto failed = requests()) {
        m_database.rollback();
        return RecordFailure {*failed};
    }
    if (!m_database.commit()) {
        // The commit error is copied before rollback so the reported error is the commit's own.
        const QSqlError error = m_database.lastError();
        m_database.rollback();
        return failure(error, record_messages::kTransactionFailed);
    }
    return RecordDone {};
}

std::optional<QString> RecordDatabase::insert(const Record& record)
{
    const auto id = recordId(record);
    if (!id)
        return QString::fromUtf8(record_messages::kWriteFailed);
    // The record text keeps "replay": null where the replay goes, so reading it back restores the order.
    Json stored = Json::object();
    // An explicitly typed null QVariant binds SQL NULL for a record without a replay key while
    // keeping the bound type a string.
    QVariant replayText(QMetaType::fromType<QString>());
    for (const auto& [key, value] : record.items()) {
        if (key == "replay") {
            stored[key] = nullptr;
            replayText = QString::fromStdString(storedJsonText(value));
        } else {
            stored[key] = value;
        }
    }
    const RecordOverview overview = overviewOf(record);
    QSqlQuery query(m_database);
    // INSERT OR REPLACE makes saving an existing id overwrite that row, so saving the same record
    // twice leaves one row.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO trainingRecords (%1) VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(QString::fromLatin1(kColumns)));
    query.addBindValue(QString::fromStdString(*id));
    query.addBindValue(textColumn(record, "gameId"));
    query.addBindValue(textColumn(record, "gameName"));
    query.addBindValue(numberColumn(overview.completedAt));
    query.addBindValue(numberColumn(overview.durationMs));
    query.addBindValue(QString::fromStdString(storedJsonText(stored)));
    query.addBindValue(replayText);
    if (!query.exec())
        return hostMessage(query.lastError(), record_messages::kWriteFailed);
    return std::nullopt;
}

Done RecordDatabase::save(const Record& record)
{
    return write([this, &record] { return insert(record); });
}

Done RecordDatabase::saveAll(const std::vector<Record>& records)
{
    return write([this, &records]() -> std::optional<QString> {
        for (const auto& record : records) {
            // The first failing insert stops the loop, and write then rolls back the inserts
            // before it, so saveAll stores all records or none.
            if (auto failed = insert(record))
                return failed;
        }
        return std::nullopt;
    });
}

Done RecordDatabase::remove(const std::string& id)
{
    return write([this, &id]() -> std::optional<QString> {
        QSqlQuery query(m_database);
        query.prepare(QStringLiteral("DELETE FROM trainingRecords WHERE id = ?"));
        query.addBindValue(QString::fromStdString(id));
        if (!query.exec())
            return hostMessage(query.lastError(), record_messages::kWriteFailed);
        return std::nullopt;
    });
}

Done RecordDatabase::select(const QString& where, const std::vector<QString>& values, bool withReplay,
    const std::function<void(const Record&)>& visit)
{
    if (auto opened = open(); std::holds_alternative<RecordFailure>(opened))
        return opened;
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // The replay column is only read when wanted: an overview of thousands of sessions never loads one.
    const QString replayColumn = withReplay ? QStringLiteral("replay") : QStringLiteral("replay IS NOT NULL");
    // where is pasted into the SQL text, so only fixed fragments with ? marks are passed here; ids
    // and game ids go in through the bind calls below.
    query.prepare(QStringLiteral("SELECT id, gameId, gameName, completedAt, durationMs, record, %1 FROM "
                                 "trainingRecords%2%3")
                      .arg(replayColumn, where, QString::fromLatin1(kOrder)));
    for (const auto& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return failure(query.lastError(), record_messages::kReadFailed);
    // A damaged row is logged by its id and skipped, so one bad record never hides the rest.
    while (query.next()) {
        auto record = assemble(query, withReplay);
        if (!record) {
            qCWarning(lcRecords).noquote()
                << "[records] skipped the damaged training record" << query.value(0).toString();
            continue;
        }
        visit(*record);
    }
    // An error while stepping shows up only once next() returns false, so it is checked after the
    // loop; records already visited stay visited.
    if (query.lastError().isValid())
        return failure(query.lastError(), record_messages::kReadFailed);
    return RecordDone {};
}

RecordOutcome<std::vector<RecordDatabase::Record>> RecordDatabase::getAll()
{
    std::vector<Record> records;
    auto done = select({}, {}, true, [&records](const Record& record) { records.push_back(record); });
    if (auto* failed = std::get_if<RecordFailure>(&done))
        return *failed;
    return records;
}

RecordOutcome<std::optional<RecordDatabase::Record>> RecordDatabase::getById(const std::string& id)
{
    std::optional<Record> found;
    auto done = select(QStringLiteral(" WHERE id = ?"), {QString::fromStdString(id)}, true,
        [&found](const Record& record) { found = record; });
    if (auto* failed = std::get_if<RecordFailure>(&done))
        return *failed;
    return found;
}

RecordOutcome<std::vector<RecordDatabase::Record>> RecordDatabase::listGame(const std::string& gameId)
{
    std::vector<Record> records;
    auto done = select(QStringLiteral(" WHERE gameId = ?"), {QString::fromStdString(gameId)}, false,
        [&records](const Record& record) { records.push_back(record); });
    if (auto* failed = std::get_if<RecordFailure>(&done))
        return *failed;
    return records;
}

RecordOutcome<std::vector<RecordDatabase::Record>> RecordDatabase::listByIds(
    const std::vector<std::string>& ids)
{
    std::vector<Record> records;
    // An empty list needs no query and returns an empty result without opening the database.
    if (ids.empty())
        return records;
    std::vector<QString> values;
    values.reserve(ids.size());
    for (const auto& id : ids)
        values.push_back(QString::fromStdString(id));
    QStringList marks;
    // One ? per id: three ids give WHERE id IN (?,?,?), bound in order from values.
    marks.fill(QStringLiteral("?"), static_cast<qsizetype>(ids.size()));
    auto done = select(QStringLiteral(" WHERE id IN (%1)").arg(marks.join(QLatin1Char(','))), values, false,
        [&records](const Record& record) { records.push_back(record); });
    if (auto* failed = std::get_if<RecordFailure>(&done))
        return *failed;
    return records;
}

RecordOutcome<RecordDone> RecordDatabase::forEach(
    bool withReplay, const std::function<void(const Record&)>& visit)
{
    return select({}, {}, withReplay, visit);
}

RecordOutcome<std::vector<ProgressSession>> RecordDatabase::listProgress()
{
    if (auto opened = open(); std::holds_alternative<RecordFailure>(opened))
        return std::get<RecordFailure>(opened);
    // SQLite picks the few fields the progress needs out of each stored record, so thousands of results
    // (with their per-target lists) are never parsed in full; the small objects it returns go through
    // the same checks as a whole record. A damaged record text is skipped, as everywhere else.
    QStringList fields {QStringLiteral("'durationMs', json_extract(record, '$.result.durationMs')")};
    // Each metric of each progress game adds one pair such as 'score', json_extract(record,
    // '$.result.score'); the contains check drops the duplicate when two games share a metric key.
    for (const auto& game : progressGames()) {
        for (const auto& metric : game.metrics) {
            const QString key = QString::fromStdString(metric.key);
            const QString field = QStringLiteral("'%1', json_extract(record, '$.result.%1')").arg(key);
            if (!fields.contains(field))
                fields << field;
        }
    }
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // json_valid filters out rows whose record text is not JSON, so the JSON functions are not
    // applied to them.
    if (!query.exec(QStringLiteral("SELECT json_object('id', json_extract(record, '$.id'), 'gameId', "
                                   "json_extract(record, '$.gameId'), 'completedAt', json_extract(record, "
                                   "'$.completedAt'), 'result', json_object(%1)) FROM trainingRecords "
                                   "WHERE json_valid(record)")
                        .arg(fields.join(QStringLiteral(", ")))))
        return RecordFailure {hostMessage(query.lastError(), record_messages::kReadFailed)};
    std::vector<ProgressSession> sessions;
    while (query.next()) {
        // The small object SQLite builds is parsed with the same depth limit as stored text, and a
        // row from which progressSessionOf yields no session is dropped silently.
        const QByteArray text = query.value(0).toString().toUtf8();
        const auto record = parseBoundedJson<Record>(
            std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        if (auto session = progressSessionOf(record))
            sessions.push_back(std::move(*session));
    }
    if (query.lastError().isValid())
        return RecordFailure {hostMessage(query.lastError(), record_messages::kReadFailed)};
    return sessions;
}

RecordOutcome<std::vector<RecordOverview>> RecordDatabase::listOverview()
{
    if (auto opened = open(); std::holds_alternative<RecordFailure>(opened))
        return std::get<RecordFailure>(opened);
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // Only the copied columns are read; the record text is never parsed here, so the overview
    // shows what insert copied at save time.
    if (!query.exec(
            QStringLiteral("SELECT id, gameId, gameName, completedAt, durationMs FROM trainingRecords")
            + QString::fromLatin1(kOrder)))
        return RecordFailure {hostMessage(query.lastError(), record_messages::kReadFailed)};
    std::vector<RecordOverview> rows;
    while (query.next()) {
        RecordOverview row;
        row.id = query.value(0).toString().toStdString();
        row.gameId = query.value(1).toString().toStdString();
        // gameName, completedAt and durationMs stay unset for NULL columns, while a NULL gameId
        // reads as empty text.
        if (!query.value(2).isNull())
            row.gameName = query.value(2).toString().toStdString();
        if (!query.value(3).isNull())
            row.completedAt = query.value(3).toDouble();
        if (!query.value(4).isNull())
            row.durationMs = query.value(4).toDouble();
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace corvanta
