#pragma once

#include "motion/GameInput.h"
#include "replay/ReplayRecord.h"

#include <vector>

namespace corvanta {

/// Records a session's input at a fixed interval plus the events the game announced.
///
/// Sensor snapshots arrive about every 20 ms; keeping one per interval (25 per second at 40 ms) keeps a
/// two-minute replay at about 3000 samples.
class ReplayRecorder {
public:
    static constexpr double kDefaultIntervalMs = 40.0;

    explicit ReplayRecorder(double intervalMs = kDefaultIntervalMs);

    /// Forgets samples and events; the next input is always recorded.
    void reset();
    /// Keeps the sample unless less than the interval has passed since the last kept sample's
    /// (unrounded) time. Stored: elapsedMs max(0, round), x and y clamped to -1..1 and rounded to 4
    /// decimals. Inputs with non-finite values are skipped.
    void recordInput(const GameInput& input, double elapsedMs);
    /// Appends a copy with elapsedMs max(0, round).
    void recordEvent(const ReplayEvent& event);
    /// A new record of the content so far; the recorder keeps its content.
    [[nodiscard]] ReplayRecord finish(double durationMs) const;

    [[nodiscard]] const std::vector<ReplaySample>& samples() const { return m_samples; }
    [[nodiscard]] const std::vector<ReplayEvent>& events() const { return m_events; }

private:
    double m_intervalMs;
    std::vector<ReplaySample> m_samples;
    std::vector<ReplayEvent> m_events;
    bool m_hasLastSample = false;
    double m_lastSampleAt = 0.0;
};

} // namespace corvanta
