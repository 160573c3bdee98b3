#pragma once

#include "motion/MotionConfig.h"
#include "virtual/MotionSource.h"

namespace corvanta {

/// The demo wrist: tilt set live by the application (keyboard steering, autoplay). The pose follows
/// the target smoothly, as a real wrist would, so the frames carry plausible angular rates, and it has
/// a range of motion of its own beyond which it cannot tilt.
class LiveMotion final : public MotionSource {
public:
    /// The range of the demo wrist unless told otherwise.
    static constexpr DirectionalRange kDefaultRange {30.0, 30.0, 30.0, 30.0};
    static constexpr double kDefaultFollowTimeMs = 120.0;

    /// `followTimeMs`: time constant of the approach; 0 jumps to the target at once.
    explicit LiveMotion(double followTimeMs = kDefaultFollowTimeMs, DirectionalRange range = kDefaultRange);

    /// Degrees to the right (negative: left) and forward (negative: backward) of neutral, limited to
    /// the range. Stops a running tilt rate.
    void setTargetTilt(double rightDeg, double forwardDeg);
    /// Moves the target at these rates (degrees per second of the sensor clock) until told otherwise;
    /// the target stops at the edge of the range.
    void setTiltRate(double rightDegPerSecond, double forwardDegPerSecond);
    [[nodiscard]] double targetRightDeg() const noexcept { return m_targetRight; }
    [[nodiscard]] double targetForwardDeg() const noexcept { return m_targetForward; }

    void setRange(const DirectionalRange& range);
    [[nodiscard]] const DirectionalRange& range() const noexcept { return m_range; }

    [[nodiscard]] SensorPose poseAt(double monotonicMs) override;

private:
    void clampTarget();

    double m_followTimeMs;
    DirectionalRange m_range;
    double m_targetRight = 0;
    double m_targetForward = 0;
    double m_rateRight = 0;
    double m_rateForward = 0;
    double m_right = 0;
    double m_forward = 0;
    double m_lastMs = 0;
    bool m_started = false;
};

} // namespace corvanta
