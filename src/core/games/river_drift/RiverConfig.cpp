/*
 * Maps each numeric RiverConfig member to its stored key in one table, which serves both writing
 * and reading. toJson and sanitizeRiverConfig pass the same table, so they use the same keys in
 * the same order. A member missing from the table is neither written by toJson nor read by
 * sanitizeRiverConfig.
 */
#include "games/river_drift/RiverConfig.h"

#include "games/shared/ConfigFields.h"

#include <array>
#include <utility>

namespace corvanta {

namespace {

using NumberField = corvanta::NumberField<RiverConfig>;

// The key strings are what stored snapshots contain, so changing one changes which stored value
// fills that member. Order here is the order given to both helpers.
constexpr std::array kNumberFields {
    NumberField {"sessionDurationMs", &RiverConfig::sessionDurationMs},
    NumberField {"fixedStepMs", &RiverConfig::fixedStepMs},
    NumberField {"maxFrameDeltaMs", &RiverConfig::maxFrameDeltaMs},
    NumberField {"maxCatchUpSteps", &RiverConfig::maxCatchUpSteps},
    NumberField {"worldSpeed", &RiverConfig::worldSpeed},
    NumberField {"maxHorizontalSpeed", &RiverConfig::maxHorizontalSpeed},
    NumberField {"maxVerticalSpeed", &RiverConfig::maxVerticalSpeed},
    NumberField {"steeringResponsiveness", &RiverConfig::steeringResponsiveness},
    NumberField {"velocityDamping", &RiverConfig::velocityDamping},
    NumberField {"neutralThreshold", &RiverConfig::neutralThreshold},
    NumberField {"riverWidthRatio", &RiverConfig::riverWidthRatio},
    NumberField {"boatVerticalMin", &RiverConfig::boatVerticalMin},
    NumberField {"boatVerticalMax", &RiverConfig::boatVerticalMax},
    NumberField {"boatRadius", &RiverConfig::boatRadius},
    NumberField {"coinRadius", &RiverConfig::coinRadius},
    NumberField {"obstacleRadius", &RiverConfig::obstacleRadius},
    NumberField {"hitSlowdownMs", &RiverConfig::hitSlowdownMs},
    NumberField {"hitSlowdownFactor", &RiverConfig::hitSlowdownFactor},
    NumberField {"hitInvulnerabilityMs", &RiverConfig::hitInvulnerabilityMs},
    NumberField {"obstacleMinIntervalMs", &RiverConfig::obstacleMinIntervalMs},
    NumberField {"obstacleMaxIntervalMs", &RiverConfig::obstacleMaxIntervalMs},
    NumberField {"coinPatternIntervalMs", &RiverConfig::coinPatternIntervalMs},
    NumberField {"coinPatternSpacingMin", &RiverConfig::coinPatternSpacingMin},
    NumberField {"coinPatternSpacingMax", &RiverConfig::coinPatternSpacingMax},
    NumberField {"coinItemSpacing", &RiverConfig::coinItemSpacing},
    NumberField {"maxVisibleCoins", &RiverConfig::maxVisibleCoins},
    NumberField {"movementThreshold", &RiverConfig::movementThreshold},
    NumberField {"metricSampleIntervalMs", &RiverConfig::metricSampleIntervalMs},
    NumberField {"stopSpawningBeforeEndMs", &RiverConfig::stopSpawningBeforeEndMs},
    NumberField {"riverSegmentCount", &RiverConfig::riverSegmentCount},
    NumberField {"coinPoolSize", &RiverConfig::coinPoolSize},
    NumberField {"obstaclePoolSize", &RiverConfig::obstaclePoolSize},
    NumberField {"particlePoolSize", &RiverConfig::particlePoolSize},
};

} // namespace

nlohmann::ordered_json RiverConfig::toJson() const
{
    // Writes through storeConfig with the shared table.
    return storeConfig(*this, kNumberFields);
}

RiverConfig sanitizeRiverConfig(const nlohmann::ordered_json& snapshot)
{
    // Reads with the same table as toJson, so a snapshot written there is read back by the same
    // keys.
    return readStoredConfig(snapshot, kNumberFields);
}

} // namespace corvanta
