#pragma once

#include "games/InteractionLayout.h"
#include "replay/ReplayRecord.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace corvanta {

/// Rules of one trajectory follow session. Positions and the tolerance in input units unless noted.
struct TrajectoryConfig {
    double sessionDurationMs = 60000.0;
    double cycleDurationMs = 20000.0;
    /// Half-width of the figure 8.
    double horizontalAmplitude = 0.65;
    /// Half-height of the figure 8.
    double verticalAmplitude = 0.45;
    /// Tracking error up to which a measurement counts as in range.
    double toleranceRadius = 0.18;
    /// Pixels.
    double playerRadius = 18.0;
    /// Pixels.
    double guideRadius = 18.0;
    double referenceSampleIntervalMs = 40.0;
    double metricSampleIntervalMs = 40.0;
    double trailWindowMs = 2500.0;

    /// Stored form, fields in declaration order.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

/// The guide at playing time `t`: φ = 2π × max(0, t) / max(1, cycle), x = horizontal × sin φ,
/// y = vertical × sin 2φ, elapsedMs = max(0, t) rounded.
ReplaySample referencePoint(const TrajectoryConfig& config, double t);

/// The reference points every `referenceSampleIntervalMs` from 0 to the session duration, plus the end
/// point when the last step falls short of it (1501 samples with the defaults).
std::vector<ReplaySample> buildReferencePath(const TrajectoryConfig& config);

/// Input space onto a W × H screen, each axis stretched to fill it less `margin` px on each side.
ScreenPoint trajectoryToScreen(double x, double y, double width, double height, double margin);

} // namespace corvanta
