#pragma once

#include <span>

namespace corvanta {

/// The p-quantile of `values` with linear interpolation between neighbours: position (n − 1) × p,
/// p clamped to 0..1. 0 for no values.
[[nodiscard]] double percentile(std::span<const double> values, double p);

} // namespace corvanta
