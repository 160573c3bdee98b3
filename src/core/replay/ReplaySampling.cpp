/*
 * Reads recorded input at arbitrary times for replay. sampleAt interpolates linearly between the
 * two samples around a time, and recordedInputAt turns that result into a game input. downsample
 * picks evenly spaced samples for drawing a path. sampleAt's search relies on the samples being
 * sorted by elapsedMs.
 */
#include "replay/ReplaySampling.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

std::optional<ReplaySample> sampleAt(std::span<const ReplaySample> samples, double t)
{
    if (samples.empty()) {
        return std::nullopt;
    }
    if (samples.size() == 1 || !std::isfinite(t) || t <= samples.front().elapsedMs) {
        return samples.front();
    }
    if (t >= samples.back().elapsedMs) {
        return samples.back();
    }
    std::size_t lo = 0;
    std::size_t hi = samples.size() - 1;
    // Invariant: samples[lo].elapsedMs <= t < samples[hi].elapsedMs; the loop ends with hi = lo +
    // 1, the bracketing pair.
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (samples[mid].elapsedMs <= t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const ReplaySample& low = samples[lo];
    const ReplaySample& high = samples[hi];
    if (high.elapsedMs == low.elapsedMs) {
        return high;
    }
    // Example: low at 40 ms with x 0.2, high at 80 ms with x 0.6, t = 50 gives f = 0.25 and x =
    // 0.3.
    const double f = (t - low.elapsedMs) / (high.elapsedMs - low.elapsedMs);
    return ReplaySample {std::round(t), low.x + (high.x - low.x) * f, low.y + (high.y - low.y) * f};
}

std::vector<ReplaySample> downsample(std::span<const ReplaySample> samples, std::size_t maxCount)
{
    if (samples.size() <= maxCount) {
        return {samples.begin(), samples.end()};
    }
    std::vector<ReplaySample> result;
    if (maxCount == 0) {
        return result;
    }
    if (maxCount == 1) {
        result.push_back(samples.front());
        return result;
    }
    result.reserve(maxCount);
    // Example: 10 samples into 4 gives a step of 3 and indices 0, 3, 6, 9.
    const double step = static_cast<double>(samples.size() - 1) / static_cast<double>(maxCount - 1);
    for (std::size_t k = 0; k < maxCount; ++k) {
        const auto index = static_cast<std::size_t>(std::llround(static_cast<double>(k) * step));
        // The min keeps a rounded index from landing past the last sample.
        result.push_back(samples[std::min(index, samples.size() - 1)]);
    }
    return result;
}

GameInput recordedInputAt(std::span<const ReplaySample> samples, double t)
{
    const std::optional<ReplaySample> sample = sampleAt(samples, t);
    // Without samples the position is the neutral 0, 0; the remaining fields are the same whether
    // or not samples exist.
    return {sample ? sample->x : 0.0, sample ? sample->y : 0.0, true, true, 0.0};
}

} // namespace corvanta
