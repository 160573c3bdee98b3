/*
 * Checks the fixed byte frames built by the sensor command functions and how raw battery readings
 * map to percent bands through the battery table. It also covers the low-battery and gauge helpers
 * and hex text formatting. Command and battery cases run as value-parameterized suites, so each
 * case passes or fails on its own under its name or value.
 */
#include "protocol/SensorCommands.h"

#include "protocol/Battery.h"
#include "protocol/HexText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace corvanta {
namespace {

// One expected frame per case. The name becomes the test name suffix through the lambda given to
// INSTANTIATE_TEST_SUITE_P, so it must stay a valid gtest identifier with no spaces or
// punctuation.
struct CommandCase {
    const char* name;
    SensorCommand command;
    SensorCommand expected;
};

class SensorCommandBytes : public ::testing::TestWithParam<CommandCase> { };

TEST_P(SensorCommandBytes, Match)
{
    EXPECT_EQ(GetParam().command, GetParam().expected);
}

// Every frame is five bytes. A read puts only the register's low byte after the 0xFF 0xAA 0x27
// prefix, so 0x1203 sends 0x03. A write puts the register and then the value's low byte, so 0x108
// sends 0x08. The 50 Hz rate frame equals writeRegisterCommand(3, 8), and the battery read frame
// equals readRegisterCommand(0x64).
INSTANTIATE_TEST_SUITE_P(Cases, SensorCommandBytes,
    ::testing::Values(CommandCase {"ReadRegister", readRegisterCommand(0x64), {0xFF, 0xAA, 0x27, 0x64, 0x00}},
        CommandCase {"ReadRegisterLowByteOnly", readRegisterCommand(0x1203), {0xFF, 0xAA, 0x27, 0x03, 0x00}},
        CommandCase {"WriteRegister", writeRegisterCommand(3, 8), {0xFF, 0xAA, 0x03, 0x08, 0x00}},
        CommandCase {
            "WriteRegisterValueLowByteOnly", writeRegisterCommand(3, 0x108), {0xFF, 0xAA, 0x03, 0x08, 0x00}},
        CommandCase {"Unlock", unlockCommand(), {0xCD, 0xEB, 0x82, 0x24, 0xF6}},
        CommandCase {"OutputRate50Hz", setOutputRate50HzCommand(), {0xFF, 0xAA, 0x03, 0x08, 0x00}},
        CommandCase {"SaveConfiguration", saveConfigurationCommand(), {0xFF, 0xAA, 0x00, 0x00, 0x00}},
        CommandCase {"ReadBattery", readBatteryCommand(), {0xFF, 0xAA, 0x27, 0x64, 0x00}}),
    [](const auto& testInfo) { return testInfo.param.name; });

struct BatteryCase {
    double raw;
    std::optional<int> percent;
};

class BatteryPercentFromRaw : public ::testing::TestWithParam<BatteryCase> { };

TEST_P(BatteryPercentFromRaw, MapsTableBoundaries)
{
    EXPECT_EQ(batteryPercentFromRaw(GetParam().raw), GetParam().percent) << "raw " << GetParam().raw;
}

// Bands follow the table's descending thresholds: 414 and above is 100, 406 to 413 is 95, 402 to
// 405 is 90, and 341 or below is 0. Negative, fractional (3.5), NaN and infinite raw values give
// no percent at all, while 0 still maps to 0.
INSTANTIATE_TEST_SUITE_P(Cases, BatteryPercentFromRaw,
    ::testing::Values(BatteryCase {500, 100}, BatteryCase {414, 100}, BatteryCase {413, 95},
        BatteryCase {410, 95}, BatteryCase {406, 95}, BatteryCase {405, 90}, BatteryCase {402, 90},
        BatteryCase {401, 85}, BatteryCase {359, 20}, BatteryCase {358, 15}, BatteryCase {350, 10},
        BatteryCase {349, 5}, BatteryCase {342, 5}, BatteryCase {341, 0}, BatteryCase {0, 0},
        BatteryCase {-1, std::nullopt}, BatteryCase {3.5, std::nullopt},
        BatteryCase {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        BatteryCase {std::numeric_limits<double>::infinity(), std::nullopt}));

TEST(BatteryTable, EveryRowStartsItsOwnBand)
{
    // Each row's minRaw gives its percent and the value just below gives the next row's (or 0).
    for (std::size_t i = 0; i < batteryTable.size(); ++i) {
        const BatteryTableRow& row = batteryTable[i];
        EXPECT_EQ(batteryPercentFromRaw(row.minRaw), row.percent);
        // The last row has no next band, so one below its threshold must fall to 0. The check only
        // holds if rows run from the highest minRaw to the lowest.
        const int below = i + 1 < batteryTable.size() ? batteryTable[i + 1].percent : 0;
        EXPECT_EQ(batteryPercentFromRaw(row.minRaw - 1), below) << "raw " << row.minRaw - 1;
    }
}

TEST(BatteryDisplay, LowAndGauge)
{
    EXPECT_TRUE(isBatteryLow(20));
    EXPECT_TRUE(isBatteryLow(0));
    EXPECT_FALSE(isBatteryLow(21));
    EXPECT_FALSE(isBatteryLow(std::nullopt));
    EXPECT_FALSE(isBatteryLow(std::numeric_limits<double>::quiet_NaN()));

    EXPECT_EQ(batteryGaugePercent(std::nullopt), 0.0);
    EXPECT_EQ(batteryGaugePercent(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(batteryGaugePercent(120), 100.0);
    EXPECT_EQ(batteryGaugePercent(-5), 0.0);
    EXPECT_EQ(batteryGaugePercent(42.5), 42.5);

    // A fresh reading has every optional field empty.
    const BatteryReading empty = emptyBatteryReading();
    EXPECT_FALSE(empty.rawValue || empty.percent || empty.updatedAt || empty.rawHex);
}

TEST(HexText, FormatsUpperCaseGroups)
{
    // Each byte prints as two upper-case hex digits, with single spaces between bytes and none at
    // the end. 0x7 becomes 07, and an empty buffer gives an empty string.
    EXPECT_EQ(toHexText(std::vector<std::uint8_t> {0x55, 0x71, 0x64, 0x00}), "55 71 64 00");
    EXPECT_EQ(toHexText(std::vector<std::uint8_t> {0xAB, 0x0F}), "AB 0F");
    EXPECT_EQ(toHexText(std::vector<std::uint8_t> {0x7}), "07");
    EXPECT_EQ(toHexText(std::vector<std::uint8_t> {}), "");
}

} // namespace
} // namespace corvanta
