#pragma once

#include "ghost/GhostRun.h"
#include "records/RecordDatabase.h"
#include "records/RecordGrouping.h"
#include "storage/SerialWorker.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// The application's training records, in "corvanta-training.sqlite" in the data directory.
///
/// Every operation runs on one worker thread that owns the database connection, so neither a save nor a
/// load of thousands of records holds up a frame; callers await the returned task. Operations run in the
/// order they were issued. Records go in and come out as deep copies. A failure throws RecordStoreError
/// with the message the user is shown; an opening that failed stays failed for this run.
class TrainingRecordStore {
public:
    using Record = nlohmann::ordered_json;

    explicit TrainingRecordStore(const QString& dataDirectory);
    /// Lets the operations already issued finish, then closes the database.
    ~TrainingRecordStore();
    TrainingRecordStore(const TrainingRecordStore&) = delete;
    TrainingRecordStore& operator=(const TrainingRecordStore&) = delete;

    /// Inserts the record or replaces the one with the same `id`; completes once committed.
    QCoro::Task<> save(Record record);
    /// Every record, newest first, ties in ascending id order.
    QCoro::Task<std::vector<Record>> getAll();
    /// The record, or nullopt when no record has that id.
    QCoro::Task<std::optional<Record>> getById(QString id);
    /// Removes the record; an unknown id is not an error. Completes once committed.
    QCoro::Task<> deleteRecord(QString id);

    /// The history's overview fields of every record, in getAll() order, without reading any result or
    /// replay.
    QCoro::Task<std::vector<RecordOverview>> listOverview();
    /// One game's records without replays, in getAll() order.
    QCoro::Task<std::vector<Record>> listGame(QString gameId);
    /// The records with these ids without replays, in getAll() order; unknown or damaged ones are left
    /// out. Lists read a screenful of records at a time through it.
    QCoro::Task<std::vector<Record>> listByIds(std::vector<std::string> ids);

    /// What the progress needs of every record (no replays), for summarising off the interface thread.
    QCoro::Task<std::vector<ProgressSession>> listProgress();

    /// The best usable stored session of `gameId` played with `gameConfig`, prepared as a ghost on the
    /// worker (ranking, reading replays one by one, re-simulating), or null when there is none.
    QCoro::Task<std::shared_ptr<const GhostRun>> findGhost(QString gameId, Record gameConfig);

    [[nodiscard]] QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    /// Used only on the worker thread; deleted there by the destructor's last job.
    RecordDatabase* m_database;
    SerialWorker m_worker;
};

} // namespace corvanta
