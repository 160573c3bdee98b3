#include "games/kart_racing/KartStatistics.h"

#include "training/JsonNumber.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

constexpr double kMaxSpeedRatio = 1.12;

double share(int count, int n)
{
    return n > 0 ? static_cast<double>(count) / n : 0.0;
}

double balance(int a, int b)
{
    return a + b == 0 ? 0.0 : 1.0 - static_cast<double>(std::abs(a - b)) / (a + b);
}

bool isFinite(const KartSample& sample)
{
    return std::isfinite(sample.x) && std::isfinite(sample.y) && std::isfinite(sample.speedRatio)
        && std::isfinite(sample.distance);
}

} // namespace

GameResult kartResult(const KartFinish& finish, std::span<const KartSample> samples, const KartConfig& config)
{
    const double threshold = std::max(0.0, config.movementThreshold);
    int n = 0;
    int left = 0;
    int right = 0;
    int forward = 0;
    int backward = 0;
    int active = 0;
    double speedSum = 0.0;
    double speedMax = 0.0;
    double magnitudeSum = 0.0;
    double magnitudeMax = 0.0;
    for (const KartSample& sample : samples) {
        if (!isFinite(sample)) {
            continue;
        }
        ++n;
        left += sample.x < -threshold ? 1 : 0;
        right += sample.x > threshold ? 1 : 0;
        forward += sample.y > threshold ? 1 : 0;
        backward += sample.y < -threshold ? 1 : 0;
        const double magnitude = std::hypot(sample.x, sample.y);
        active += magnitude > threshold ? 1 : 0;
        magnitudeSum += magnitude;
        magnitudeMax = std::max(magnitudeMax, magnitude);
        const double ratio = clamp(sample.speedRatio, 0.0, kMaxSpeedRatio);
        speedSum += ratio;
        speedMax = std::max(speedMax, ratio);
    }

    const KartCounts& counts = finish.counts;
    const int totalCoins = std::max(0, counts.totalCoins);
    const int collected = std::clamp(counts.collectedCoins, 0, totalCoins);
    const int spawned = std::max(0, counts.spawnedObstacles);
    const int collisions = std::clamp(counts.collisionCount, 0, spawned);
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
    result["averageSpeedRatio"] = jsonNumber(n > 0 ? speedSum / n : 0.0);
    result["maxSpeedRatio"] = jsonNumber(speedMax);
    result["accelerationParticipation"] = jsonNumber(share(forward, n));
    result["brakingParticipation"] = jsonNumber(share(backward, n));
    result["activeMovementRatio"] = jsonNumber(share(active, n));
    result["leftActivity"] = jsonNumber(share(left, n));
    result["rightActivity"] = jsonNumber(share(right, n));
    result["forwardActivity"] = jsonNumber(share(forward, n));
    result["backwardActivity"] = jsonNumber(share(backward, n));
    result["horizontalMovementBalance"] = jsonNumber(balance(left, right));
    result["verticalMovementBalance"] = jsonNumber(balance(forward, backward));
    result["averageInputMagnitude"] = jsonNumber(n > 0 ? magnitudeSum / n : 0.0);
    result["maxInputMagnitude"] = jsonNumber(magnitudeMax);
    return result;
}

} // namespace corvanta
