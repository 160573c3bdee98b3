#pragma once

#include <array>
#include <optional>
#include <string>

namespace corvanta {

/// The last battery register read; every field is empty until a reading arrived.
struct BatteryReading {
    std::optional<int> rawValue;
    std::optional<int> percent;
    std::optional<double> updatedAt; ///< milliseconds
    std::optional<std::string> rawHex;

    friend bool operator==(const BatteryReading&, const BatteryReading&) = default;
};

/// A raw battery value of at least `minRaw` gives `percent`.
struct BatteryTableRow {
    int minRaw = 0;
    int percent = 0;
};

/// Searched from the top; raw values above kFullBatteryRawAbove read as 100 %.
inline constexpr std::array<BatteryTableRow, 19> batteryTable {{
    {406, 95},
    {402, 90},
    {397, 85},
    {393, 80},
    {390, 75},
    {386, 70},
    {384, 65},
    {381, 60},
    {376, 55},
    {373, 50},
    {370, 45},
    {368, 40},
    {366, 35},
    {364, 30},
    {362, 25},
    {359, 20},
    {355, 15},
    {350, 10},
    {342, 5},
}};
inline constexpr int kFullBatteryRawAbove = 413;

/// Empty for a value that is not a finite, non-negative integer.
std::optional<int> batteryPercentFromRaw(double raw);
/// 0..100 for drawing a gauge; unknown or non-finite percentages draw as 0.
double batteryGaugePercent(std::optional<double> percent);
/// An unknown percentage (not read yet) is never low.
bool isBatteryLow(std::optional<double> percent);
BatteryReading emptyBatteryReading();

} // namespace corvanta
