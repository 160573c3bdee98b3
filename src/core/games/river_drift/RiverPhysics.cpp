/*
 * Moves the boat one step and tests circle overlaps. stepBoat eases each velocity towards the
 * tilt's target speed at a rate scaled to the step length, and lets neutral axes decay. It then
 * moves each axis through moveAxis, which slows outward motion near a bound with softenAtEdge,
 * clamps the position and drops any velocity still pressing into the bound.
 */
#include "games/river_drift/RiverPhysics.h"

#include "games/kart_racing/KartPhysics.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

// Softening starts past 80% of the half-range from the centre.
constexpr double kEdgeZone = 0.8;
// Keeps the division finite when min equals max.
constexpr double kMinHalfRange = 0.0001;

struct Axis {
    double position;
    double velocity;
};

// Moves one axis: soften with the position before the move, advance, clamp, and stop at a bound the
// velocity still pushes against.
Axis moveAxis(double position, double velocity, double min, double max, double dt)
{
    const double softened = softenAtEdge(position, velocity, min, max);
    const double moved = clamp(position + softened * dt, min, max);
    // Zeroing the pressing velocity stops a held tilt from keeping speed against a wall.
    const bool outward = (moved <= min && softened < 0.0) || (moved >= max && softened > 0.0);
    return {moved, outward ? 0.0 : softened};
}

} // namespace

double softenAtEdge(double position, double velocity, double min, double max)
{
    const double centre = (min + max) / 2.0;
    const double halfRange = std::max(kMinHalfRange, (max - min) / 2.0);
    const double offset = std::fabs(position - centre) / halfRange;
    const bool away = (position - centre) * velocity > 0.0;
    if (!away || offset <= kEdgeZone) {
        return velocity;
    }
    // Example: bounds 0.205..0.795 and x = 0.77 give offset 0.915, so velocity × (1 - 0.915) / 0.2
    // = 0.425 of itself.
    return velocity * clamp((1.0 - offset) / (1.0 - kEdgeZone), 0.0, 1.0);
}

BoatState stepBoat(const BoatState& boat, const GameInput& input, const BoatBounds& bounds,
    const RiverConfig& config, double dtSeconds)
{
    const double dt = std::isfinite(dtSeconds) ? clamp(dtSeconds, 0.0, config.maxFrameDeltaMs / 1000.0) : 0.0;
    if (dt <= 0.0) {
        return boat;
    }
    // k counts nominal fixed steps in dt. A 1/30 s step gives k = 2, approach 1 - 0.9² = 0.19 and
    // damping 0.81, the same as two 1/60 s steps towards a fixed target.
    const double k = dt / (config.fixedStepMs / 1000.0);
    const double approach = 1.0 - std::pow(1.0 - clamp(config.steeringResponsiveness, 0.0, 1.0), k);
    const double damping = std::pow(clamp(config.velocityDamping, 0.0, 1.0), k);
    const double cx = applyDeadZone(input.x, config.neutralThreshold);
    const double cy = applyDeadZone(input.y, config.neutralThreshold);

    double vx = boat.velocityX + (cx * config.maxHorizontalSpeed - boat.velocityX) * approach;
    // The y input is negated: positive tilt gives negative velocity, moving the boat up the screen
    // against the flow.
    double vy = boat.velocityY + (-cy * config.maxVerticalSpeed - boat.velocityY) * approach;
    if (cx == 0.0) {
        vx *= damping;
    }
    if (cy == 0.0) {
        vy *= damping;
    }
    const Axis x = moveAxis(boat.x, vx, bounds.minX, bounds.maxX, dt);
    const Axis y = moveAxis(boat.y, vy, bounds.minY, bounds.maxY, dt);
    return {x.position, y.position, x.velocity, y.velocity};
}

bool circlesOverlap(double x1, double y1, double r1, double x2, double y2, double r2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double reach = std::max(0.0, r1) + std::max(0.0, r2);
    // Uses <=, so circles that just touch count as overlapping.
    return dx * dx + dy * dy <= reach * reach;
}

} // namespace corvanta
