/*
 * Assembles the stored JSON record of a completed session and reads a record's id back. Because
 * ordered_json keeps keys in insertion order, the order of the assignments below is the stored
 * field order.
 */
#include "records/TrainingRecord.h"

#include "training/JsonNumber.h"

namespace corvanta {

nlohmann::ordered_json makeTrainingRecord(const CompletedSession& session, const std::string& id,
    std::int64_t completedAtMs, const nlohmann::ordered_json& motionProfile,
    const nlohmann::ordered_json& device)
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["schemaVersion"] = kTrainingRecordSchemaVersion;
    record["id"] = id;
    record["gameId"] = session.gameId;
    record["gameName"] = session.gameName;
    record["completedAt"] = completedAtMs;
    record["result"] = session.result;
    record["motionProfile"] = motionProfile;
    record["gameConfig"] = session.gameConfig;
    // The replay key is written only when there is one, rather than stored as null.
    if (session.replay)
        record["replay"] = *session.replay;
    // A device that is not a JSON record is stored as null.
    record["device"] = device.is_object() ? device : nlohmann::ordered_json();
    if (session.ghostSessionId)
        record["ghostSessionId"] = *session.ghostSessionId;
    return record;
}

std::optional<std::string> recordId(const nlohmann::ordered_json& record)
{
    const auto* id = findField(record, "id");
    // A missing id, or an id that is not a text, means the record has no key.
    if (id == nullptr || !id->is_string())
        return std::nullopt;
    return id->get<std::string>();
}

} // namespace corvanta
