#pragma once

#include "motion/GameInput.h"
#include "replay/ReplayRecord.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace corvanta {

inline constexpr std::size_t kMaxPathPoints = 1800;

/// The input at time `t`, linearly interpolated over samples sorted by elapsedMs (binary search).
/// Empty: nullopt. At or before the first (or a non-finite `t`) / at or after the last sample: a copy of it.
/// Two neighbours at the same time: the upper one. Otherwise elapsedMs = round(t) with x and y interpolated.
std::optional<ReplaySample> sampleAt(std::span<const ReplaySample> samples, double t);

/// The recorded input at `t` as a connected, calibrated game input: sampleAt(), or neutral without
/// samples. Replays re-simulate with it.
GameInput recordedInputAt(std::span<const ReplaySample> samples, double t);

/// At most `maxCount` samples for drawing a complete path: a copy when short enough, else entry k is
/// the sample at round(k × (count − 1) / (maxCount − 1)), so the first and last are always kept.
std::vector<ReplaySample> downsample(
    std::span<const ReplaySample> samples, std::size_t maxCount = kMaxPathPoints);

} // namespace corvanta
