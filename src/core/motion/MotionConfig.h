#pragma once

namespace corvanta {

/// Wrist tilt in degrees that gives full deflection in each direction; each non-negative.
struct DirectionalRange {
    double leftMax = 20.0;
    double rightMax = 20.0;
    double forwardMax = 20.0;
    double backwardMax = 20.0;

    friend bool operator==(const DirectionalRange&, const DirectionalRange&) = default;
};

/// What the motion mapper is configured with (derived from the user's motion profile).
struct MotionConfig {
    double horizontalDeadZone = 0.5; ///< degrees
    double verticalDeadZone = 0.5; ///< degrees
    DirectionalRange range;

    friend bool operator==(const MotionConfig&, const MotionConfig&) = default;
};

inline constexpr MotionConfig defaultMotionConfig {};

} // namespace corvanta
