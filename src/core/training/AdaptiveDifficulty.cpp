/*
 * Proposes the next session's value for one adaptive configuration field from stored records.
 * Records without a usable share are skipped, the first usable one fixes the current value, and
 * the shares of up to kAdaptiveWindow consecutive usable records at that value are averaged. The
 * mean moves the value by one step up, down or not at all, reversed when a larger value is easier,
 * then rounded and clamped to the bounds.
 */
#include "training/AdaptiveDifficulty.h"

#include "training/JsonNumber.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvanta {

namespace {

// A record without a "result" object, or whose share is non-finite or outside 0..1, is unusable.
std::optional<double> usableShare(const nlohmann::ordered_json& record, const char* metric)
{
    const auto* result = findField(record, "result");
    if (result == nullptr)
        return std::nullopt;
    const auto share = finiteField(*result, metric);
    if (!share || *share < 0.0 || *share > 1.0)
        return std::nullopt;
    return share;
}

/// The value the record's session ran with, within the bounds; the default when it has none.
double valueOf(const DifficultyParameter& parameter, const nlohmann::ordered_json& record)
{
    const auto* config = findField(record, "gameConfig");
    const auto value = config == nullptr ? std::nullopt : finiteField(*config, parameter.field);
    // A zero or negative stored value counts as absent and falls back to the default.
    if (!value || *value <= 0.0)
        return parameter.defaultValue;
    return std::clamp(*value, parameter.minimum, parameter.maximum);
}

double rounded(double value)
{
    // Keeps stored configurations free of binary residue (0.75, not 0.7500000000000001).
    return std::round(value * 1000.0) / 1000.0;
}

} // namespace

double proposeDifficulty(
    const DifficultyParameter& parameter, const std::vector<nlohmann::ordered_json>& records)
{
    std::optional<double> current;
    double sum = 0.0;
    int count = 0;
    for (const auto& record : records) {
        const auto share = usableShare(record, parameter.metric);
        if (!share)
            continue;
        const double value = valueOf(parameter, record);
        // A later usable record at a different value (beyond 1e-9) ends the window, so older
        // sessions at other values never count.
        if (!current)
            current = value;
        else if (std::abs(value - *current) > 1e-9)
            break;
        sum += *share;
        if (++count == kAdaptiveWindow)
            break;
    }
    if (!current)
        return parameter.defaultValue;
    // count is at least 1 here, since current is only set alongside a counted share.
    const double mean = sum / count;
    double direction = 0.0;
    if (mean > kStepUpAbove)
        direction = 1.0;
    else if (mean < kStepDownBelow)
        direction = -1.0;
    if (!parameter.largerIsHarder)
        direction = -direction;
    // E.g. current 0.5, step 0.05, shares 0.95, 0.9, 1.0: mean 0.95 > 0.9 gives direction +1 and
    // 0.55, or 0.45 when largerIsHarder is false.
    return std::clamp(rounded(*current + direction * parameter.step), parameter.minimum, parameter.maximum);
}

} // namespace corvanta
