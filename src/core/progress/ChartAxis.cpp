#include "progress/ChartAxis.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

/// The smallest step of 1, 2 or 5 times a power of ten that is at least `rough`.
double niceStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    // A little slack keeps 0.2000000001 (a step computed in floating point) at 2, not 5.
    constexpr double kSlack = 1e-9;
    if (fraction <= 1.0 + kSlack)
        return power;
    if (fraction <= 2.0 + kSlack)
        return 2.0 * power;
    if (fraction <= 5.0 + kSlack)
        return 5.0 * power;
    return 10.0 * power;
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

ChartAxis niceAxis(double low, double high, int maxTicks)
{
    low = finiteOrZero(low);
    high = finiteOrZero(high);
    if (high < low)
        std::swap(low, high);
    if (high - low < 1e-12) {
        // One value: from zero when it is zero, else around it.
        const double around = std::max(std::fabs(high) * 0.5, 0.5);
        if (high == 0.0) {
            low = 0.0;
            high = 1.0;
        } else {
            low -= around;
            high += around;
        }
    }
    const int intervals = std::max(1, maxTicks - 1);
    double step = niceStep((high - low) / intervals);
    double min = std::floor(low / step) * step;
    double max = std::ceil(high / step) * step;
    // Rounding both ends outwards can need one interval more than allowed; the next step fits.
    while (std::lround((max - min) / step) > intervals) {
        step = niceStep(step * 1.5);
        min = std::floor(low / step) * step;
        max = std::ceil(high / step) * step;
    }
    ChartAxis axis;
    axis.step = step;
    axis.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    const double unit = std::pow(10.0, axis.decimals);
    const long count = std::lround((max - min) / step);
    for (long i = 0; i <= count; ++i)
        axis.ticks.push_back(std::round((min + static_cast<double>(i) * step) * unit) / unit);
    axis.min = axis.ticks.front();
    axis.max = axis.ticks.back();
    return axis;
}

} // namespace corvanta
