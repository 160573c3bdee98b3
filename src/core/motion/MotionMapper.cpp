/*
 * Turns raw IMU tilt frames into game input relative to a zero pose found by calibration.
 * `startCalibration` opens a window and clears the collected samples. Each `process` call first
 * passes its frame to `consumeCalibration`, which sums angles until both the window's duration and
 * its minimum sample count are reached, then stores the means as the zero pose. Only once
 * calibrated does `process` subtract the zero pose and map each axis through `normalizeSigned`
 * with the configured dead zones and limits. `getCalibrationSnapshot` reads this same state to
 * report progress.
 */
#include "motion/MotionMapper.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

double normalizeSigned(double value, double deadZone, double negativeLimit, double positiveLimit)
{
    const double magnitude = std::abs(value);
    // NaN compares false everywhere below; treat it as no deflection rather than letting it through.
    if (std::isnan(value) || magnitude <= deadZone) {
        return 0.0;
    }
    const double sign = value > 0.0 ? 1.0 : -1.0;
    // The sign of the value chooses the limit: negative values use `negativeLimit`, which callers
    // pass as left or backward.
    const double limit = sign < 0.0 ? negativeLimit : positiveLimit;
    const double span = std::max(MotionMapper::kMinimumSpan, limit - deadZone);
    const double excess = magnitude - deadZone;
    return std::clamp(sign * excess / span, -1.0, 1.0);
}

MotionMapper::MotionMapper(const MotionConfig& config)
    : m_config(config)
{
}

void MotionMapper::updateConfig(const MotionConfig& config)
{
    m_config = config;
}

MotionConfig MotionMapper::getConfig() const
{
    return m_config;
}

RelativeMotion MotionMapper::getRelativeMotion(const ImuFrame& frame) const
{
    RelativeMotion motion;
    // The axes swap: horizontal comes from relative Y, and vertical is the negated relative X. A
    // relative X of +5° therefore reads as 5° backward.
    motion.relativeAngleX = frame.angleX - m_zeroAngleX;
    motion.relativeAngleY = frame.angleY - m_zeroAngleY;
    motion.horizontalDeg = motion.relativeAngleY;
    motion.verticalDeg = -motion.relativeAngleX;
    return motion;
}

void MotionMapper::startCalibration(double durationMs)
{
    m_calibrationActive = true;
    // The window's start is taken from the next frame's timestamp, not from the time of this call.
    m_calibrationStartedAt.reset();
    // Requests below the floor are raised: 100 ms becomes 300 ms. Because the duration is always
    // at least 300, the division in `getCalibrationSnapshot` never divides by zero.
    m_calibrationDurationMs = std::max(kMinimumCalibrationMs, durationMs);
    clearSamples();
    // `process` stops steering until the new window completes, even though the old zero angles are
    // still stored.
    m_calibrated = false;
}

// With the zero angles set back to 0, `getRelativeMotion` returns the raw frame angles.
void MotionMapper::resetCalibration()
{
    m_calibrationActive = false;
    m_calibrated = false;
    m_zeroAngleX = 0.0;
    m_zeroAngleY = 0.0;
    m_calibrationStartedAt.reset();
    clearSamples();
}

CalibrationSnapshot MotionMapper::getCalibrationSnapshot(double now) const
{
    CalibrationSnapshot snapshot;
    snapshot.active = m_calibrationActive;
    snapshot.calibrated = m_calibrated;
    snapshot.zeroAngleX = m_zeroAngleX;
    snapshot.zeroAngleY = m_zeroAngleY;
    if (m_calibrationActive) {
        // Before the window's first frame, elapsed is 0. Example: started at 2000, duration 1000,
        // now 2500 → progress 0.5.
        const double elapsed = m_calibrationStartedAt ? now - *m_calibrationStartedAt : 0.0;
        // A `now` older than the window's first frame would give a negative share.
        snapshot.progress = std::clamp(elapsed / m_calibrationDurationMs, 0.0, 1.0);
    } else {
        snapshot.progress = m_calibrated ? 1.0 : 0.0;
    }
    return snapshot;
}

GameInput MotionMapper::process(const ImuFrame& frame, bool connected)
{
    // The frame that completes calibration already steers with the new zero pose, because the flag
    // is read only after this call.
    consumeCalibration(frame);
    GameInput input;
    input.connected = connected;
    input.calibrated = m_calibrated;
    input.timestamp = frame.timestamp;
    // While uncalibrated, x and y stay 0, but the connection state and timestamp are still
    // reported.
    if (m_calibrated) {
        const RelativeMotion motion = getRelativeMotion(frame);
        input.x = normalizeSigned(motion.horizontalDeg, m_config.horizontalDeadZone, m_config.range.leftMax,
            m_config.range.rightMax);
        input.y = normalizeSigned(motion.verticalDeg, m_config.verticalDeadZone, m_config.range.backwardMax,
            m_config.range.forwardMax);
    }
    return input;
}

void MotionMapper::consumeCalibration(const ImuFrame& frame)
{
    if (!m_calibrationActive) {
        return;
    }
    if (!m_calibrationStartedAt) {
        m_calibrationStartedAt = frame.timestamp;
    }
    m_sumAngleX += frame.angleX;
    m_sumAngleY += frame.angleY;
    ++m_sampleCount;
    // Both conditions must hold. With frames 500 ms apart starting at 0, the 1000 ms mark is
    // reached by the third frame, but the window stays open until the fifth, at 2000. The
    // completing frame is part of the mean. A timestamp that jumps backwards keeps the window
    // open.
    if (frame.timestamp - *m_calibrationStartedAt < m_calibrationDurationMs
        || m_sampleCount < kMinimumCalibrationSamples) {
        return;
    }
    const auto count = static_cast<double>(m_sampleCount);
    m_zeroAngleX = m_sumAngleX / count;
    m_zeroAngleY = m_sumAngleY / count;
    m_calibrated = true;
    // The sums are left as they are here; the next `startCalibration` clears them.
    m_calibrationActive = false;
}

void MotionMapper::clearSamples()
{
    m_sumAngleX = 0.0;
    m_sumAngleY = 0.0;
    m_sampleCount = 0;
}

} // namespace corvanta
