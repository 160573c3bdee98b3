#include "storage/KeyValueStore.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <atomic>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcStorage, "corvanta.services.storage")

QString nextConnectionName()
{
    static std::atomic<unsigned long long> counter {0};
    return QStringLiteral("corvanta.kv.%1").arg(counter.fetch_add(1));
}

bool exec(QSqlQuery& query, const QString& statement)
{
    if (query.exec(statement))
        return true;
    qCWarning(lcStorage) << "[storage]" << statement << query.lastError().text();
    return false;
}

} // namespace

QString KeyValueStore::defaultDataDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable(kDataDirEnvironment);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

KeyValueStore::KeyValueStore(const QString& dataDirectory)
    : m_filePath(QDir(dataDirectory).filePath(QString::fromLatin1(kFileName)))
    , m_connectionName(nextConnectionName())
{
    QDir().mkpath(dataDirectory);
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_database.setDatabaseName(m_filePath);
    // Two instances (or the app and a tool) may write at the same moment; wait instead of failing.
    m_database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    ensureOpen();
}

KeyValueStore::~KeyValueStore()
{
    m_database.close();
    // removeDatabase warns and leaks while any handle to the connection is alive: drop ours first.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool KeyValueStore::ensureOpen()
{
    if (m_ready)
        return true;
    if (!m_database.isOpen() && !m_database.open()) {
        qCWarning(lcStorage) << "[storage] cannot open" << m_filePath << m_database.lastError().text();
        return false;
    }
    QSqlQuery query(m_database);
    m_ready = exec(query, QStringLiteral("PRAGMA journal_mode=WAL"))
        && exec(query,
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"));
    if (!m_ready)
        m_database.close();
    return m_ready;
}

std::optional<QString> KeyValueStore::get(const QString& key)
{
    if (!ensureOpen())
        return std::nullopt;
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec()) {
        qCWarning(lcStorage) << "[storage] get" << key << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

void KeyValueStore::set(const QString& key, const QString& value)
{
    if (!ensureOpen())
        return;
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("INSERT INTO kv (key, value) VALUES (?, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
    query.addBindValue(key);
    query.addBindValue(value.isNull() ? QStringLiteral("") : value);
    if (!query.exec())
        qCWarning(lcStorage) << "[storage] set" << key << query.lastError().text();
}

void KeyValueStore::remove(const QString& key)
{
    if (!ensureOpen())
        return;
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("DELETE FROM kv WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec())
        qCWarning(lcStorage) << "[storage] remove" << key << query.lastError().text();
}

} // namespace corvanta
