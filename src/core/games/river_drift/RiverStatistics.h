#pragma once

#include "games/river_drift/RiverConfig.h"
#include "training/GameResult.h"

#include <span>

namespace corvanta {

/// One statistics sample: the raw input.
struct RiverSample {
    double x = 0.0;
    double y = 0.0;
};

/// The world's counters at completion.
struct RiverCounts {
    int collectedCoins = 0;
    int totalCoins = 0;
    int spawnedObstacles = 0;
    int collisionCount = 0;
};

/// The result in stored field order. The magnitude of a sample is the larger axis; samples with a
/// non-finite value are ignored and shares over no sample are 0; collected coins are capped at the total,
/// collisions at the spawned obstacles, and `durationMs` at sessionDurationMs.
GameResult riverResult(const SessionSnapshot& snapshot, double t, const RiverCounts& counts,
    std::span<const RiverSample> samples, const RiverConfig& config);

} // namespace corvanta
