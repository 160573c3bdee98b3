#pragma once

#include "virtual/MotionSource.h"

namespace corvanta {

/// Reproducible wrist movements for demos and tests; the pattern repeats forever.
class ScriptedMotion final : public MotionSource {
public:
    enum class Pattern {
        /// Resting at the neutral pose.
        Still,
        /// A figure 8 lying on its side: right-left over a period, forward-back at twice the rate.
        FigureEight,
        /// Right, left, forward and back in turn: move out, hold, move back, rest.
        Reaches,
        /// A slow wander around neutral, as a resting hand drifts.
        Drift,
    };

    explicit ScriptedMotion(Pattern pattern, double amplitudeDeg = 15.0, double periodMs = 8000.0);

    [[nodiscard]] SensorPose poseAt(double monotonicMs) override;

private:
    [[nodiscard]] SensorPose reachesAt(double phase) const;

    Pattern m_pattern;
    double m_amplitudeDeg;
    double m_periodMs;
};

} // namespace corvanta
