#pragma once

namespace corvanta {

/// A decoded realtime motion frame in physical units.
struct ImuFrame {
    double accX = 0.0; ///< g
    double accY = 0.0;
    double accZ = 0.0;
    double gyroX = 0.0; ///< degrees per second
    double gyroY = 0.0;
    double gyroZ = 0.0;
    double angleX = 0.0; ///< degrees
    double angleY = 0.0;
    double angleZ = 0.0;
    double timestamp = 0.0; ///< milliseconds

    friend bool operator==(const ImuFrame&, const ImuFrame&) = default;
};

} // namespace corvanta
