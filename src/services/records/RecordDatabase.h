#pragma once

#include "progress/ProgressSummary.h"
#include "records/RecordGrouping.h"
#include "records/RecordStoreError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvanta {

/// The training record database file, "corvanta-training.sqlite": table "trainingRecords" keyed by `id`
/// with the indexes "completedAt" and "gameId", `PRAGMA user_version` 1.
///
/// A record is kept as two JSON texts: the record without its replay and the replay apart, so that
/// lists never parse a replay. The record text holds `"replay": null` where the replay goes, so the
/// stored field order survives. The record's game, name, time and duration are copied into columns for
/// ordering and for the history's overview.
///
/// Writes use a WAL journal with synchronous=FULL: a save that has completed survives a crash or a power
/// loss. A file that is not a database, carries another version or another layout is reported and left
/// exactly as it is. An instance is bound to the thread that uses it (Qt SQL connections are); the first
/// operation opens the file, and the outcome of that opening is kept for every later one.
class RecordDatabase {
public:
    static constexpr const char* kFileName = "corvanta-training.sqlite";
    static constexpr int kVersion = 1;

    enum class Access { ReadWrite, ReadOnly };

    RecordDatabase(QString filePath, Access access);
    ~RecordDatabase();
    RecordDatabase(const RecordDatabase&) = delete;
    RecordDatabase& operator=(const RecordDatabase&) = delete;

    using Record = nlohmann::ordered_json;

    RecordOutcome<RecordDone> open();
    /// Inserts or replaces the record with the same `id` in one transaction.
    RecordOutcome<RecordDone> save(const Record& record);
    /// Several records in one transaction (filling a database for demos and benchmarks).
    RecordOutcome<RecordDone> saveAll(const std::vector<Record>& records);
    RecordOutcome<RecordDone> remove(const std::string& id);
    /// Every record, newest first and ties in ascending id order; damaged records are skipped.
    RecordOutcome<std::vector<Record>> getAll();
    RecordOutcome<std::optional<Record>> getById(const std::string& id);
    /// The overview fields of every record in getAll() order, read from the columns alone.
    RecordOutcome<std::vector<RecordOverview>> listOverview();
    /// One game's records without their replays, in getAll() order.
    RecordOutcome<std::vector<Record>> listGame(const std::string& gameId);
    /// The records with these ids without their replays, in getAll() order; unknown or damaged ones are
    /// left out.
    RecordOutcome<std::vector<Record>> listByIds(const std::vector<std::string>& ids);
    /// Calls `visit` with each record (replay included when `withReplay`) in getAll() order, one at a
    /// time, so a tool can write every record without holding all of them.
    RecordOutcome<RecordDone> forEach(bool withReplay, const std::function<void(const Record&)>& visit);
    /// What the progress needs of every record that can be placed in time, without replays.
    RecordOutcome<std::vector<ProgressSession>> listProgress();

    [[nodiscard]] QString filePath() const { return m_filePath; }

private:
    RecordOutcome<RecordDone> openOnce();
    RecordOutcome<RecordDone> openWith(bool immutable);
    RecordOutcome<RecordDone> checkLayout();
    RecordOutcome<RecordDone> createLayout();
    RecordOutcome<RecordDone> write(const std::function<std::optional<QString>()>& requests);
    std::optional<QString> insert(const Record& record);
    RecordOutcome<RecordDone> select(const QString& where, const std::vector<QString>& values,
        bool withReplay, const std::function<void(const Record&)>& visit);

    QString m_filePath;
    Access m_access;
    QString m_connectionName;
    QSqlDatabase m_database;
    std::optional<RecordOutcome<RecordDone>> m_opening;
    // What SQLite said when opening failed, to tell a folder that cannot be written from other faults.
    QSqlError m_openError;
};

} // namespace corvanta
