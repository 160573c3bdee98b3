#include "profile/Percentile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvanta {

double percentile(std::span<const double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    // NaN fails every comparison, so clamp alone would let it through as the position.
    const double share = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    const double position = static_cast<double>(sorted.size() - 1) * share;
    const auto lo = static_cast<std::size_t>(std::floor(position));
    const auto hi = static_cast<std::size_t>(std::ceil(position));
    if (lo == hi)
        return sorted[lo];
    const double fraction = position - static_cast<double>(lo);
    return sorted[lo] * (1.0 - fraction) + sorted[hi] * fraction;
}

} // namespace corvanta
