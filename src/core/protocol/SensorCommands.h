#pragma once

#include <array>
#include <cstdint>

namespace corvanta {

/// Every command written to the sensor is five bytes long.
using SensorCommand = std::array<std::uint8_t, 5>;

/// Asks the sensor to answer with a register reply frame for `registerAddress` (low byte sent).
SensorCommand readRegisterCommand(std::uint32_t registerAddress);
/// Sets a register. Only the low bytes of the register and of `value` are sent.
SensorCommand writeRegisterCommand(std::uint32_t registerAddress, std::uint32_t value);
/// Must precede register writes, or the sensor ignores them.
SensorCommand unlockCommand();
SensorCommand setOutputRate50HzCommand();
/// Stores the current configuration in the sensor's flash.
SensorCommand saveConfigurationCommand();
SensorCommand readBatteryCommand();

} // namespace corvanta
