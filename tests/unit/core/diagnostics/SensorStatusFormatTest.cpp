/*
 * Tests the text lines the sensor status panel shows. The inputs cover a fully streaming sensor,
 * one that has received nothing yet, missing or non-finite values, and local time-of-day
 * formatting across day boundaries. streaming() builds one complete input that two of the tests
 * start from.
 */
#include "diagnostics/SensorStatusFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

SensorStatusInput streaming()
{
    SensorStatusInput input;
    input.state = "connected";
    input.rateHz = 50;
    // Angles round to two decimals, so 179.996 shows as 180.00.
    input.frame = ImuFrame {.angleX = 12.346, .angleY = -3.2, .angleZ = 179.996, .timestamp = 1000.0};
    // The first two GameInput values show with three decimals, so -0.12345 becomes -0.123.
    input.gameInput = GameInput {0.5, -0.12345, true, true, 1000.0};
    // Zero angles show with two decimals, and -0.001 prints as 0.00 with no minus sign.
    input.zeroAngleX = 1.004;
    input.zeroAngleY = -0.001;
    // 2026-12-13 14:05:09.750 UTC.
    input.battery = BatteryReading {390, 75, 1797170709750.0, std::string("55 71 86 01")};
    input.rawHex = "55 61 00 08";
    // Adding eight hours turns the battery timestamp's UTC time of day of 14:05:09 into 22:05:09.
    input.utcOffsetSeconds = 8 * 3600;
    return input;
}

TEST(SensorStatusFormatTest, StreamingSensorFillsEveryLine)
{
    const SensorStatusLines expected {
        "State：connected · Rate：50 Hz",
        "Angle：12.35 / -3.20 / 180.00",
        "GameInput：0.500 / -0.123 · calibrated=true",
        "Zero：1.00 / 0.00",
        "Battery Raw：390 · Percent：75%",
        "Battery Updated：22:05:09",
        "55 71 86 01",
        "最近 Notify：55 61 00 08",
    };
    EXPECT_EQ(formatSensorStatus(streaming()), expected);
}

TEST(SensorStatusFormatTest, NothingReceivedYetShowsPlaceholders)
{
    // A default input has no frame, battery or notify bytes, so each line falls back to its own
    // placeholder.
    SensorStatusInput input;
    input.state = "idle";
    const SensorStatusLines expected {
        "State：idle · Rate：0 Hz",
        "Angle：-- / -- / --",
        "GameInput：0.000 / 0.000 · calibrated=false",
        "Zero：0.00 / 0.00",
        "Battery Raw：-- · Percent：--%",
        "Battery Updated：--",
        "尚未收到 0x71 Battery Register Response",
        "最近 Notify：等待 BLE Notify…",
    };
    EXPECT_EQ(formatSensorStatus(input), expected);
}

TEST(SensorStatusFormatTest, PartialAndBrokenValuesNeverBreakALine)
{
    auto input = streaming();
    // Each missing or non-finite value becomes -- on its own, and the other numbers in the same
    // line still print. An empty battery hex gives the not-received text.
    input.battery.percent.reset();
    input.battery.rawHex = std::string();
    input.frame->angleY = std::numeric_limits<double>::quiet_NaN();
    input.gameInput.x = std::numeric_limits<double>::infinity();
    const auto lines = formatSensorStatus(input);
    EXPECT_EQ(lines.battery, "Battery Raw：390 · Percent：--%");
    EXPECT_EQ(lines.batteryHex, "尚未收到 0x71 Battery Register Response");
    EXPECT_EQ(lines.angle, "Angle：12.35 / -- / 180.00");
    EXPECT_EQ(lines.gameInput, "GameInput：-- / -0.123 · calibrated=true");
}

TEST(SensorStatusFormatTest, TimeOfDayFollowsTheLocalOffsetAcrossMidnight)
{
    // The offset in seconds is added and the result wraps into one day. From 14:05:09 UTC, +10 h
    // crosses midnight to 00:05:09 and -15 h goes back to 23:05:09. -1000 ms wraps to 23:59:59,
    // and NaN gives --.
    const struct {
        double ms;
        int offset;
        const char* expected;
    } cases[] = {
        {0.0, 0, "00:00:00"},
        {86'399'999.0, 0, "23:59:59"},
        {1797170709750.0, 8 * 3600, "22:05:09"},
        {1797170709750.0, 10 * 3600, "00:05:09"},
        {1797170709750.0, -15 * 3600, "23:05:09"},
        {-1000.0, 0, "23:59:59"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTimeOfDay(c.ms, c.offset), c.expected) << c.ms << " " << c.offset;
}

} // namespace
} // namespace corvanta
