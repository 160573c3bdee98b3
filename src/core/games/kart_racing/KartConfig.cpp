/*
 * Converts KartConfig to and from JSON through one table of key/member pairs, then sanitizes what
 * was read. toJson and sanitizeKartConfig both go through kNumberFields, so renaming a key here
 * changes both directions. After reading, three fields are clamped into the ranges the physics
 * assumes. countOf turns a double count field into an int.
 */
#include "games/kart_racing/KartConfig.h"

#include "games/shared/ConfigFields.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace corvanta {

namespace {

using NumberField = corvanta::NumberField<KartConfig>;

// Entries follow KartConfig's declaration order. Every numeric member appears once, and the debug
// flag is not listed.
constexpr std::array kNumberFields {
    NumberField {"trackLength", &KartConfig::trackLength},
    NumberField {"maxSessionDurationMs", &KartConfig::maxSessionDurationMs},
    NumberField {"finishCelebrationMs", &KartConfig::finishCelebrationMs},
    NumberField {"fixedStepMs", &KartConfig::fixedStepMs},
    NumberField {"maxFrameDeltaMs", &KartConfig::maxFrameDeltaMs},
    NumberField {"maxCatchUpSteps", &KartConfig::maxCatchUpSteps},
    NumberField {"minSpeed", &KartConfig::minSpeed},
    NumberField {"cruiseSpeed", &KartConfig::cruiseSpeed},
    NumberField {"maxSpeed", &KartConfig::maxSpeed},
    NumberField {"accelerationResponseMs", &KartConfig::accelerationResponseMs},
    NumberField {"brakingResponseMs", &KartConfig::brakingResponseMs},
    NumberField {"maxLateralSpeed", &KartConfig::maxLateralSpeed},
    NumberField {"steeringResponseMs", &KartConfig::steeringResponseMs},
    NumberField {"lateralCenterDamping", &KartConfig::lateralCenterDamping},
    NumberField {"steeringNeutralThreshold", &KartConfig::steeringNeutralThreshold},
    NumberField {"throttleNeutralThreshold", &KartConfig::throttleNeutralThreshold},
    NumberField {"highSpeedSteeringMinFactor", &KartConfig::highSpeedSteeringMinFactor},
    NumberField {"curveDriftFactor", &KartConfig::curveDriftFactor},
    NumberField {"lateralLimit", &KartConfig::lateralLimit},
    NumberField {"kartCollisionRadius", &KartConfig::kartCollisionRadius},
    NumberField {"collisionDepth", &KartConfig::collisionDepth},
    NumberField {"hitSlowdownMs", &KartConfig::hitSlowdownMs},
    NumberField {"hitSlowdownFactor", &KartConfig::hitSlowdownFactor},
    NumberField {"hitInvulnerabilityMs", &KartConfig::hitInvulnerabilityMs},
    NumberField {"spawnLookAheadDistance", &KartConfig::spawnLookAheadDistance},
    NumberField {"stopSpawningBeforeEndDistance", &KartConfig::stopSpawningBeforeEndDistance},
    NumberField {"coinPatternSpacingMin", &KartConfig::coinPatternSpacingMin},
    NumberField {"coinPatternSpacingMax", &KartConfig::coinPatternSpacingMax},
    NumberField {"coinItemSpacing", &KartConfig::coinItemSpacing},
    NumberField {"maxVisibleCoins", &KartConfig::maxVisibleCoins},
    NumberField {"obstacleSpacingMin", &KartConfig::obstacleSpacingMin},
    NumberField {"obstacleSpacingMax", &KartConfig::obstacleSpacingMax},
    NumberField {"itemSpacingMin", &KartConfig::itemSpacingMin},
    NumberField {"itemSpacingMax", &KartConfig::itemSpacingMax},
    NumberField {"shieldHitCount", &KartConfig::shieldHitCount},
    NumberField {"boostDurationMs", &KartConfig::boostDurationMs},
    NumberField {"boostFactor", &KartConfig::boostFactor},
    NumberField {"movementThreshold", &KartConfig::movementThreshold},
    NumberField {"metricSampleIntervalMs", &KartConfig::metricSampleIntervalMs},
    NumberField {"coinPoolSize", &KartConfig::coinPoolSize},
    NumberField {"obstaclePoolSize", &KartConfig::obstaclePoolSize},
    NumberField {"itemPoolSize", &KartConfig::itemPoolSize},
    NumberField {"particlePoolSize", &KartConfig::particlePoolSize},
};

} // namespace

nlohmann::ordered_json KartConfig::toJson() const
{
    return storeConfig(*this, kNumberFields);
}

KartConfig sanitizeKartConfig(const nlohmann::ordered_json& snapshot)
{
    KartConfig config = readStoredConfig(snapshot, kNumberFields);
    // Stops a cruise speed from falling outside the speed range. Outside it, targetSpeed's
    // interpolation would run backwards, for example forward throttle slowing the kart. A stored
    // 25 with limits 10..20 becomes 20.
    config.cruiseSpeed = clamp(config.cruiseSpeed, config.minSpeed, config.maxSpeed);
    // Keeps the kart's lateral range within the road half-width; a stored 0.1 becomes 0.2.
    config.lateralLimit = clamp(config.lateralLimit, 0.2, 1.0);
    // stepKart scales steering from 1 at minSpeed down to this factor at maxSpeed. The 0.5 floor
    // keeps at least half the steering at top speed.
    config.highSpeedSteeringMinFactor = clamp(config.highSpeedSteeringMinFactor, 0.5, 1.0);
    return config;
}

int countOf(double value)
{
    // Non-finite, zero and negative values all give 0.
    if (!std::isfinite(value) || value <= 0.0) {
        return 0;
    }
    // The value is capped at 1e6 before rounding so lround and the int cast stay in range. lround
    // rounds halves away from zero: 36.5 becomes 37.
    return static_cast<int>(std::lround(std::min(value, 1.0e6)));
}

} // namespace corvanta
