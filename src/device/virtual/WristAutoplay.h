#pragma once

#include "motion/MotionConfig.h"
#include "training/WristGuidance.h"
#include "virtual/MotionSource.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace corvanta {

class Clock;
class LiveMotion;

/// The demo wrist moving by itself like a cooperative user: it follows the guidance of the page in
/// front of it after a reaction time, with slow, smooth movements, within the wrist's own range. A
/// reach goes to the wrist's maximum in that direction and holds there until the guidance changes;
/// neutral brings it back to the centre; a point is tracked continuously. Without guidance the wrist
/// stays where it is, so keyboard steering keeps working alongside.
///
/// Driven by the sensor's frames: the movement advances whenever the sensor reads the pose.
class WristAutoplay final : public MotionSource {
public:
    struct Timing {
        /// From a new guidance to the first movement.
        double reactionMs = 300.0;
        /// Duration of a reach or of the return to neutral.
        double moveMs = 1000.0;
    };

    /// Where the game input's −1..1 lies in degrees: the mapper's current configuration.
    using ConfigSource = std::function<MotionConfig()>;

    /// `clock` must be the sensor's clock and outlive the autoplay.
    WristAutoplay(std::shared_ptr<LiveMotion> wrist, const Clock& clock, ConfigSource config, Timing timing);
    WristAutoplay(std::shared_ptr<LiveMotion> wrist, const Clock& clock, ConfigSource config);

    /// Takes a new guidance; the wrist reacts to it after the reaction time.
    void follow(const OptionalWristGuidance& guidance);

    [[nodiscard]] SensorPose poseAt(double monotonicMs) override;

private:
    struct Tilt {
        double right = 0.0;
        double forward = 0.0;
    };
    struct Pending {
        double atMs = 0.0;
        OptionalWristGuidance guidance;
    };
    struct Move {
        Tilt from;
        Tilt to;
        double startMs = 0.0;
    };

    void drive(double nowMs);
    void begin(const OptionalWristGuidance& guidance, double atMs);
    [[nodiscard]] Tilt desiredTilt(const WristGuidance& guidance) const;

    std::shared_ptr<LiveMotion> m_wrist;
    const Clock& m_clock;
    ConfigSource m_config;
    Timing m_timing;
    std::deque<Pending> m_pending;
    OptionalWristGuidance m_active;
    std::optional<Move> m_move;
};

} // namespace corvanta
