/*
 * Moves a LiveMotion wrist by itself from timestamped guidance. follow() queues each guidance with
 * the clock time; poseAt() calls drive(), which applies queued guidance once the reaction time has
 * passed, then either steers toward a point every call or advances a reach or neutral move along a
 * minimum-jerk curve, and returns the wrist's pose. Nothing moves between pose reads.
 */
#include "virtual/WristAutoplay.h"

#include "time/Clock.h"
#include "virtual/LiveMotion.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvanta {

namespace {

/// Minimum-jerk profile: how people move a limb from rest to rest.
double minimumJerk(double u)
{
    // Clamped, so times before and after the move give 0 and 1. Example: u 0.5 gives 0.125 × (10 −
    // 7.5 + 1.5) = 0.5.
    const double s = std::clamp(u, 0.0, 1.0);
    return s * s * s * (10.0 - 15.0 * s + 6.0 * s * s);
}

/// The tilt that gives `input` (−1..1) on one axis of the mapper: the inverse of its normalisation.
double tiltFor(double input, double deadZone, double negativeLimit, double positiveLimit)
{
    // Zero and non-finite input give no tilt at all, not the dead-zone edge.
    if (input == 0.0 || !std::isfinite(input))
        return 0.0;
    const double magnitude = std::min(1.0, std::abs(input));
    const double limit = input > 0 ? positiveLimit : negativeLimit;
    // Limits are magnitudes and the sign comes last. Example: input 0.5, dead zone 5, limit 25
    // gives 5 + 0.5 × 20 = 15 degrees.
    const double tilt = deadZone + magnitude * std::max(0.0, limit - deadZone);
    return input > 0 ? tilt : -tilt;
}

} // namespace

WristAutoplay::WristAutoplay(
    std::shared_ptr<LiveMotion> wrist, const Clock& clock, ConfigSource config, Timing timing)
    : m_wrist(std::move(wrist))
    , m_clock(clock)
    , m_config(std::move(config))
    , m_timing(timing)
{
}

WristAutoplay::WristAutoplay(std::shared_ptr<LiveMotion> wrist, const Clock& clock, ConfigSource config)
    : WristAutoplay(std::move(wrist), clock, std::move(config), Timing {})
{
}

void WristAutoplay::follow(const OptionalWristGuidance& guidance)
{
    m_pending.push_back({m_clock.monotonicMs(), guidance});
}

SensorPose WristAutoplay::poseAt(double monotonicMs)
{
    drive(monotonicMs);
    return m_wrist->poseAt(monotonicMs);
}

void WristAutoplay::drive(double nowMs)
{
    while (!m_pending.empty() && m_pending.front().atMs + m_timing.reactionMs <= nowMs) {
        const auto next = std::move(m_pending.front());
        m_pending.pop_front();
        // Timed from the end of the reaction, not from the frame that noticed it; when several are
        // due they apply in order and the last stands.
        begin(next.guidance, next.atMs + m_timing.reactionMs);
    }
    if (m_active && m_active->kind == WristGuidance::Kind::Point) {
        // Tracking a moving point: the wrist's own smoothing provides the lag.
        const auto tilt = desiredTilt(*m_active);
        m_wrist->setTargetTilt(tilt.right, tilt.forward);
        return;
    }
    if (!m_move)
        return;
    // With moveMs 0 or less the target jumps straight to the end.
    const double progress = m_timing.moveMs > 0 ? (nowMs - m_move->startMs) / m_timing.moveMs : 1.0;
    const double share = minimumJerk(progress);
    m_wrist->setTargetTilt(m_move->from.right + (m_move->to.right - m_move->from.right) * share,
        m_move->from.forward + (m_move->to.forward - m_move->from.forward) * share);
    // Once there the wrist is left alone, so a person's keyboard nudges stay.
    if (progress >= 1.0)
        m_move.reset();
}

void WristAutoplay::begin(const OptionalWristGuidance& guidance, double atMs)
{
    // Repeating the active guidance does not restart its move.
    if (guidance == m_active)
        return;
    m_active = guidance;
    m_move.reset();
    if (!guidance || guidance->kind == WristGuidance::Kind::Point)
        return;
    // Starts from the wrist's current target, not its pose, so a target set elsewhere is where the
    // move begins.
    m_move = Move {{m_wrist->targetRightDeg(), m_wrist->targetForwardDeg()}, desiredTilt(*guidance), atMs};
}

WristAutoplay::Tilt WristAutoplay::desiredTilt(const WristGuidance& guidance) const
{
    switch (guidance.kind) {
    case WristGuidance::Kind::Neutral:
        return {};
    case WristGuidance::Kind::Reach: {
        const auto& range = m_wrist->range();
        return {guidance.x * (guidance.x >= 0 ? range.rightMax : range.leftMax),
            guidance.y * (guidance.y >= 0 ? range.forwardMax : range.backwardMax)};
    }
    case WristGuidance::Kind::Point:
        break;
    }
    // Falls back to defaultMotionConfig when no config source was given.
    const auto config = m_config ? m_config() : defaultMotionConfig;
    return {tiltFor(guidance.x, config.horizontalDeadZone, config.range.leftMax, config.range.rightMax),
        tiltFor(guidance.y, config.verticalDeadZone, config.range.backwardMax, config.range.forwardMax)};
}

} // namespace corvanta
