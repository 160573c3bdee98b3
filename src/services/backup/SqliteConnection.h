#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace corvanta {

/// A prepared statement of a SqliteConnection, finalised when it goes out of scope.
class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt* statement)
        : m_statement(statement)
    {
    }
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    [[nodiscard]] bool valid() const { return m_statement != nullptr; }
    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);
    /// true while a row is there; a failure ends the rows too and is kept for failed().
    bool next();
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] std::int64_t integer(int column) const;
    /// The column's bytes, valid until the next step; empty for NULL.
    [[nodiscard]] std::string_view text(int column) const;
    [[nodiscard]] bool isNull(int column) const;

private:
    sqlite3_stmt* m_statement;
    bool m_failed = false;
};

/// One connection to a SQLite file through SQLite's own interface, for the work Qt SQL does not reach:
/// the online backup and copying rows between attached files without turning them into text and back.
/// Used on one thread; SQLite's English words go to the log, the caller decides what the user reads.
class SqliteConnection {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    /// Reads a file of ours through memory mapping (up to the largest backup) rather than page by page.
    static constexpr const char* kMapWholeFile = "PRAGMA mmap_size=8589934592";

    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    /// Opens `path`, waiting up to 5 s for another writer's lock. `immutable` reads a file nobody else
    /// writes without taking locks or creating a WAL index beside it.
    bool open(const QString& path, Mode mode, bool immutable = false);
    bool exec(const char* sql);
    [[nodiscard]] SqliteStatement prepare(const char* sql);
    /// The single integer a query answers, or nullopt when it fails or answers nothing.
    std::optional<std::int64_t> integer(const char* sql);
    [[nodiscard]] std::int64_t changes() const;
    [[nodiscard]] sqlite3* handle() const { return m_handle; }
    /// SQLite's last error text, for the log.
    [[nodiscard]] QString errorText() const;

private:
    sqlite3* m_handle = nullptr;
};

} // namespace corvanta
