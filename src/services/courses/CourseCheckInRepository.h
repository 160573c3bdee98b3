#pragma once

#include "courses/CheckInLedger.h"

namespace corvanta {

class KeyValueStore;

/// The check-ins of every course, one JSON object under kStorageKey in the key-value store.
class CourseCheckInRepository {
public:
    static constexpr const char* kStorageKey = "corvanta.course.checkins.v1";

    /// `store` must outlive the repository.
    explicit CourseCheckInRepository(KeyValueStore& store);

    /// The stored check-ins, sanitised; nothing stored or unreadable text reads as none.
    [[nodiscard]] CheckInLedger load() const;
    /// Reads the whole ledger again, adds `day` to the course and writes the whole ledger back, so that a
    /// check-in made elsewhere meanwhile is kept. Returns what was written.
    CheckInLedger checkIn(const std::string& courseId, const DayKey& day);

private:
    KeyValueStore& m_store;
};

} // namespace corvanta
