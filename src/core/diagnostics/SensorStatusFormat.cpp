/*
 * Builds the sensor status card's text lines from one SensorStatusInput. Absent values show as
 * "--": a missing frame, battery value or update time. formatTimeOfDay turns wall-clock
 * milliseconds plus a UTC offset into HH:MM:SS within that local day, and formatSensorStatus uses
 * it for the battery update time.
 */
#include "diagnostics/SensorStatusFormat.h"

#include "training/TrainingFormat.h"

#include <cmath>
#include <cstdio>

namespace corvanta {

namespace {

constexpr double kDayMs = 86'400'000.0;

// The member pointer lets one helper read angleX, angleY or angleZ. Without a frame, every angle
// shows a dash.
std::string angleOrDash(const std::optional<ImuFrame>& frame, double ImuFrame::*field)
{
    return frame ? formatFixed((*frame).*field, 2) : std::string("--");
}

} // namespace

std::string formatTimeOfDay(double wallClockMs, int utcOffsetSeconds)
{
    if (!std::isfinite(wallClockMs))
        return "--";
    // The offset is in seconds and is scaled to milliseconds first; an offset of 3600 adds
    // 3,600,000 ms.
    const double local = wallClockMs + static_cast<double>(utcOffsetSeconds) * 1000.0;
    // fmod keeps the sign of its argument: a time before 1970 still lands inside its day.
    double ofDay = std::fmod(std::floor(local), kDayMs);
    // Wraps a negative remainder into the day. For example, local −1000 ms leaves −1000, which
    // becomes 86,399,000 and prints as 23:59:59.
    if (ofDay < 0.0)
        ofDay += kDayMs;
    // ofDay is below 86,400,000, so seconds stays below 86,400 and the hour field is at most 23.
    const int seconds = static_cast<int>(ofDay / 1000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

SensorStatusLines formatSensorStatus(const SensorStatusInput& input)
{
    SensorStatusLines lines;
    lines.state = "State：" + input.state + " · Rate：" + std::to_string(input.rateHz) + " Hz";
    lines.angle = "Angle：" + angleOrDash(input.frame, &ImuFrame::angleX) + " / "
        + angleOrDash(input.frame, &ImuFrame::angleY) + " / " + angleOrDash(input.frame, &ImuFrame::angleZ);
    lines.gameInput = "GameInput：" + formatFixed(input.gameInput.x, 3) + " / "
        + formatFixed(input.gameInput.y, 3)
        + " · calibrated=" + (input.gameInput.calibrated ? "true" : "false");
    lines.zero = "Zero：" + formatFixed(input.zeroAngleX, 2) + " / " + formatFixed(input.zeroAngleY, 2);
    const auto& battery = input.battery;
    lines.battery = "Battery Raw："
        + (battery.rawValue ? std::to_string(*battery.rawValue) : std::string("--")) + " · Percent："
        + (battery.percent ? std::to_string(*battery.percent) : std::string("--")) + "%";
    lines.batteryUpdated = "Battery Updated："
        + (battery.updatedAt ? formatTimeOfDay(*battery.updatedAt, input.utcOffsetSeconds)
                             : std::string("--"));
    // An empty hex string counts as no reading and shows the placeholder, the same as an absent
    // one.
    lines.batteryHex = battery.rawHex && !battery.rawHex->empty()
        ? *battery.rawHex
        : std::string("尚未收到 0x71 Battery Register Response");
    lines.notify = "最近 Notify：" + (input.rawHex.empty() ? std::string("等待 BLE Notify…") : input.rawHex);
    return lines;
}

} // namespace corvanta
