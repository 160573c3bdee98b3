#pragma once

#include "games/target_reach/TargetDirection.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace corvanta {

/// Rules of one target reach session. Positions and radii in input units unless noted.
struct TargetReachConfig {
    double sessionDurationMs = 120000.0;
    int targetCount = 20;
    double targetDistance = 0.7;
    double targetRadius = 0.16;
    /// Upper bound of the dot's radius in pixels.
    double playerRadius = 22.0;
    double holdTimeMs = 300.0;
    double successFeedbackMs = 250.0;
    double targetTimeoutMs = 8000.0;
    /// max(|x|, |y|) that counts as the first movement.
    double movementThreshold = 0.08;
    std::vector<TargetDirection> enabledDirections {kAllTargetDirections.begin(), kAllTargetDirections.end()};

    /// Stored form, fields in declaration order.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

/// The dot's radius in pixels: max(14, min(playerRadius, 0.08 × interactionScale)).
double playerDotRadius(double playerRadius, double interactionScale);

} // namespace corvanta
