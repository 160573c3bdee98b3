/*
 * Thin owning wrappers over SQLite's C interface for the backup code. prepare hands out a
 * SqliteStatement that finalises its handle when it goes out of scope, and the connection closes
 * its handle in its destructor. Errors are logged under one category and returned only as false,
 * nullopt or the failed() flag, leaving the user's text to the caller. A statement whose prepare
 * failed holds a null handle; its next() marks it failed, so a caller can check failed() once
 * after the loop.
 */
#include "backup/SqliteConnection.h"

#include <QLoggingCategory>
#include <QUrl>

#include <sqlite3.h>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcSqlite, "corvanta.services.backup")

constexpr int kBusyTimeoutMs = 5000;

} // namespace

SqliteStatement::~SqliteStatement()
{
    // sqlite3_finalize on a null statement does nothing, so a failed prepare needs no special
    // case.
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's view may end right
    // after bind.
    sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool SqliteStatement::next()
{
    if (m_statement == nullptr) {
        m_failed = true;
        return false;
    }
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW)
        return true;
    // SQLITE_DONE is a normal end of rows; any other status, such as a lock outlasting the busy
    // timeout, is a failure.
    if (status != SQLITE_DONE) {
        m_failed = true;
        qCWarning(lcSqlite).noquote() << "[backup]" << sqlite3_errmsg(sqlite3_db_handle(m_statement));
    }
    return false;
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::string_view SqliteStatement::text(int column) const
{
    // The blob accessor returns the stored bytes without conversion; the size is read after the
    // pointer, the order SQLite requires for a matching length.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return bytes == nullptr ? std::string_view() : std::string_view(bytes, static_cast<std::size_t>(size));
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

SqliteConnection::~SqliteConnection()
{
    // A null handle is a no-op; the v2 close defers the actual close until statements still alive
    // are finalised.
    sqlite3_close_v2(m_handle);
}

bool SqliteConnection::open(const QString& path, Mode mode, bool immutable)
{
    // SQLITE_OPEN_URI is needed for the file: URL form of the name below to be understood.
    const int flags = SQLITE_OPEN_URI
        | (mode == Mode::ReadOnly         ? SQLITE_OPEN_READONLY
                : mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE
                                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Percent-encoding keeps characters such as ? or # in a path from being read as URI parts.
    QString name = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    if (immutable)
        name += QStringLiteral("?mode=ro&immutable=1");
    if (sqlite3_open_v2(name.toUtf8().constData(), &m_handle, flags, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, so errorText can read its
        // message and the destructor closes it.
        qCWarning(lcSqlite).noquote() << "[backup] cannot open" << path << errorText();
        return false;
    }
    // The timeout covers every lock this connection meets later, including online backup steps and
    // BEGIN IMMEDIATE.
    sqlite3_busy_timeout(m_handle, kBusyTimeoutMs);
    // Nothing read from a file given to us may run code hidden in its schema.
    return exec("PRAGMA trusted_schema=OFF");
}

bool SqliteConnection::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    qCWarning(lcSqlite).noquote() << "[backup]" << sql << ":" << (message != nullptr ? message : "");
    sqlite3_free(message);
    return false;
}

SqliteStatement SqliteConnection::prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // A length of -1 reads the SQL up to its terminating NUL.
    if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        qCWarning(lcSqlite).noquote() << "[backup]" << sql << ":" << errorText();
    return SqliteStatement(statement);
}

std::optional<std::int64_t> SqliteConnection::integer(const char* sql)
{
    SqliteStatement statement = prepare(sql);
    // A failed query and a query with no row both give nullopt; a NULL value reads as 0.
    if (!statement.next())
        return std::nullopt;
    return statement.integer(0);
}

std::int64_t SqliteConnection::changes() const
{
    // Rows changed by the most recent INSERT, UPDATE or DELETE on this connection;
    // mergeStoredValues reads it after each insert.
    return sqlite3_changes64(m_handle);
}

QString SqliteConnection::errorText() const
{
    // sqlite3_open_v2 leaves the handle null only when it could not allocate it.
    return m_handle == nullptr ? QStringLiteral("out of memory")
                               : QString::fromUtf8(sqlite3_errmsg(m_handle));
}

} // namespace corvanta
