/*
 * Builds the five-byte commands written to the sensor. Each starts with two prefix bytes and ends
 * with a zero byte. A read puts the read selector and the register byte in between, and a write
 * puts the register byte and the value byte there. The named commands are thin wrappers over these
 * two builders, using register addresses and rate codes from the protocol constants.
 */
#include "protocol/SensorCommands.h"

#include "protocol/ProtocolConstants.h"

namespace corvanta {

namespace {

constexpr std::uint8_t kCommandPrefix0 = 0xFF;
constexpr std::uint8_t kCommandPrefix1 = 0xAA;
// Stands where a write's register byte would be, telling the sensor to read the register that
// follows.
constexpr std::uint8_t kReadRegister = 0x27;

// Keeps only the lowest eight bits, so 0x134 is sent as 0x34.
std::uint8_t lowByte(std::uint32_t value)
{
    return static_cast<std::uint8_t>(value & 0xFFU);
}

} // namespace

SensorCommand readRegisterCommand(std::uint32_t registerAddress)
{
    return {kCommandPrefix0, kCommandPrefix1, kReadRegister, lowByte(registerAddress), 0x00};
}

SensorCommand writeRegisterCommand(std::uint32_t registerAddress, std::uint32_t value)
{
    return {kCommandPrefix0, kCommandPrefix1, lowByte(registerAddress), lowByte(value), 0x00};
}

SensorCommand unlockCommand()
{
    return {0xCD, 0xEB, 0x82, 0x24, 0xF6};
}

SensorCommand setOutputRate50HzCommand()
{
    return writeRegisterCommand(SensorRegister::rate, OutputRateCode::hz50);
}

SensorCommand saveConfigurationCommand()
{
    return writeRegisterCommand(SensorRegister::save, 0);
}

SensorCommand readBatteryCommand()
{
    return readRegisterCommand(SensorRegister::battery);
}

} // namespace corvanta
