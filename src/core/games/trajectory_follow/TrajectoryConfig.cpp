/*
 * Produces the stored form of TrajectoryConfig and the figure-8 geometry derived from it.
 * referencePoint gives the guide's position at a time, buildReferencePath samples that position
 * across the whole session, and trajectoryToScreen maps input coordinates to pixels. The geometry
 * functions replace non-finite configuration values with fallbacks, and they clamp times and steps
 * so the path stays finite and bounded in size.
 */
#include "games/trajectory_follow/TrajectoryConfig.h"

#include "training/JsonNumber.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvanta {

namespace {

/// Guards the path's size against a damaged configuration: more points than this are never drawn or
/// stored usefully (a day at the default spacing).
constexpr double kMaxReferenceSamples = 2.0e6;

// Gives the fallback for NaN or infinity.
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

// The insertion order fixes the key order, because ordered_json keeps keys in the order they are
// added.
nlohmann::ordered_json TrajectoryConfig::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["sessionDurationMs"] = jsonNumber(sessionDurationMs);
    json["cycleDurationMs"] = jsonNumber(cycleDurationMs);
    json["horizontalAmplitude"] = jsonNumber(horizontalAmplitude);
    json["verticalAmplitude"] = jsonNumber(verticalAmplitude);
    json["toleranceRadius"] = jsonNumber(toleranceRadius);
    json["playerRadius"] = jsonNumber(playerRadius);
    json["guideRadius"] = jsonNumber(guideRadius);
    json["referenceSampleIntervalMs"] = jsonNumber(referenceSampleIntervalMs);
    json["metricSampleIntervalMs"] = jsonNumber(metricSampleIntervalMs);
    json["trailWindowMs"] = jsonNumber(trailWindowMs);
    return json;
}

// x completes one sine period per cycle while y completes two, which traces the figure 8. With the
// defaults at t = 5000, φ = π/2, so x = 0.65 and y = 0.45·sin π = 0. A negative or NaN t counts as
// 0.
ReplaySample referencePoint(const TrajectoryConfig& config, double t)
{
    const double time = std::max(0.0, finiteOr(t, 0.0));
    const double phi = 2.0 * std::numbers::pi * time / std::max(1.0, finiteOr(config.cycleDurationMs, 1.0));
    return {std::round(time), config.horizontalAmplitude * std::sin(phi),
        config.verticalAmplitude * std::sin(2.0 * phi)};
}

std::vector<ReplaySample> buildReferencePath(const TrajectoryConfig& config)
{
    // The step is at least 1 ms, at least the rounded configured interval, and at least total /
    // 2e6, which caps the point count. With an interval of 70 over 60000 ms, the loop ends at
    // 59990 and the end point 60000 is appended.
    const double total = std::max(0.0, std::round(finiteOr(config.sessionDurationMs, 0.0)));
    const double step = std::max(
        {1.0, std::round(finiteOr(config.referenceSampleIntervalMs, 1.0)), total / kMaxReferenceSamples});
    std::vector<ReplaySample> path;
    // The extra 2 covers the sample at t = 0 and a possible appended end point. A whole-number
    // step keeps `t += step` exact in double.
    path.reserve(static_cast<std::size_t>(total / step) + 2);
    double last = 0.0;
    for (double t = 0.0; t <= total; t += step) {
        path.push_back(referencePoint(config, t));
        last = t;
    }
    if (last < total) {
        path.push_back(referencePoint(config, total));
    }
    return path;
}

// y is negated because screen y grows downward. A margin larger than half the size makes that
// axis's scale 0, which collapses the axis to the centre. For example, width 800, margin 70 and x
// = 0.65 give 400 + 0.65·330 = 614.5.
ScreenPoint trajectoryToScreen(double x, double y, double width, double height, double margin)
{
    return {width / 2.0 + x * std::max(0.0, width / 2.0 - margin),
        height / 2.0 - y * std::max(0.0, height / 2.0 - margin)};
}

} // namespace corvanta
