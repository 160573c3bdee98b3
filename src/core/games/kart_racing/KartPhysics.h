#pragma once

#include "games/kart_racing/KartConfig.h"
#include "games/kart_racing/KartTrack.h"
#include "motion/GameInput.h"

namespace corvanta {

/// The kart. `lateral` is the position across the road (0 = centre line, right positive) within
/// ±lateralLimit; `distance` counts from the start line and is never negative.
struct KartState {
    double lateral = 0.0;
    double lateralVelocity = 0.0;
    double speed = 0.0;
    double distance = 0.0;

    friend bool operator==(const KartState&, const KartState&) = default;
};

/// Effects of hits and boosts on one physics step.
struct KartEffects {
    double slowdownFactor = 1.0;
    double boostFactor = 1.0;
};

/// Lateral 0, lateral velocity 0, speed cruiseSpeed, distance 0.
KartState initialKartState(const KartConfig& config);

/// Clamps the value to −1..1 and the threshold to 0..0.95 (non-finite counts as 0); within the
/// threshold 0, beyond it rescaled so the output again spans −1..1.
double applyDeadZone(double value, double threshold);

/// The speed the throttle asks for: 14.4 neutral, 20 forward, 10 back; times max(1, boost), clamped to
/// minSpeed..maxSpeed × max(1, boost).
double targetSpeed(const KartConfig& config, double y, double boost);

/// 1 − exp(−dt / max(0.001, tau / 1000)) for dt in seconds and tau in milliseconds.
double responseFactor(double dtSeconds, double tauMs);

/// One physics step of `dtSeconds` (clamped to 0..maxFrameDeltaMs / 1000; 0 or non-finite leaves the
/// kart unchanged).
KartState stepKart(const KartState& kart, const GameInput& input, const KartTrack& track,
    const KartConfig& config, double dtSeconds, const KartEffects& effects = {});

} // namespace corvanta
