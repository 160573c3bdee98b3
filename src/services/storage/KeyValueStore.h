#pragma once

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <optional>

namespace corvanta {

/// Text values under text keys, kept in "local-storage.sqlite" inside a data directory.
///
/// The store caches nothing it has written: every call reads or writes the file, so several instances
/// over the same directory (and other processes) see the same data. Calls are synchronous and never
/// wait for a lock: a single-row SQLite statement on a WAL journal is far below a frame's time, and a
/// file locked by another writer is not waited for on the calling (interface) thread. An instance must
/// be used on the thread that created it (Qt's SQL connections are per thread).
///
/// Failures never reach the caller, and no value is lost silently: a value that cannot be written is
/// logged under corvanta.services.storage and kept in memory for this run, where `get` finds it; every
/// later call tries to write it again (a lock held by another process ends). A database that can only
/// be read (a read-only directory) is still read. A file that is not this store's database (not SQLite,
/// or a "kv" table of another layout) is left untouched and the store keeps its values in memory.
class KeyValueStore {
public:
    static constexpr const char* kFileName = "local-storage.sqlite";
    /// Overrides the data directory for tests and tools that run without an application.
    static constexpr const char* kDataDirEnvironment = "CORVANTA_DATA_DIR";

    /// CORVANTA_DATA_DIR when set and not empty, otherwise the platform's application data directory.
    static QString defaultDataDirectory();

    /// Opens (and creates when needed) the store file in `dataDirectory`.
    explicit KeyValueStore(const QString& dataDirectory);
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::optional<QString> get(const QString& key);
    void set(const QString& key, const QString& value);
    void remove(const QString& key);

    /// A number that stays the same while no other connection (another instance, another process)
    /// commits to the file; this instance's own writes leave it as it is. nullopt while the file is not
    /// open for writing or a change of this instance waits to be written.
    std::optional<qint64> version();
    /// Writes `bytes` over the stored text of `key` from byte `offset` (of its UTF-8 form) on, keeping the
    /// value's length, in one transaction that commits only while version() is still `expected`. SQLite
    /// then rewrites only the pages whose bytes change, where set() rewrites every page of a long value.
    /// False, with nothing changed, when the key has no value that long, the version moved on, or the
    /// file cannot be written now; the caller then knows nothing new about the stored value.
    bool overwrite(const QString& key, qint64 offset, const QByteArray& bytes, qint64 expected);

    QString filePath() const { return m_filePath; }

private:
    enum class Access {
        /// Not open yet, or the last attempt met another writer's lock: try again on the next call.
        Unopened,
        ReadWrite,
        ReadOnly,
        /// Nothing in the file can be used; values live in memory for this run.
        MemoryOnly,
    };
    enum class Outcome { Done, Busy, Failed, Foreign };
    enum class Layout { Missing, Own, Foreign, Busy, Unreadable };

    void ensureOpen();
    Outcome openReadWrite();
    bool openReadOnly();
    /// What the open file's "kv" table is, read without changing anything.
    Layout layout();
    Outcome write(const QString& key, const std::optional<QString>& value);
    /// Stores `value` (nullopt: removes the key), or keeps it in memory when it cannot be written.
    void put(const QString& key, const std::optional<QString>& value);
    void writePending();

    QString m_filePath;
    QString m_connectionName;
    QSqlDatabase m_database;
    Access m_access = Access::Unopened;
    /// Values not yet written to the file: a text, or nullopt for a removed key.
    std::map<QString, std::optional<QString>> m_pending;
};

} // namespace corvanta
