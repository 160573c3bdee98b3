/*
 * Builds the stored result of a river drift session. It starts from the common snapshot fields,
 * adds the world's counters forced into a consistent range, then adds the movement shares and
 * magnitudes gathered from the raw input samples.
 */
#include "games/river_drift/RiverStatistics.h"

#include "games/shared/InputActivity.h"
#include "training/JsonNumber.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

GameResult riverResult(const SessionSnapshot& snapshot, double t, const RiverCounts& counts,
    std::span<const RiverSample> samples, const RiverConfig& config)
{
    // A sample counts only when both axes are finite, so one NaN reading cannot turn every share
    // and average into NaN.
    InputActivity activity;
    for (const RiverSample& sample : samples) {
        if (std::isfinite(sample.x) && std::isfinite(sample.y)) {
            activity.add(sample.x, sample.y, std::max(std::fabs(sample.x), std::fabs(sample.y)),
                config.movementThreshold);
        }
    }
    // Negative counters become 0, collected coins are capped at the total and collisions at the
    // spawned obstacles, so avoided obstacles is never negative: 5 spawned with 7 collisions
    // stores 5 collisions and 0 avoided.
    const int totalCoins = std::max(0, counts.totalCoins);
    const int collected = std::clamp(counts.collectedCoins, 0, totalCoins);
    const int spawned = std::max(0, counts.spawnedObstacles);
    const int collisions = std::clamp(counts.collisionCount, 0, spawned);

    // The duration is capped at the configured session length even if the playing clock ran past
    // it.
    GameResult result
        = makeGameResult(snapshot, t, std::min(snapshot.playingElapsedMs, config.sessionDurationMs));
    result["collectedCoins"] = collected;
    result["totalCoins"] = totalCoins;
    // With no coins the rate is 0 instead of a division by zero; 3 of 4 gives 0.75.
    result["coinCollectionRate"]
        = jsonNumber(totalCoins > 0 ? static_cast<double>(collected) / totalCoins : 0.0);
    result["spawnedObstacles"] = spawned;
    result["avoidedObstacles"] = spawned - collisions;
    result["collisionCount"] = collisions;
    result["activeMovementRatio"] = jsonNumber(activity.share(activity.active));
    result["averageInputMagnitude"] = jsonNumber(activity.averageMagnitude());
    result["maxInputMagnitude"] = jsonNumber(activity.magnitudeMax);
    result["leftActivity"] = jsonNumber(activity.share(activity.left));
    result["rightActivity"] = jsonNumber(activity.share(activity.right));
    result["forwardActivity"] = jsonNumber(activity.share(activity.forward));
    result["backwardActivity"] = jsonNumber(activity.share(activity.backward));
    result["horizontalMovementBalance"] = jsonNumber(InputActivity::balance(activity.left, activity.right));
    result["verticalMovementBalance"]
        = jsonNumber(InputActivity::balance(activity.forward, activity.backward));
    return result;
}

} // namespace corvanta
