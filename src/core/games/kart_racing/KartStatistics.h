#pragma once

#include "games/kart_racing/KartConfig.h"
#include "training/GameResult.h"

#include <span>
#include <string>

namespace corvanta {

/// One statistics sample: the raw input, speed over maxSpeed (up to 1.12 while boosted) and distance.
struct KartSample {
    double x = 0.0;
    double y = 0.0;
    double speedRatio = 0.0;
    double distance = 0.0;
};

/// The world's counters at the finish.
struct KartCounts {
    int collectedCoins = 0;
    int totalCoins = 0;
    int spawnedObstacles = 0;
    int collisionCount = 0;
};

/// What the finish knows besides the samples.
struct KartFinish {
    SessionSnapshot snapshot;
    /// Completion instant, used where the snapshot has no start or end.
    double t = 0.0;
    double durationMs = 0.0;
    std::string completionReason;
    double trackProgress = 0.0;
    KartCounts counts;
};

/// The result in stored field order. Samples with a non-finite value are ignored; shares, means and
/// maxima over no sample are 0; counters are bounded below by 0, collected coins capped at the total and
/// collisions at the spawned obstacles.
GameResult kartResult(
    const KartFinish& finish, std::span<const KartSample> samples, const KartConfig& config);

} // namespace corvanta
