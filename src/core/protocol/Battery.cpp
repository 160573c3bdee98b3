/*
 * Maps raw battery register values to percentages through batteryTable and classifies percentages
 * for display.
 */
#include "protocol/Battery.h"

#include "protocol/ProtocolConstants.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

std::optional<int> batteryPercentFromRaw(double raw)
{
    // Fractions, negatives, NaN and infinities are rejected rather than rounded.
    if (!std::isfinite(raw) || raw < 0.0 || std::trunc(raw) != raw) {
        return std::nullopt;
    }
    if (raw > kFullBatteryRawAbove) {
        return 100;
    }
    // Rows run from the highest minRaw down, so the first row not above raw wins. Example: raw 400
    // skips 406 and 402 and gives 85. Values below 342 give 0.
    for (const BatteryTableRow& row : batteryTable) {
        if (static_cast<double>(row.minRaw) <= raw) {
            return row.percent;
        }
    }
    return 0;
}

double batteryGaugePercent(std::optional<double> percent)
{
    if (!percent || !std::isfinite(*percent)) {
        return 0.0;
    }
    return std::clamp(*percent, 0.0, 100.0);
}

bool isBatteryLow(std::optional<double> percent)
{
    return percent && std::isfinite(*percent) && *percent <= lowBatteryPercent;
}

BatteryReading emptyBatteryReading()
{
    return {};
}

} // namespace corvanta
