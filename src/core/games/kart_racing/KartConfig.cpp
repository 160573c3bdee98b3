#include "games/kart_racing/KartConfig.h"

#include "training/JsonNumber.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace corvanta {

namespace {

using NumberField = std::pair<const char*, double KartConfig::*>;

// One table serves storing and sanitising, so the stored order and the accepted fields cannot drift.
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

constexpr const char* kDebugField = "debug";

} // namespace

nlohmann::ordered_json KartConfig::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [name, member] : kNumberFields) {
        json[name] = jsonNumber(this->*member);
    }
    json[kDebugField] = debug;
    return json;
}

KartConfig sanitizeKartConfig(const nlohmann::ordered_json& snapshot)
{
    KartConfig config;
    if (!snapshot.is_object()) {
        return config;
    }
    for (const auto& [name, member] : kNumberFields) {
        const auto value = finiteField(snapshot, name);
        if (value && *value > 0.0) {
            config.*member = *value;
        }
    }
    if (const auto* debug = findField(snapshot, kDebugField); debug != nullptr && debug->is_boolean()) {
        config.debug = debug->get<bool>();
    }
    config.cruiseSpeed = clamp(config.cruiseSpeed, config.minSpeed, config.maxSpeed);
    config.lateralLimit = clamp(config.lateralLimit, 0.2, 1.0);
    config.highSpeedSteeringMinFactor = clamp(config.highSpeedSteeringMinFactor, 0.5, 1.0);
    return config;
}

int countOf(double value)
{
    if (!std::isfinite(value) || value <= 0.0) {
        return 0;
    }
    return static_cast<int>(std::lround(std::min(value, 1.0e6)));
}

} // namespace corvanta
