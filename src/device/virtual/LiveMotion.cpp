#include "virtual/LiveMotion.h"

#include <cmath>

namespace corvanta {

LiveMotion::LiveMotion(double followTimeMs)
    : m_followTimeMs(followTimeMs > 0 ? followTimeMs : 0)
{
}

void LiveMotion::setTargetTilt(double rightDeg, double forwardDeg)
{
    m_targetRight = rightDeg;
    m_targetForward = forwardDeg;
}

SensorPose LiveMotion::poseAt(double monotonicMs)
{
    const double elapsed = m_started ? monotonicMs - m_lastMs : 0.0;
    m_started = true;
    m_lastMs = monotonicMs;
    if (m_followTimeMs <= 0 || elapsed < 0) {
        m_right = m_targetRight;
        m_forward = m_targetForward;
    } else {
        const double keep = std::exp(-elapsed / m_followTimeMs);
        m_right = m_targetRight + (m_right - m_targetRight) * keep;
        m_forward = m_targetForward + (m_forward - m_targetForward) * keep;
    }
    return {-m_forward, m_right, 0.0};
}

} // namespace corvanta
