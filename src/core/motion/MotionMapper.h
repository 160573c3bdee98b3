#pragma once

#include "motion/GameInput.h"
#include "motion/MotionConfig.h"
#include "protocol/ImuFrame.h"

#include <cstddef>
#include <optional>

namespace corvanta {

/// Tilt relative to the zero pose, in degrees.
struct RelativeMotion {
    double relativeAngleX = 0.0;
    double relativeAngleY = 0.0;
    double horizontalDeg = 0.0; ///< > 0: tilted right
    double verticalDeg = 0.0; ///< > 0: tilted forward

    friend bool operator==(const RelativeMotion&, const RelativeMotion&) = default;
};

struct CalibrationSnapshot {
    bool active = false;
    double progress = 0.0; ///< 0..1
    bool calibrated = false;
    double zeroAngleX = 0.0;
    double zeroAngleY = 0.0;

    friend bool operator==(const CalibrationSnapshot&, const CalibrationSnapshot&) = default;
};

/// Maps a value in degrees to -1..1: 0 inside the dead zone, rising linearly to +-1 at the limit of its
/// direction and saturating beyond. A limit at or inside the dead zone saturates at once.
double normalizeSigned(double value, double deadZone, double negativeLimit, double positiveLimit);

/// Turns absolute tilt angles into game input relative to the user's zero pose.
///
/// The zero calibration window is measured in frame timestamps, not by a timer: it begins with the
/// first frame after startCalibration() and ends with the first frame at or beyond its duration, once
/// at least kMinimumCalibrationSamples frames were collected. Without frames it never completes.
class MotionMapper {
public:
    static constexpr double kDefaultCalibrationMs = 1000.0;
    static constexpr double kMinimumCalibrationMs = 300.0;
    static constexpr std::size_t kMinimumCalibrationSamples = 5;
    /// Smallest span between dead zone and limit, so a degenerate range never divides by zero.
    static constexpr double kMinimumSpan = 0.001;

    explicit MotionMapper(const MotionConfig& config = defaultMotionConfig);

    /// Leaves calibration as it is.
    void updateConfig(const MotionConfig& config);
    [[nodiscard]] MotionConfig getConfig() const;

    /// Uses the stored zero angles whether or not a calibration completed.
    [[nodiscard]] RelativeMotion getRelativeMotion(const ImuFrame& frame) const;

    /// Starts (or restarts) a window of at least kMinimumCalibrationMs. The previous zero angles stay
    /// stored for getRelativeMotion() until the window completes; process() ignores them meanwhile.
    void startCalibration(double durationMs = kDefaultCalibrationMs);
    void resetCalibration();

    /// `now` is in the clock of the frame timestamps: the newest frame's timestamp, or the caller's
    /// wall-clock milliseconds when there is no frame.
    [[nodiscard]] CalibrationSnapshot getCalibrationSnapshot(double now) const;

    GameInput process(const ImuFrame& frame, bool connected);

private:
    void consumeCalibration(const ImuFrame& frame);
    void clearSamples();

    MotionConfig m_config;
    double m_zeroAngleX = 0.0;
    double m_zeroAngleY = 0.0;
    bool m_calibrated = false;
    bool m_calibrationActive = false;
    /// Timestamp of the window's first frame. Not a 0 sentinel: a clock starting at 0 is legitimate.
    std::optional<double> m_calibrationStartedAt;
    double m_calibrationDurationMs = kDefaultCalibrationMs;
    // Running sums added in arrival order give the same mean as summing the collected samples, without
    // growing a list per frame.
    double m_sumAngleX = 0.0;
    double m_sumAngleY = 0.0;
    std::size_t m_sampleCount = 0;
};

} // namespace corvanta
