/*
 * Produces repeating test tilts from the time alone: poseAt turns the time into a fraction of one
 * period and shapes it according to the pattern, and tilt() maps right and forward degrees onto
 * the sensor's angles.
 */
#include "virtual/ScriptedMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvanta {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Fractions of one reach: move out, hold, move back, rest at neutral.
constexpr double kMoveOut = 0.2;
constexpr double kHold = 0.5;
constexpr double kMoveBack = 0.7;

double smoothStep(double t)
{
    const double clamped = std::clamp(t, 0.0, 1.0);
    return clamped * clamped * (3.0 - 2.0 * clamped);
}

SensorPose tilt(double rightDeg, double forwardDeg)
{
    return {-forwardDeg, rightDeg, 0.0};
}

} // namespace

ScriptedMotion::ScriptedMotion(Pattern pattern, double amplitudeDeg, double periodMs)
    : m_pattern(pattern)
    , m_amplitudeDeg(amplitudeDeg)
    , m_periodMs(periodMs > 0 ? periodMs : 8000.0)
{
}

SensorPose ScriptedMotion::poseAt(double monotonicMs)
{
    const double cycles = monotonicMs / m_periodMs;
    // The phase lies in [0, 1] for negative times too, since floor rounds down.
    const double phase = cycles - std::floor(cycles);
    switch (m_pattern) {
    case Pattern::Still:
        return {};
    case Pattern::FigureEight:
        // The forward swing runs at twice the frequency and half the amplitude of the sideways
        // one, which traces the figure eight.
        return tilt(
            m_amplitudeDeg * std::sin(kTwoPi * phase), m_amplitudeDeg * 0.5 * std::sin(2.0 * kTwoPi * phase));
    case Pattern::Reaches:
        return reachesAt(phase);
    case Pattern::Drift:
        // Incommensurate frequencies so the wander does not visibly repeat within a period.
        return tilt(m_amplitudeDeg * 0.2 * std::sin(kTwoPi * cycles * 0.37),
            m_amplitudeDeg * 0.2 * std::sin(kTwoPi * cycles * 0.23 + 1.0));
    }
    return {};
}

SensorPose ScriptedMotion::reachesAt(double phase) const
{
    const double quarter = phase * 4.0;
    // min keeps the direction at 3 if rounding lets the phase reach 1.0.
    const int direction = std::min(static_cast<int>(quarter), 3);
    const double t = quarter - direction;
    double extent = 0.0;
    // With an 8000 ms period, 300 ms gives quarter 0.15, so direction 0 (right), and extent
    // smoothStep(0.75), about 0.84, which is about 16.9° at a 20° amplitude; from t 0.7 on, the
    // extent stays 0.
    if (t < kMoveOut)
        extent = smoothStep(t / kMoveOut);
    else if (t < kHold)
        extent = 1.0;
    else if (t < kMoveBack)
        extent = 1.0 - smoothStep((t - kHold) / (kMoveBack - kHold));
    const double deg = m_amplitudeDeg * extent;
    switch (direction) {
    case 0:
        return tilt(deg, 0.0);
    case 1:
        return tilt(-deg, 0.0);
    case 2:
        return tilt(0.0, deg);
    default:
        return tilt(0.0, -deg);
    }
}

} // namespace corvanta
