#pragma once

#include "profile/RomMeasurement.h"

#include <optional>

namespace corvanta {

enum class RomPhase { Guide, Countdown, Measuring, Review, Summary };

struct RomFlowSnapshot {
    RomPhase phase = RomPhase::Guide;
    RomDirection direction = RomDirection::Forward;
    int directionIndex = 0;
    int totalDirections = static_cast<int>(kRomDirectionOrder.size());
    int countdown = RomFlowSnapshot::kCountdownStart;
    double measurementDurationMs = 0.0;
    RomMeasurementSnapshot measurement;
    std::optional<DirectionalRange> summary;

    static constexpr int kCountdownStart = 3;
};

/// The four-direction measurement: per direction a guide, a three-step countdown, the measuring window
/// and a review, then a summary of the whole range. Directions already accepted survive an aborted
/// attempt. The caller ticks the countdown once per second and asks for completion while measuring.
class RomFlow {
public:
    explicit RomFlow(RomMeasurement measurement = RomMeasurement {});

    [[nodiscard]] RomPhase phase() const { return m_phase; }
    [[nodiscard]] int countdown() const { return m_countdown; }
    [[nodiscard]] RomDirection currentDirection() const;

    /// Only in the guide phase.
    void beginCountdown();
    /// Counts down; at the last step starts measuring at `t` and returns true.
    bool advanceCountdown(double t);
    void addSample(const RelativeMotion& motion, double timestamp);
    /// The direction's result once its window is over; the phase is then "review".
    std::optional<RomResult> complete(double t);
    /// Accepts the result under review: the next direction's guide, or the summary after the last one.
    /// False when the measurement refuses.
    bool accept();
    /// Another attempt at the direction under review.
    void retry();
    /// Back to the guide of the same direction when counting down or measuring.
    void abortCurrentAttempt();
    void cancel();
    /// The full range in the summary phase.
    [[nodiscard]] std::optional<DirectionalRange> finish() const;

    [[nodiscard]] RomFlowSnapshot snapshot(double t) const;

private:
    RomMeasurement m_measurement;
    RomPhase m_phase = RomPhase::Guide;
    int m_directionIndex = 0;
    int m_countdown = RomFlowSnapshot::kCountdownStart;
    std::optional<DirectionalRange> m_summary;
};

} // namespace corvanta
