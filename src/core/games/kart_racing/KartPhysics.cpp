/*
 * Advances the kart by one time step from the game input, the track curvature and the active
 * effects. Speed and lateral velocity each ease towards a target through responseFactor's
 * exponential response. Lateral position then moves by the lateral velocity plus a drift from the
 * curve, clamped to ±lateralLimit, and distance moves by the speed. Non-finite inputs are replaced
 * by neutral values before use.
 */
#include "games/kart_racing/KartPhysics.h"

#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

} // namespace

KartState initialKartState(const KartConfig& config)
{
    return {0.0, 0.0, config.cruiseSpeed, 0.0};
}

double applyDeadZone(double value, double threshold)
{
    // For example, value 0.5 with threshold 0.06 gives 0.44 / 0.94 ≈ 0.468.
    const double v = clamp(finiteOr(value, 0.0), -1.0, 1.0);
    // The 0.95 cap keeps 1 − dead at 0.05 or more, so the division below never divides by zero.
    const double dead = clamp(finiteOr(threshold, 0.0), 0.0, 0.95);
    const double magnitude = std::fabs(v);
    if (magnitude <= dead) {
        return 0.0;
    }
    return std::copysign((magnitude - dead) / (1.0 - dead), v);
}

double targetSpeed(const KartConfig& config, double y, double boost)
{
    const double v = applyDeadZone(y, config.throttleNeutralThreshold);
    // Forward input interpolates from cruise speed to maxSpeed, backward input from cruise speed
    // to minSpeed. With the defaults, y = −1 gives 14.4 − 4.4 = 10.
    const double base = v >= 0.0 ? config.cruiseSpeed + v * (config.maxSpeed - config.cruiseSpeed)
                                 : config.cruiseSpeed + v * (config.cruiseSpeed - config.minSpeed);
    const double factor = std::max(1.0, finiteOr(boost, 1.0));
    // A boost below 1 is ignored, and the upper bound scales with the boost: full throttle at
    // boost 1.12 allows 22.4.
    return clamp(base * factor, config.minSpeed, config.maxSpeed * factor);
}

double responseFactor(double dtSeconds, double tauMs)
{
    // For dt 1/60 s and tau 700 ms this is 1 − exp(−0.0238) ≈ 0.0235. The 0.001 s floor guards a
    // tau of 0 or less.
    return 1.0 - std::exp(-dtSeconds / std::max(0.001, tauMs / 1000.0));
}

KartState stepKart(const KartState& kart, const GameInput& input, const KartTrack& track,
    const KartConfig& config, double dtSeconds, const KartEffects& effects)
{
    // One long frame advances at most maxFrameDeltaMs of time (0.1 s by default).
    const double dt = clamp(finiteOr(dtSeconds, 0.0), 0.0, config.maxFrameDeltaMs / 1000.0);
    if (!(dt > 0.0)) {
        return kart;
    }
    const double steer = applyDeadZone(input.x, config.steeringNeutralThreshold);
    const double boost = std::max(1.0, finiteOr(effects.boostFactor, 1.0));
    // Both the target speed and the minimum speed are multiplied by this, so a hit can push the
    // speed below minSpeed.
    const double slow = clamp(finiteOr(effects.slowdownFactor, 1.0), 0.1, 1.0);

    KartState next = kart;
    const double target = targetSpeed(config, input.y, boost) * slow;
    // The braking time constant applies whenever the target is below the current speed.
    const double tau = target < kart.speed ? config.brakingResponseMs : config.accelerationResponseMs;
    next.speed = clamp(kart.speed + (target - kart.speed) * responseFactor(dt, tau), config.minSpeed * slow,
        config.maxSpeed * boost);

    const double speedSpan = std::max(0.001, config.maxSpeed - config.minSpeed);
    // Steering authority is 1 at minSpeed and falls to highSpeedSteeringMinFactor at maxSpeed;
    // boosted speeds above maxSpeed stay at that minimum. With the defaults, speed 15 gives 1 −
    // 0.5 × 0.12 = 0.94.
    const double steeringFactor = 1.0
        - clamp((next.speed - config.minSpeed) / speedSpan, 0.0, 1.0)
            * (1.0 - config.highSpeedSteeringMinFactor);
    next.lateralVelocity += (steer * config.maxLateralSpeed * steeringFactor - next.lateralVelocity)
        * responseFactor(dt, config.steeringResponseMs);
    if (steer == 0.0) {
        // Extra centring only while the stick is in the dead zone. The exponent expresses the
        // damping per fixed step, so one fixed step multiplies by 0.88 and half a step by about
        // 0.938.
        next.lateralVelocity *= std::pow(
            clamp(config.lateralCenterDamping, 0.0, 1.0), dt / std::max(0.001, config.fixedStepMs / 1000.0));
    }

    // Curvature is read at the distance before this step's movement.
    const double curvature = segmentAt(track, kart.distance).curvature;
    const double drift = -curvature * next.speed * config.curveDriftFactor * dt;
    const double limit = config.lateralLimit;
    next.lateral = clamp(kart.lateral + next.lateralVelocity * dt + drift, -limit, limit);
    // Velocity pushing into the edge is zeroed so it does not keep building while the kart is
    // pinned there.
    if ((next.lateral <= -limit && next.lateralVelocity < 0.0)
        || (next.lateral >= limit && next.lateralVelocity > 0.0)) {
        next.lateralVelocity = 0.0;
    }
    if (!std::isfinite(next.lateral)) {
        next.lateral = 0.0;
    }
    // The max with 0 keeps distance non-negative, as KartState promises.
    next.distance = std::max(0.0, kart.distance + next.speed * dt);
    return next;
}

} // namespace corvanta
