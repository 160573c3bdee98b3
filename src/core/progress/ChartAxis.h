#pragma once

#include <vector>

namespace corvanta {

/// The value axis of a chart: round tick values (1, 2 or 5 times a power of ten apart) that cover the
/// data, and the decimals that tell them apart, so a week of 27 seconds reads 0 / 0.2 / 0.4 / 0.6 (in
/// minutes) instead of 0 / 0 / 0.
struct ChartAxis {
    double min = 0.0;
    double max = 1.0;
    double step = 0.5;
    /// Decimals each tick needs: none for steps of 1 and more, one for 0.1 to 0.5, and so on.
    int decimals = 1;
    /// From min to max, step apart.
    std::vector<double> ticks;
};

/// An axis over [low, high] with at most `maxTicks` ticks (at least 2). A range without width is
/// widened around its value, and one at zero runs from 0 to 1, so a chart of nothing but zeros draws
/// no bar above its base line. Values that are not finite count as 0.
[[nodiscard]] ChartAxis niceAxis(double low, double high, int maxTicks = 4);

} // namespace corvanta
