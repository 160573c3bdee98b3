/*
 * Runs each record operation as a job on the serial worker thread that owns the RecordDatabase,
 * and turns the job's RecordOutcome back into a value, or a thrown RecordStoreError, in the
 * awaiting coroutine. Every job captures the database pointer by value and dereferences it only on
 * the worker. Arguments are moved or converted into the job (QString ids become std::string), so a
 * job never refers back to the caller's objects. The destructor posts the database's deletion
 * behind all jobs already issued and blocks until the worker has run them.
 */
#include "records/TrainingRecordStore.h"

#include "ghost/GhostChoice.h"
#include "records/TrainingRecord.h"

#include <QDir>

#include <utility>

namespace corvanta {

namespace {

/// Awaits a worker job's outcome on the caller's thread; a failure becomes RecordStoreError there.
// The jobs are built outside these coroutines and handed in as parameters: GCC 12 destroys lambda
// temporaries inside a co_await expression twice.
template <typename T> QCoro::Task<T> awaitOutcome(SerialWorker::Job<RecordOutcome<T>> job)
{
    // valueOrThrow runs after the coroutine resumes, so a failure is thrown on the awaiting side,
    // not on the worker.
    co_return valueOrThrow(co_await std::move(job));
}

QCoro::Task<> awaitDone(SerialWorker::Job<RecordOutcome<RecordDone>> job)
{
    // The RecordDone value carries nothing; only a failure, which throws here, matters.
    valueOrThrow(co_await std::move(job));
}

} // namespace

// m_database is built from m_filePath, which is declared first in the class and so is already
// initialised.
TrainingRecordStore::TrainingRecordStore(const QString& dataDirectory)
    : m_filePath(QDir(dataDirectory).filePath(QString::fromLatin1(RecordDatabase::kFileName)))
    , m_database(new RecordDatabase(m_filePath, RecordDatabase::Access::ReadWrite))
{
}

TrainingRecordStore::~TrainingRecordStore()
{
    // The connection belongs to the worker thread: close it there, after the jobs already issued.
    m_worker.post([database = m_database] { delete database; });
    // Blocks until every posted job, the deletion included, has run on the worker.
    m_worker.waitForDone();
}

QCoro::Task<> TrainingRecordStore::save(Record record)
{
    // Holding the record in a shared_ptr means copies of the job share one record instead of
    // duplicating the JSON.
    auto shared = std::make_shared<const Record>(std::move(record));
    // The job is created here, outside any coroutine, and passed in as a parameter, as the note on
    // awaitOutcome requires.
    return awaitDone(m_worker.run([database = m_database, shared] { return database->save(*shared); }));
}

QCoro::Task<std::vector<TrainingRecordStore::Record>> TrainingRecordStore::getAll()
{
    return awaitOutcome(m_worker.run([database = m_database] { return database->getAll(); }));
}

QCoro::Task<std::optional<TrainingRecordStore::Record>> TrainingRecordStore::getById(QString id)
{
    // The id is converted on the calling thread, so the job owns its own std::string.
    return awaitOutcome(
        m_worker.run([database = m_database, id = id.toStdString()] { return database->getById(id); }));
}

QCoro::Task<> TrainingRecordStore::deleteRecord(QString id)
{
    return awaitDone(
        m_worker.run([database = m_database, id = id.toStdString()] { return database->remove(id); }));
}

QCoro::Task<std::vector<RecordOverview>> TrainingRecordStore::listOverview()
{
    return awaitOutcome(m_worker.run([database = m_database] { return database->listOverview(); }));
}

QCoro::Task<std::vector<TrainingRecordStore::Record>> TrainingRecordStore::listGame(QString gameId)
{
    return awaitOutcome(
        m_worker.run([database = m_database, id = gameId.toStdString()] { return database->listGame(id); }));
}

QCoro::Task<std::vector<TrainingRecordStore::Record>> TrainingRecordStore::listByIds(
    std::vector<std::string> ids)
{
    // The id list is moved into the job; the worker reads only its own copy.
    return awaitOutcome(
        m_worker.run([database = m_database, ids = std::move(ids)] { return database->listByIds(ids); }));
}

QCoro::Task<std::vector<ProgressSession>> TrainingRecordStore::listProgress()
{
    return awaitOutcome(m_worker.run([database = m_database] { return database->listProgress(); }));
}

QCoro::Task<std::shared_ptr<const GhostRun>> TrainingRecordStore::findGhost(QString gameId, Record gameConfig)
{
    return awaitOutcome(
        m_worker.run([database = m_database, id = gameId.toStdString(),
                         config = std::move(gameConfig)]() -> RecordOutcome<std::shared_ptr<const GhostRun>> {
            // Everything below runs on the worker: listing, ranking and loading each candidate's
            // replay all happen before any result returns to the caller.
            auto listed = database->listGame(id);
            // A failed listing becomes the job's outcome, so the awaiter sees it as
            // RecordStoreError.
            if (auto* failed = std::get_if<RecordFailure>(&listed))
                return *failed;
            // listGame returns records without replays; this reloads a candidate in full by its
            // id. A candidate with no id, an unknown id or a failed lookup yields nullopt instead
            // of ending the search.
            const auto withReplay = [database](const Record& candidate) -> std::optional<Record> {
                const auto candidateId = recordId(candidate);
                if (!candidateId)
                    return std::nullopt;
                auto found = database->getById(*candidateId);
                auto* record = std::get_if<std::optional<Record>>(&found);
                return record != nullptr ? *record : std::nullopt;
            };
            // The failure case has already returned, so listed holds the vector of records here.
            auto run = bestGhost(std::get<std::vector<Record>>(listed), id, config, withReplay);
            // When no run qualifies, a null pointer is returned, which the header defines as no
            // ghost.
            return run ? std::make_shared<const GhostRun>(std::move(*run)) : nullptr;
        }));
}

} // namespace corvanta
