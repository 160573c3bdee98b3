#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace corvanta {

/// Text values under text keys, kept in "local-storage.sqlite" inside a data directory.
///
/// The store keeps no state of its own besides its connection: every call reads or writes the file, so
/// several instances over the same directory (and other processes) see the same data. Calls are
/// synchronous; a single-row SQLite statement on a WAL journal is far below a frame's time, so callers
/// need not await anything. An instance must be used on the thread that created it (Qt's SQL
/// connections are per thread).
///
/// Failures never reach the caller: `get` answers no value for a missing key and for any storage
/// failure, `set` and `remove` ignore failures (they are logged under corvanta.services.storage).
class KeyValueStore {
public:
    static constexpr const char* kFileName = "local-storage.sqlite";
    /// Overrides the data directory for tests and tools that run without an application.
    static constexpr const char* kDataDirEnvironment = "CORVANTA_DATA_DIR";

    /// CORVANTA_DATA_DIR when set and not empty, otherwise the platform's application data directory.
    static QString defaultDataDirectory();

    /// Opens (and creates when needed) the store file in `dataDirectory`. A directory that cannot be
    /// created or a file that is not a usable database leaves the store failing softly.
    explicit KeyValueStore(const QString& dataDirectory);
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::optional<QString> get(const QString& key);
    void set(const QString& key, const QString& value);
    void remove(const QString& key);

    QString filePath() const { return m_filePath; }

private:
    bool ensureOpen();

    QString m_filePath;
    QString m_connectionName;
    QSqlDatabase m_database;
    bool m_ready = false;
};

} // namespace corvanta
