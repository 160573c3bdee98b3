#include "games/river_drift/RiverConfig.h"

#include "training/JsonNumber.h"

#include <array>
#include <utility>

namespace corvanta {

namespace {

using NumberField = std::pair<const char*, double RiverConfig::*>;

// One table serves storing and sanitising, so the stored order and the accepted fields cannot drift.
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

constexpr const char* kDebugField = "debug";

} // namespace

nlohmann::ordered_json RiverConfig::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [name, member] : kNumberFields) {
        json[name] = jsonNumber(this->*member);
    }
    json[kDebugField] = debug;
    return json;
}

RiverConfig sanitizeRiverConfig(const nlohmann::ordered_json& snapshot)
{
    RiverConfig config;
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
    return config;
}

} // namespace corvanta
