/*
 * Turns raw numbers into the short texts pages show (a clock, a percent, fixed decimals) and draws
 * random seeds; each formatter maps NaN and infinity to a fixed fallback instead of printing it.
 */
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace corvanta {

double clamp(double value, double min, double max)
{
    return std::min(max, std::max(min, value));
}

std::string formatClock(double ms)
{
    // Negative and non-finite times show as "00:00"; 65432 ms floors to 65 s and prints "01:05".
    const double clamped = std::isfinite(ms) ? std::max(0.0, ms) : 0.0;
    const auto seconds = static_cast<long long>(std::floor(clamped / 1000.0));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

std::string formatPercent(double value, double max)
{
    const double finite = std::isfinite(value) ? value : 0.0;
    // With the default max, 0.456 becomes 45.6, rounds to 46 and prints "46%"; anything above max
    // prints max times 100.
    const double percent = std::round(clamp(finite, 0.0, max) * 100.0);
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", percent);
    return text;
}

std::string formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return "--";
    const int places = std::clamp(decimals, 0, 6);
    const double scale = std::pow(10.0, places);
    // "-0.00" for a reading a hair below zero says nothing the reader can use.
    const double shown = std::round(value * scale) == 0.0 ? 0.0 : value;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, shown);
    return text;
}

std::uint32_t randomSeed()
{
    std::random_device device;
    return static_cast<std::uint32_t>(device());
}

} // namespace corvanta
