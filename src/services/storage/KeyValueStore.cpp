/*
 * Keeps string values by key in an SQLite table kv (key as primary key, value) through Qt SQL,
 * falling back when the file cannot be used. ensureOpen() tries read-write in WAL mode, then a
 * read-only immutable open, then memory only; a busy file leaves access unopened so a later call
 * tries again. Every change that does not reach the file waits in m_pending. Later calls retry
 * those changes first, and get() prefers them over the file. version() and overwrite() refuse
 * while anything is pending.
 */
#include "storage/KeyValueStore.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <initializer_list>
#include <limits>
#include <sqlite3.h>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcStorage, "corvanta.services.storage")

// Never wait for another writer's lock: the store is called on the interface thread.
const QString kReadWriteOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
// QSQLITE_OPEN_URI lets the driver accept the file: URI from readOnlyUri, whose query carries
// mode=ro and immutable=1.
const QString kReadOnlyOptions
    = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0");

QString nextConnectionName()
{
    // QSqlDatabase connections are registered by name, so each store takes a fresh name from the
    // counter; the first is corvanta.kv.0.
    static std::atomic<unsigned long long> counter {0};
    return QStringLiteral("corvanta.kv.%1").arg(counter.fetch_add(1));
}

/// SQLITE_BUSY or SQLITE_LOCKED: another connection holds the lock; trying again later can succeed.
bool isBusy(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

/// Prepares and runs `statement`; the error of whichever step failed, or none. A failed prepare must be
/// reported as itself: running the unprepared query only says "Parameter count mismatch".
std::optional<QSqlError> run(
    QSqlQuery& query, const QString& statement, std::initializer_list<QVariant> values = {})
{
    if (!query.prepare(statement))
        return query.lastError();
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return query.lastError();
    return std::nullopt;
}

/// A URI that opens `path` for reading only, without the WAL index: a read-only directory cannot hold
/// the "-shm" file SQLite otherwise needs to read a WAL database, and nobody can write there anyway.
QString readOnlyUri(const QString& path)
{
    // Built through QUrl so that spaces and other special characters in the path are
    // percent-encoded into a valid file: URI.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro&immutable=1");
}

} // namespace

