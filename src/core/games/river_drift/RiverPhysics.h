#pragma once

#include "games/river_drift/RiverConfig.h"
#include "motion/GameInput.h"

namespace corvanta {

/// The boat, in view fractions (velocities per second).
struct BoatState {
    double x = 0.5;
    double y = 0.74;
    double velocityX = 0.0;
    double velocityY = 0.0;

    friend bool operator==(const BoatState&, const BoatState&) = default;
};

/// Allowed boat positions of one step.
struct BoatBounds {
    double minX = 0.0;
    double maxX = 1.0;
    double minY = 0.0;
    double maxY = 1.0;
};

/// The velocity near a bound: unchanged unless it points away from the centre of min..max and the
/// position lies in the outer fifth of the half-range, where it shrinks linearly to 0 at the bound.
double softenAtEdge(double position, double velocity, double min, double max);

/// One boat step of `dtSeconds` (clamped to 0..maxFrameDeltaMs / 1000; 0 or non-finite leaves the boat
/// unchanged): velocities approach the tilt's target, neutral axes decay, the edges soften and the new
/// position is clamped to the bounds.
BoatState stepBoat(const BoatState& boat, const GameInput& input, const BoatBounds& bounds,
    const RiverConfig& config, double dtSeconds);

/// Two circles overlap when their centres are at most r1 + r2 apart (radii at least 0); positions are
/// compared as view fractions without correcting for the aspect ratio.
bool circlesOverlap(double x1, double y1, double r1, double x2, double y2, double r2);

} // namespace corvanta
