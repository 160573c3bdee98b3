#pragma once

#include "virtual/MotionSource.h"

namespace corvanta {

/// Tilt set live by the application (the demo mode's keyboard). The pose follows the target smoothly,
/// as a real wrist would, so the frames carry plausible angular rates.
class LiveMotion final : public MotionSource {
public:
    /// `followTimeMs`: time constant of the approach; 0 jumps to the target at once.
    explicit LiveMotion(double followTimeMs = 120.0);

    /// Degrees to the right (negative: left) and forward (negative: backward) of neutral.
    void setTargetTilt(double rightDeg, double forwardDeg);
    [[nodiscard]] double targetRightDeg() const noexcept { return m_targetRight; }
    [[nodiscard]] double targetForwardDeg() const noexcept { return m_targetForward; }

    [[nodiscard]] SensorPose poseAt(double monotonicMs) override;

private:
    double m_followTimeMs;
    double m_targetRight = 0;
    double m_targetForward = 0;
    double m_right = 0;
    double m_forward = 0;
    double m_lastMs = 0;
    bool m_started = false;
};

} // namespace corvanta
