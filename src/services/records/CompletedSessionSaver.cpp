/*
 * Builds a training record from a finished session and persists it: the bound device's description
 * is awaited first, then the record is assembled with a fresh id, the clock's current time and the
 * current profile, saved, published as the last completed record and handed to the report service.
 * The steps run strictly in order, so a save that throws leaves the last record and reports
 * untouched.
 */
#include "records/CompletedSessionSaver.h"

#include "records/LastCompletedRecord.h"
#include "records/ReportService.h"
#include "records/TrainingRecordStore.h"
#include "time/Clock.h"

#include <QUuid>

#include <utility>

namespace corvanta {

QString newRecordId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

CompletedSessionSaver::CompletedSessionSaver(Parts parts)
    : m_parts(std::move(parts))
{
}

QCoro::Task<nlohmann::ordered_json> CompletedSessionSaver::saveCompletedSession(CompletedSession session)
{
    nlohmann::ordered_json device;
    // Both callbacks are optional: without them the record gets a null device or profile.
    if (m_parts.describeBoundDevice)
        device = co_await m_parts.describeBoundDevice();
    const nlohmann::ordered_json profile
        = m_parts.currentProfile ? m_parts.currentProfile() : nlohmann::ordered_json();
    nlohmann::ordered_json record
        = makeTrainingRecord(session, m_parts.newId().toStdString(), m_parts.clock->nowMs(), profile, device);
    // The services live for the whole run, so the parts are still there after the save.
    co_await m_parts.store->save(record);
    m_parts.lastCompleted->set(record);
    if (m_parts.reports != nullptr)
        m_parts.reports->reportInBackground(record);
    co_return record;
}

} // namespace corvanta
