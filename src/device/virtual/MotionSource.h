#pragma once

namespace corvanta {

/// Tilt angles of the sensor in degrees, as its realtime frames report them. A wrist tilted to the
/// right raises angleY; tilted forward it lowers angleX.
struct SensorPose {
    double angleX = 0;
    double angleY = 0;
    double angleZ = 0;
};

/// Where the virtual sensor's tilt comes from. Read once per frame with the sensor clock's monotonic
/// milliseconds; implementations must accept any time, including going backwards.
class MotionSource {
public:
    virtual ~MotionSource() = default;
    [[nodiscard]] virtual SensorPose poseAt(double monotonicMs) = 0;
};

} // namespace corvanta
