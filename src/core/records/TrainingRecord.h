#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace corvanta {

/// `schemaVersion` of every training record written now.
inline constexpr int kTrainingRecordSchemaVersion = 2;

/// What the training page hands over when a game completes.
struct CompletedSession {
    std::string gameId;
    std::string gameName;
    nlohmann::ordered_json result;
    /// The session's replay record; nullopt leaves the record without one.
    std::optional<nlohmann::ordered_json> replay;
    nlohmann::ordered_json gameConfig;
    /// The id of the stored session the user raced against as a ghost, if any.
    std::optional<std::string> ghostSessionId;
};

/// The stored record of a completed session, fields in stored order: `schemaVersion`, `id`, `gameId`,
/// `gameName`, `completedAt`, `result`, `motionProfile`, `gameConfig`, `replay` (only when the session
/// has one), `device` (null when unknown), and `ghostSessionId` only when the session raced a ghost:
/// records without it stay as they were.
nlohmann::ordered_json makeTrainingRecord(const CompletedSession& session, const std::string& id,
    std::int64_t completedAtMs, const nlohmann::ordered_json& motionProfile,
    const nlohmann::ordered_json& device);

/// The record's `id` when it is a text; records are keyed by it.
std::optional<std::string> recordId(const nlohmann::ordered_json& record);

} // namespace corvanta