QString KeyValueStore::defaultDataDirectory()
{
    // An environment variable that is set but empty counts as unset.
    QString fromEnvironment = qEnvironmentVariable(kDataDirEnvironment);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

KeyValueStore::KeyValueStore(const QString& dataDirectory)
    : m_filePath(QDir(dataDirectory).filePath(QString::fromLatin1(kFileName)))
    , m_connectionName(nextConnectionName())
{
    // A directory that cannot be created surfaces later as a failed open, which ensureOpen's
    // fallbacks handle.
    QDir().mkpath(dataDirectory);
    // The connection is registered under this store's own name, so two stores never share one
    // QSqlDatabase connection.
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // A busy file leaves m_access Unopened here. The next get, set, remove, version or overwrite
    // tries the open again.
    ensureOpen();
}

KeyValueStore::~KeyValueStore()
{
    // A last attempt to save what earlier writes could not. Entries that still fail are only
    // logged below.
    writePending();
    for (const auto& [key, value] : m_pending)
        qCWarning(lcStorage) << "[storage] lost the unsaved change of" << key << "at exit";
    m_database.close();
    // removeDatabase warns and leaks while any handle to the connection is alive: drop ours first.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void KeyValueStore::ensureOpen()
{
    // Once access is decided, even as read-only or memory-only, it is not tried again. Only
    // Unopened is retried.
    if (m_access != Access::Unopened)
        return;
    switch (openReadWrite()) {
    case Outcome::Done:
        m_access = Access::ReadWrite;
        return;
    // Busy keeps Unopened, so a lock held by another connection delays the decision instead of
    // dropping to read-only.
    case Outcome::Busy:
        return;
    // A foreign layout also skips the read-only attempt, which would accept only the store's own
    // layout anyway.
    case Outcome::Foreign:
        m_access = Access::MemoryOnly;
        qCWarning(lcStorage) << "[storage]" << m_filePath
                             << "holds a \"kv\" table of another layout; the file is left untouched and "
                                "values are kept in memory for this run";
        return;
    case Outcome::Failed:
        break;
    }
    // Read-write failed for a reason other than a lock; reading alone may still work.
    if (openReadOnly()) {
        m_access = Access::ReadOnly;
        qCWarning(lcStorage) << "[storage]" << m_filePath
                             << "can only be read; changes are kept in memory for this run";
        return;
    }
    m_access = Access::MemoryOnly;
    qCWarning(lcStorage) << "[storage]" << m_filePath
                         << "cannot be used; values are kept in memory for this run";
}

KeyValueStore::Outcome KeyValueStore::openReadWrite()
{
    // The same QSqlDatabase is reused for every attempt, so any earlier open is closed before the
    // name and options change.
    m_database.close();
    m_database.setDatabaseName(m_filePath);
    m_database.setConnectOptions(kReadWriteOptions);
    if (!m_database.open()) {
        qCWarning(lcStorage) << "[storage] cannot open" << m_filePath << m_database.lastError().text();
        return Outcome::Failed;
    }
    // The layout is checked before anything is written: switching a foreign file to WAL changes it.
    const Layout found = layout();
    // Missing means an empty database, which this store may set up. WAL is switched on both for it
    // and for a file that already holds the store's own table.
    if (found == Layout::Own || found == Layout::Missing) {
        QSqlQuery query(m_database);
        std::optional<QSqlError> error = run(query, QStringLiteral("PRAGMA journal_mode=WAL"));
        // IF NOT EXISTS keeps this harmless if the table has appeared since the layout check.
        if (!error && found == Layout::Missing)
            error = run(query,
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"));
        if (!error)
            return Outcome::Done;
        qCWarning(lcStorage) << "[storage] cannot prepare" << m_filePath << error->text();
        m_database.close();
        // A lock met while preparing returns Busy, so the open is retried later. Any other error
        // goes on to the read-only attempt.
        return isBusy(*error) ? Outcome::Busy : Outcome::Failed;
    }
    m_database.close();
    switch (found) {
    case Layout::Foreign:
        return Outcome::Foreign;
    case Layout::Busy:
        return Outcome::Busy;
    // Among the other layouts, layout() can return only Unreadable here, which leads to the
    // read-only attempt.
    default:
        return Outcome::Failed;
    }
}

bool KeyValueStore::openReadOnly()
{
    m_database.close();
    m_database.setDatabaseName(readOnlyUri(m_filePath));
    m_database.setConnectOptions(kReadOnlyOptions);
    // Read-only access is kept only when the kv table already has the expected layout, because
    // nothing can be created here. An empty or foreign file is refused.
    if (m_database.open() && layout() == Layout::Own)
        return true;
    m_database.close();
    return false;
}

KeyValueStore::Layout KeyValueStore::layout()
{
    // table_info yields one row per column, with the name at index 1 and the primary-key position
    // at index 5. It yields no rows when kv does not exist.
    QSqlQuery query(m_database);
    if (const std::optional<QSqlError> error = run(query, QStringLiteral("PRAGMA table_info(kv)"))) {
        qCWarning(lcStorage) << "[storage] cannot read" << m_filePath << error->text();
        return isBusy(*error) ? Layout::Busy : Layout::Unreadable;
    }
    bool any = false;
    bool key = false;
    bool value = false;
    bool other = false;
    while (query.next()) {
        any = true;
        const QString name = query.value(1).toString();
        // pk is 1 for the first primary-key column and 0 for the others. A composite key with key
        // in second place gives 2 and counts as other.
        const bool primary = query.value(5).toInt() == 1;
        if (name == QLatin1String("key") && primary)
            key = true;
        else if (name == QLatin1String("value") && !primary)
            value = true;
        else
            other = true;
    }
    // For example, an extra column such as created_at, or value as the primary key, makes the
    // table Foreign.
    if (any)
        return key && value && !other ? Layout::Own : Layout::Foreign;
    // No table of ours: only an empty database is ours to set up; one with tables belongs to another
    // program.
    if (const std::optional<QSqlError> error
        = run(query, QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        qCWarning(lcStorage) << "[storage] cannot read" << m_filePath << error->text();
        return isBusy(*error) ? Layout::Busy : Layout::Unreadable;
    }
    // A failed next() also counts as Foreign, so only a count of exactly 0 lets the table be
    // created.
    return query.next() && query.value(0).toInt() == 0 ? Layout::Missing : Layout::Foreign;
}

KeyValueStore::Outcome KeyValueStore::write(const QString& key, const std::optional<QString>& value)
{
    // Any access but ReadWrite fails here, so put keeps the change in m_pending and get serves it
    // from there.
    if (m_access != Access::ReadWrite)
        return Outcome::Failed;
    QSqlQuery query(m_database);
    // An engaged value upserts the row and replaces only its value; nullopt deletes the row. A
    // null QString is bound as an empty one for the NOT NULL value column.
    const std::optional<QSqlError> error = value
        ? run(query,
            QStringLiteral("INSERT INTO kv (key, value) VALUES (?, ?) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
            {key, value->isNull() ? QStringLiteral("") : *value})
        : run(query, QStringLiteral("DELETE FROM kv WHERE key = ?"), {key});
    if (!error)
        return Outcome::Done;
    qCWarning(lcStorage) << "[storage]" << (value ? "set" : "remove") << key << error->text();
    return isBusy(*error) ? Outcome::Busy : Outcome::Failed;
}

void KeyValueStore::writePending()
{
    ensureOpen();
    // Pending entries are retried in the container's order. The first one that fails stops the
    // pass, leaving it and all later entries for the next call.
    for (auto entry = m_pending.begin(); entry != m_pending.end();) {
        const Outcome outcome = write(entry->first, entry->second);
        if (outcome != Outcome::Done)
            return;
        entry = m_pending.erase(entry);
    }
}

void KeyValueStore::put(const QString& key, const std::optional<QString>& value)
{
    // Older pending changes are written before this one.
    writePending();
    if (write(key, value) == Outcome::Done) {
        // Drops any older pending change to the same key, which would otherwise overwrite this
        // value on a later retry.
        m_pending.erase(key);
        return;
    }
    // Replaces any older pending change to the key. A null string is kept as empty text, the same
    // as write would store.
    m_pending[key]
        = value.has_value() && value->isNull() ? std::optional<QString>(QStringLiteral("")) : value;
    qCWarning(lcStorage) << "[storage] the change of" << key
                         << "is not saved; it is kept in memory for this run";
}

std::optional<QString> KeyValueStore::get(const QString& key)
{
    writePending();
    // A pending change, including a pending removal held as nullopt, answers before the file, so
    // reads see this run's latest set or remove.
    if (const auto pending = m_pending.find(key); pending != m_pending.end())
        return pending->second;
    // Unopened and MemoryOnly have no file to read, so a key without a pending change reads as
    // absent.
    if (m_access != Access::ReadWrite && m_access != Access::ReadOnly)
        return std::nullopt;
    QSqlQuery query(m_database);
    if (const std::optional<QSqlError> error
        = run(query, QStringLiteral("SELECT value FROM kv WHERE key = ?"), {key})) {
        qCWarning(lcStorage) << "[storage] get" << key << error->text();
        // A failed query reads as absent, the same as a missing key.
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

void KeyValueStore::set(const QString& key, const QString& value)
{
    put(key, value);
}

void KeyValueStore::remove(const QString& key)
{
    put(key, std::nullopt);
}

std::optional<qint64> KeyValueStore::version()
{
    writePending();
    // Returns nullopt while changes are pending or the file is not open read-write, the same
    // conditions under which overwrite refuses.
    if (m_access != Access::ReadWrite || !m_pending.empty())
        return std::nullopt;
    QSqlQuery query(m_database);
    // data_version changes when another connection commits to the file, not when this connection
    // writes.
    if (const std::optional<QSqlError> error = run(query, QStringLiteral("PRAGMA data_version"))) {
        qCWarning(lcStorage) << "[storage] cannot read the version of" << m_filePath << error->text();
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

bool KeyValueStore::overwrite(const QString& key, qint64 offset, const QByteArray& bytes, qint64 expected)
{
    writePending();
    // A negative offset is refused here. An end past the value's size is refused below by the blob
    // size check.
    if (m_access != Access::ReadWrite || !m_pending.empty() || offset < 0)
        return false;
    const QVariant handle = m_database.driver()->handle();
    // The driver exposes its native handle as a QVariant typed sqlite3*. Any other type leaves
    // connection null, and the call fails.
    sqlite3* connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3* const*>(handle.constData())
        : nullptr;
    if (connection == nullptr || !m_database.transaction()) {
        qCWarning(lcStorage) << "[storage] overwrite" << key << m_database.lastError().text();
        return false;
    }
    // The version is read inside the transaction: a commit of another connection after it makes the
    // write fail (SQLite refuses to write from an outdated snapshot) instead of splicing into a value this
    // instance no longer knows.
    bool written = false;
    {
        QSqlQuery query(m_database);
        // Each step must succeed in turn: the version is read and equals expected, the key's row
        // is found, and the end offset fits the int that blob I/O takes. Otherwise nothing is
        // written and the transaction is rolled back.
        if (!run(query, QStringLiteral("PRAGMA data_version")) && query.next()
            && query.value(0).toLongLong() == expected
            && !run(query, QStringLiteral("SELECT rowid FROM kv WHERE key = ?"), {key}) && query.next()
            && offset + bytes.size() <= std::numeric_limits<int>::max()) {
            const qint64 row = query.value(0).toLongLong();
            // finish() ends the active SELECT before a blob handle is opened on the same
            // connection.
            query.finish();
            // Incremental blob I/O writes the bytes into the pages that hold them; nothing else of the
            // value is read or written. It works on a text column as on a blob and cannot change its size.
            sqlite3_blob* blob = nullptr;
            // The flag 1 opens the blob for writing.
            if (sqlite3_blob_open(connection, "main", "kv", "value", row, 1, &blob) == SQLITE_OK) {
                // For a 10-byte value, offset 6 with 4 bytes (end 10) is written, but offset 6
                // with 5 bytes (end 11) is refused.
                written = offset + bytes.size() <= sqlite3_blob_bytes(blob)
                    && sqlite3_blob_write(
                           blob, bytes.constData(), static_cast<int>(bytes.size()), static_cast<int>(offset))
                        == SQLITE_OK;
            }
            // Logs only when the blob could not be opened. A refused size or failed write reaches
            // the rollback below without a message.
            if (!written && blob == nullptr)
                qCWarning(lcStorage) << "[storage] overwrite" << key << sqlite3_errmsg(connection);
            // sqlite3_blob_close accepts a null handle, so it runs after every open attempt.
            sqlite3_blob_close(blob);
        }
    }
    // The change counts only once committed. A failed commit is logged and rolled back like any
    // refused write.
    if (written && m_database.commit())
        return true;
    if (written)
        qCWarning(lcStorage) << "[storage] overwrite" << key << m_database.lastError().text();
    // Rolling back on every failure path ends the transaction begun above, so no write stays open
    // on the connection.
    m_database.rollback();
    return false;
}

} // namespace corvanta
