#pragma once

#include <cstdint>
#include <string>

namespace corvanta {

/// min(max, max(min, value)); a NaN value gives `min`.
double clamp(double value, double min, double max);

/// Whole seconds of max(0, ms) as "MM:SS"; minutes are not capped (6000000 ms gives "100:00").
std::string formatClock(double ms);

/// Value clamped to 0..max, times 100, rounded, followed by "%"; a non-finite value counts as 0.
std::string formatPercent(double value, double max = 1.0);

/// `value` with `decimals` (0..6) decimals, rounded; a value that rounds to zero never shows a minus sign.
/// A non-finite value gives "--", the text shown for a value that is absent.
std::string formatFixed(double value, int decimals);

/// An unsigned 32-bit seed from the platform's random device.
std::uint32_t randomSeed();

} // namespace corvanta
