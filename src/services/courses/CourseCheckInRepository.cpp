/*
 * Stores every course's check-ins as one serialized ledger under a fixed key. Each check-in reads,
 * changes and rewrites the whole ledger.
 */
#include "courses/CourseCheckInRepository.h"

#include "storage/KeyValueStore.h"

namespace corvanta {

CourseCheckInRepository::CourseCheckInRepository(KeyValueStore& store)
    : m_store(store)
{
}

CheckInLedger CourseCheckInRepository::load() const
{
    const auto stored = m_store.get(QString::fromLatin1(kStorageKey));
    // A missing key yields an empty ledger, and readCheckInLedger handles stored text.
    return stored ? readCheckInLedger(stored->toStdString()) : CheckInLedger {};
}

CheckInLedger CourseCheckInRepository::checkIn(const std::string& courseId, const DayKey& day)
{
    CheckInLedger ledger = load();
    addCheckIn(ledger, courseId, day);
    // The whole ledger is written back, not just this course's entry.
    m_store.set(QString::fromLatin1(kStorageKey), QString::fromStdString(writeCheckInLedger(ledger)));
    return ledger;
}

} // namespace corvanta
