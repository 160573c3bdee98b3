#pragma once

#include <nlohmann/json.hpp>

namespace corvanta {

/// Rules of one kart racing session. Distances in track units, speeds in track units per second, lateral
/// values in road half-widths, times in milliseconds. Every number is kept as a double, as stored; counts
/// (pool sizes, caps) are read through countOf().
struct KartConfig {
    double trackLength = 1000.0;
    double maxSessionDurationMs = 120000.0;
    double finishCelebrationMs = 800.0;
    /// Stored unrounded.
    double fixedStepMs = 1000.0 / 60.0;
    double maxFrameDeltaMs = 100.0;
    double maxCatchUpSteps = 6.0;
    double minSpeed = 10.0;
    double cruiseSpeed = 14.4;
    double maxSpeed = 20.0;
    double accelerationResponseMs = 700.0;
    double brakingResponseMs = 450.0;
    double maxLateralSpeed = 1.08;
    double steeringResponseMs = 280.0;
    double lateralCenterDamping = 0.88;
    double steeringNeutralThreshold = 0.06;
    double throttleNeutralThreshold = 0.06;
    double highSpeedSteeringMinFactor = 0.88;
    double curveDriftFactor = 0.03;
    double lateralLimit = 0.82;
    double kartCollisionRadius = 0.13;
    double collisionDepth = 3.8;
    double hitSlowdownMs = 750.0;
    double hitSlowdownFactor = 0.65;
    double hitInvulnerabilityMs = 1000.0;
    double spawnLookAheadDistance = 90.0;
    double stopSpawningBeforeEndDistance = 100.0;
    double coinPatternSpacingMin = 36.0;
    double coinPatternSpacingMax = 52.0;
    double coinItemSpacing = 8.0;
    double maxVisibleCoins = 18.0;
    double obstacleSpacingMin = 90.0;
    double obstacleSpacingMax = 125.0;
    double itemSpacingMin = 150.0;
    double itemSpacingMax = 220.0;
    double shieldHitCount = 1.0;
    double boostDurationMs = 2500.0;
    double boostFactor = 1.12;
    double movementThreshold = 0.1;
    double metricSampleIntervalMs = 40.0;
    double coinPoolSize = 36.0;
    double obstaclePoolSize = 12.0;
    double itemPoolSize = 6.0;
    double particlePoolSize = 80.0;
    /// No effect; kept because the stored snapshot carries it.
    bool debug = false;

    /// Stored form, fields in declaration order.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const KartConfig&, const KartConfig&) = default;
};

/// The playback configuration of a stored snapshot: the defaults, each replaced by the stored value
/// where the default is a number and the stored one a finite number above 0, or both are booleans. Then
/// `cruiseSpeed` is clamped to minSpeed..maxSpeed, `lateralLimit` to 0.2..1 and
/// `highSpeedSteeringMinFactor` to 0.5..1. A snapshot that is not a record gives the defaults.
KartConfig sanitizeKartConfig(const nlohmann::ordered_json& snapshot);

/// A count field as an integer: rounded, at least 0, and 0 for a non-finite value.
int countOf(double value);

} // namespace corvanta
