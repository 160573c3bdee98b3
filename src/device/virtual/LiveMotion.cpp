/*
 * Keeps a target tilt, set directly or moved by rates, within the directional range, and on each
 * poseAt call lets the reported pose approach that target exponentially.
 */
#include "virtual/LiveMotion.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

LiveMotion::LiveMotion(double followTimeMs, DirectionalRange range)
    : m_followTimeMs(followTimeMs > 0 ? followTimeMs : 0)
    , m_range(range)
{
}

void LiveMotion::setTargetTilt(double rightDeg, double forwardDeg)
{
    m_targetRight = rightDeg;
    m_targetForward = forwardDeg;
    m_rateRight = 0;
    m_rateForward = 0;
    clampTarget();
}

void LiveMotion::setTiltRate(double rightDegPerSecond, double forwardDegPerSecond)
{
    m_rateRight = rightDegPerSecond;
    m_rateForward = forwardDegPerSecond;
}

void LiveMotion::setRange(const DirectionalRange& range)
{
    m_range = range;
    clampTarget();
}

void LiveMotion::clampTarget()
{
    m_targetRight = std::clamp(m_targetRight, -m_range.leftMax, m_range.rightMax);
    m_targetForward = std::clamp(m_targetForward, -m_range.backwardMax, m_range.forwardMax);
}

SensorPose LiveMotion::poseAt(double monotonicMs)
{
    // The first call counts as zero elapsed time, so the pose keeps its starting value.
    const double elapsed = m_started ? monotonicMs - m_lastMs : 0.0;
    m_started = true;
    m_lastMs = monotonicMs;
    if (elapsed > 0) {
        m_targetRight += m_rateRight * elapsed / 1000.0;
        m_targetForward += m_rateForward * elapsed / 1000.0;
        clampTarget();
    }
    // Time running backwards also jumps the pose to the target.
    if (m_followTimeMs <= 0 || elapsed < 0) {
        m_right = m_targetRight;
        m_forward = m_targetForward;
    } else {
        // With 120 ms and a 40 ms step, keep is exp(-1/3), about 0.717, so a pose at 0 aiming at
        // 30 moves to about 8.5.
        const double keep = std::exp(-elapsed / m_followTimeMs);
        m_right = m_targetRight + (m_right - m_targetRight) * keep;
        m_forward = m_targetForward + (m_forward - m_targetForward) * keep;
    }
    return {-m_forward, m_right, 0.0};
}

} // namespace corvanta
