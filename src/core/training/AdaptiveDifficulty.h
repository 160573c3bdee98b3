#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace corvanta {

/// The one configuration field a game's difficulty adapts by between sessions, and the result metric
/// (a share from 0 to 1) that says how the last sessions went.
struct DifficultyParameter {
    const char* field = "";
    const char* metric = "";
    double defaultValue = 0.0;
    /// Bounds that keep every session playable: `maximum` for a target distance already leaves the
    /// whole target inside the measured range (inputs of ±1 are the edges of that range).
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    /// True when a larger value is harder (a farther target), false when it is easier (a wider tolerance).
    bool largerIsHarder = true;
};

/// Share above which the next session gets one step harder, and below which it gets one step easier;
/// between them the success rate sits near the 80 % that keeps practice both reachable and demanding.
inline constexpr double kStepUpAbove = 0.9;
inline constexpr double kStepDownBelow = 0.7;
/// Sessions at the current value that are averaged, so one bad day moves by no more than one step.
inline constexpr int kAdaptiveWindow = 3;

/// The value the next session runs with, from one game's stored records, newest first.
///
/// The current value is the newest usable record's `gameConfig[field]` (the default when it has none);
/// the metric is averaged over up to kAdaptiveWindow of the newest usable records played at that value.
/// A record is usable when its `result[metric]` is a finite share in 0..1; others are skipped. With no
/// usable record the default stands. The answer always lies within the bounds.
double proposeDifficulty(
    const DifficultyParameter& parameter, const std::vector<nlohmann::ordered_json>& records);

} // namespace corvanta
