/*
 * Serialises a target reach configuration for storage and derives the player's dot radius from the
 * screen's interaction scale.
 */
#include "games/target_reach/TargetReachConfig.h"

#include "training/JsonNumber.h"

#include <algorithm>

namespace corvanta {

nlohmann::ordered_json TargetReachConfig::toJson() const
{
    // Directions are written by name in the configured order, duplicates included, so an empty
    // list is stored as [].
    nlohmann::ordered_json directions = nlohmann::ordered_json::array();
    for (const TargetDirection direction : enabledDirections) {
        directions.push_back(std::string(toString(direction)));
    }
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["sessionDurationMs"] = jsonNumber(sessionDurationMs);
    json["targetCount"] = targetCount;
    json["targetDistance"] = jsonNumber(targetDistance);
    json["targetRadius"] = jsonNumber(targetRadius);
    json["playerRadius"] = jsonNumber(playerRadius);
    json["holdTimeMs"] = jsonNumber(holdTimeMs);
    json["successFeedbackMs"] = jsonNumber(successFeedbackMs);
    json["targetTimeoutMs"] = jsonNumber(targetTimeoutMs);
    json["movementThreshold"] = jsonNumber(movementThreshold);
    json["enabledDirections"] = std::move(directions);
    return json;
}

double playerDotRadius(double playerRadius, double interactionScale)
{
    constexpr double kMinRadius = 14.0;
    constexpr double kScaleFactor = 0.08;
    // playerRadius caps the scaled size and 14 is the floor, which wins even over a smaller
    // playerRadius. With scale 400 the result is max(14, min(22, 32)) = 22, and with scale 100 it
    // is max(14, 8) = 14.
    return std::max(kMinRadius, std::min(playerRadius, kScaleFactor * interactionScale));
}

} // namespace corvanta
