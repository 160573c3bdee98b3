#pragma once

#include <algorithm>
#include <cmath>

namespace corvanta {

/// The flight of one particle of a burst: it moves at its velocity, falls under gravity and lives for its
/// duration. Each scene adds the node that shows it.
struct ParticleMotion {
    bool active = false;
    double x = 0.0;
    double y = 0.0;
    double velocityX = 0.0;
    double velocityY = 0.0;
    double age = 0.0;
    double duration = 0.0;

    /// Moves an active particle on by `dtSeconds` (a negative or non-finite step counts as none). True when
    /// its time ran out with this step; it is then no longer active.
    bool advance(double dtSeconds, double gravity)
    {
        if (!active)
            return false;
        const double dt = std::isfinite(dtSeconds) ? std::max(0.0, dtSeconds) : 0.0;
        age += dt;
        x += velocityX * dt;
        y += velocityY * dt;
        velocityY += gravity * dt;
        if (age < duration)
            return false;
        active = false;
        return true;
    }
};

} // namespace corvanta
