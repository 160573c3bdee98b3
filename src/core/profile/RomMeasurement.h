#pragma once

#include "motion/MotionMapper.h"
#include "profile/RomDirection.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// The directions accepted so far; a direction's value is empty until accepted.
struct PartialRange {
    std::array<std::optional<double>, 4> values; ///< by RomDirection

    [[nodiscard]] std::optional<double> get(RomDirection direction) const
    {
        return values.at(static_cast<std::size_t>(direction));
    }
    void set(RomDirection direction, double degrees)
    {
        values.at(static_cast<std::size_t>(direction)) = degrees;
    }
    /// The full range once all four directions are present.
    [[nodiscard]] std::optional<DirectionalRange> complete() const;

    friend bool operator==(const PartialRange&, const PartialRange&) = default;
};

/// Outcome of measuring one direction.
struct RomResult {
    RomDirection direction = RomDirection::Forward;
    double measuredRom = 0.0; ///< degrees
    std::size_t validSamples = 0;
    bool valid = false;
    /// Empty when valid.
    std::optional<std::string> message;

    friend bool operator==(const RomResult&, const RomResult&) = default;
};

enum class RomMeasurementState { Idle, Ready, Measuring, Review, Completed, Cancelled };

struct RomMeasurementSnapshot {
    RomMeasurementState state = RomMeasurementState::Idle;
    std::optional<RomDirection> direction;
    /// Since the start while measuring, else 0.
    double elapsedMs = 0.0;
    std::size_t sampleCount = 0;
    std::optional<RomResult> result;
    PartialRange measuredRange;
};

/// Measures the comfortable range of one direction at a time: after a warm-up, the 95th percentile of
/// the tilt towards the direction over the measuring window. Time is passed in (wall-clock ms, in the
/// clock of the frame timestamps), so the measurement runs the same in tests and in the application.
class RomMeasurement {
public:
    static constexpr const char* kTooFewSamplesMessage = "有效样本不足，请保持设备连接并重新测量。";
    static constexpr const char* kTooSmallMessage = "本次活动范围过小，请确认操作方向或重新测量。";
    static constexpr double kPercentile = 0.95;

    struct Settings {
        double durationMs = 3000.0;
        double warmupMs = 500.0;
        std::size_t minimumSamples = 30;
        double minimumRomDeg = 3.0;
    };

    explicit RomMeasurement(Settings settings);
    RomMeasurement();

    [[nodiscard]] const Settings& settings() const { return m_settings; }
    [[nodiscard]] RomMeasurementState state() const { return m_state; }

    void prepare();
    void start(RomDirection direction, double t);
    /// Kept only while measuring and from the end of the warm-up to the end of the window, both ends
    /// included.
    void addSample(const RelativeMotion& motion, double timestamp);
    /// The result once the window is over (and the state then "review"); empty before or when not
    /// measuring.
    std::optional<RomResult> complete(double t);
    /// Takes a valid result under review into the measured range; false (and no change) otherwise.
    bool accept();
    /// Drops the result under review for another attempt at the same direction.
    void retry();
    void cancel();

    [[nodiscard]] RomMeasurementSnapshot snapshot(double t) const;
    [[nodiscard]] std::optional<DirectionalRange> measuredRange() const { return m_measuredRange.complete(); }

private:
    Settings m_settings;
    RomMeasurementState m_state = RomMeasurementState::Idle;
    std::optional<RomDirection> m_direction;
    double m_startedAt = 0.0;
    std::vector<double> m_samples;
    std::optional<RomResult> m_result;
    PartialRange m_measuredRange;
};

} // namespace corvanta
