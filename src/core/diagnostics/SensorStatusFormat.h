#pragma once

#include "motion/GameInput.h"
#include "protocol/Battery.h"
#include "protocol/ImuFrame.h"

#include <optional>
#include <string>

namespace corvanta {

/// What the sensor status card shows, taken from one sensor snapshot.
struct SensorStatusInput {
    std::string state;
    int rateHz = 0;
    std::optional<ImuFrame> frame;
    GameInput gameInput;
    /// The calibrated zero pose at the latest frame's time.
    double zeroAngleX = 0.0;
    double zeroAngleY = 0.0;
    BatteryReading battery;
    /// Hexadecimal text of the latest notification; empty before the first.
    std::string rawHex;
    /// The local time's offset from UTC at the battery reading, in seconds.
    int utcOffsetSeconds = 0;
};

/// The card's lines, in display order.
struct SensorStatusLines {
    std::string state;
    std::string angle;
    std::string gameInput;
    std::string zero;
    std::string battery;
    std::string batteryUpdated;
    std::string batteryHex;
    std::string notify;

    friend bool operator==(const SensorStatusLines&, const SensorStatusLines&) = default;
};

/// "HH:MM:SS" of wall-clock milliseconds shifted by `utcOffsetSeconds`; "--" for a non-finite time.
[[nodiscard]] std::string formatTimeOfDay(double wallClockMs, int utcOffsetSeconds);
[[nodiscard]] SensorStatusLines formatSensorStatus(const SensorStatusInput& input);

} // namespace corvanta
