#pragma once

#include <nlohmann/json.hpp>

namespace corvanta {

/// Rules of one river drift session. Positions are fractions of the game view (x across, y down the
/// screen, the water flowing towards larger y), speeds in view fractions per second, times in
/// milliseconds. Counts (pool sizes, caps) are read through countOf().
struct RiverConfig {
    double sessionDurationMs = 90000.0;
    /// Stored unrounded.
    double fixedStepMs = 1000.0 / 60.0;
    double maxFrameDeltaMs = 100.0;
    double maxCatchUpSteps = 6.0;
    double worldSpeed = 0.115;
    double maxHorizontalSpeed = 0.42;
    double maxVerticalSpeed = 0.22;
    double steeringResponsiveness = 0.1;
    double velocityDamping = 0.9;
    double neutralThreshold = 0.05;
    double riverWidthRatio = 0.68;
    double boatVerticalMin = 0.63;
    double boatVerticalMax = 0.85;
    double boatRadius = 0.045;
    double coinRadius = 0.026;
    double obstacleRadius = 0.048;
    double hitSlowdownMs = 700.0;
    double hitSlowdownFactor = 0.55;
    double hitInvulnerabilityMs = 1000.0;
    double obstacleMinIntervalMs = 2400.0;
    double obstacleMaxIntervalMs = 3400.0;
    /// No effect; kept because the stored snapshot carries it.
    double coinPatternIntervalMs = 1100.0;
    double coinPatternSpacingMin = 0.24;
    double coinPatternSpacingMax = 0.34;
    double coinItemSpacing = 0.11;
    double maxVisibleCoins = 16.0;
    double movementThreshold = 0.1;
    double metricSampleIntervalMs = 40.0;
    double stopSpawningBeforeEndMs = 10000.0;
    double riverSegmentCount = 7.0;
    double coinPoolSize = 32.0;
    double obstaclePoolSize = 12.0;
    double particlePoolSize = 80.0;
    /// Shows the live scene's debug overlay.
    bool debug = false;

    /// Stored form, fields in declaration order.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const RiverConfig&, const RiverConfig&) = default;
};

/// The playback configuration of a stored snapshot: the defaults, each replaced by the stored value where
/// that is a finite number above 0 (booleans for `debug`). A snapshot that is not a record gives the
/// defaults.
RiverConfig sanitizeRiverConfig(const nlohmann::ordered_json& snapshot);

} // namespace corvanta
