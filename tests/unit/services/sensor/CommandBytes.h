#pragma once

#include "protocol/SensorCommands.h"

#include <cstdint>
#include <vector>

namespace corvanta::testing {

/// Commands as the transport sees them written, for comparing against recorded writes.
using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const SensorCommand& command)
{
    return Bytes(command.begin(), command.end());
}

inline const Bytes kReadRate = bytesOf(readRegisterCommand(SensorRegister::rate));
inline const Bytes kReadBattery = bytesOf(readBatteryCommand());

} // namespace corvanta::testing
