/*
 * Builds the stored result of one kart session from the finish counters and the recorded input
 * samples. A single pass over the samples skips any with a non-finite field, feeds the rest to an
 * InputActivity accumulator, and sums and maximises the speed ratio after bounding it to 0..1.12.
 * The counters are then bounded against each other, and the fields are written in a fixed order,
 * so the stored field order follows the order of these assignments.
 */
#include "games/kart_racing/KartStatistics.h"

#include "games/shared/InputActivity.h"
#include "training/JsonNumber.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

// Speed ratios above this count as 1.12 in both the mean and the maximum; negative ones count as
// 0.
constexpr double kMaxSpeedRatio = 1.12;

// A single NaN or infinity in any of the four fields drops the whole sample, for speed as well as
// for input activity.
bool isFinite(const KartSample& sample)
{
    return std::isfinite(sample.x) && std::isfinite(sample.y) && std::isfinite(sample.speedRatio)
        && std::isfinite(sample.distance);
}

} // namespace

GameResult kartResult(const KartFinish& finish, std::span<const KartSample> samples, const KartConfig& config)
{
    InputActivity activity;
    double speedSum = 0.0;
    double speedMax = 0.0;
    for (const KartSample& sample : samples) {
        if (!isFinite(sample)) {
            continue;
        }
        // The magnitude passed along is the length of the raw input vector: x 0.3, y 0.4 gives
        // 0.5.
        activity.add(sample.x, sample.y, std::hypot(sample.x, sample.y), config.movementThreshold);
        const double ratio = clamp(sample.speedRatio, 0.0, kMaxSpeedRatio);
        speedSum += ratio;
        speedMax = std::max(speedMax, ratio);
    }

    const KartCounts& counts = finish.counts;
    const int totalCoins = std::max(0, counts.totalCoins);
    // Collected coins are capped at the total. Total 10 with 12 collected stores 10; a negative
    // total becomes 0 and forces collected to 0.
    const int collected = std::clamp(counts.collectedCoins, 0, totalCoins);
    const int spawned = std::max(0, counts.spawnedObstacles);
    // Collisions are bounded the same way, so the avoided count below cannot exceed the spawned
    // count.
    const int collisions = std::clamp(counts.collisionCount, 0, spawned);
    // A non-finite progress is stored as 0, and 1.3 is stored as 1.
    const double progress = std::isfinite(finish.trackProgress) ? clamp(finish.trackProgress, 0.0, 1.0) : 0.0;

    GameResult result = makeGameResult(finish.snapshot, finish.t, finish.durationMs);
    result["completionReason"] = finish.completionReason;
    result["trackProgress"] = jsonNumber(progress);
    result["collectedCoins"] = collected;
    result["totalCoins"] = totalCoins;
    result["coinCollectionRate"]
        = jsonNumber(totalCoins > 0 ? static_cast<double>(collected) / totalCoins : 0.0);
    result["spawnedObstacles"] = spawned;
    result["collisionCount"] = collisions;
    result["avoidedObstacles"] = std::max(0, spawned - collisions);
    const int n = activity.samples;
    // The mean divides by the accumulator's sample count, and is 0 when there are no samples.
    result["averageSpeedRatio"] = jsonNumber(n > 0 ? speedSum / n : 0.0);
    result["maxSpeedRatio"] = jsonNumber(speedMax);
    // Acceleration and forward activity are the same share, as are braking and backward activity;
    // both names are stored.
    result["accelerationParticipation"] = jsonNumber(activity.share(activity.forward));
    result["brakingParticipation"] = jsonNumber(activity.share(activity.backward));
    result["activeMovementRatio"] = jsonNumber(activity.share(activity.active));
    result["leftActivity"] = jsonNumber(activity.share(activity.left));
    result["rightActivity"] = jsonNumber(activity.share(activity.right));
    result["forwardActivity"] = jsonNumber(activity.share(activity.forward));
    result["backwardActivity"] = jsonNumber(activity.share(activity.backward));
    result["horizontalMovementBalance"] = jsonNumber(InputActivity::balance(activity.left, activity.right));
    result["verticalMovementBalance"]
        = jsonNumber(InputActivity::balance(activity.forward, activity.backward));
    result["averageInputMagnitude"] = jsonNumber(activity.averageMagnitude());
    result["maxInputMagnitude"] = jsonNumber(activity.magnitudeMax);
    return result;
}

} // namespace corvanta
