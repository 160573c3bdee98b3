#pragma once

#include "records/TrainingRecord.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

namespace corvanta {

class Clock;
class LastCompletedRecord;
class ReportService;
class TrainingRecordStore;

/// A new record id: a random UUID text.
QString newRecordId();

/// Turns a completed session into its stored training record (saveCompletedSession).
class CompletedSessionSaver {
public:
    /// The device model matched to the bound sensor ({modelId, modelName, capabilityTags}) or null.
    using DescribeBoundDevice = std::function<QCoro::Task<nlohmann::ordered_json>()>;
    /// A copy of the motion profile in force.
    using CurrentProfile = std::function<nlohmann::ordered_json()>;
    using NewId = std::function<QString()>;

    struct Parts {
        TrainingRecordStore* store = nullptr;
        ReportService* reports = nullptr;
        LastCompletedRecord* lastCompleted = nullptr;
        Clock* clock = nullptr;
        CurrentProfile currentProfile;
        DescribeBoundDevice describeBoundDevice;
        NewId newId = newRecordId;
    };

    explicit CompletedSessionSaver(Parts parts);

    /// Builds the record (device, new id, now, copies of result, configuration, replay and profile),
    /// stores it, keeps it as the last completed record, queues its report without waiting and returns
    /// it. A failed save throws RecordStoreError and does nothing else.
    QCoro::Task<nlohmann::ordered_json> saveCompletedSession(CompletedSession session);

private:
    Parts m_parts;
};

} // namespace corvanta
